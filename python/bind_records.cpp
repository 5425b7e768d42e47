// RobotMsg and RtdeRecipe: value-initialised by their one constructor, one
// read-write property per field. Lists are read as copies; `level` is read as
// a reference to the record's own field (the reference keeps the record alive).
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/core/records.h"

namespace pymorv {

void bindRecords(py::module_& m) {
  namespace ci = quor::common_interface;
  py::class_<ci::RobotMsg>(m, "RobotMsg")
      .def(py::init<>())
      .def_readwrite("timestamp", &ci::RobotMsg::timestamp)
      .def_readwrite("code", &ci::RobotMsg::code)
      .def_readwrite("source", &ci::RobotMsg::source)
      .def_readwrite("args", &ci::RobotMsg::args)
      .def_readwrite("level", &ci::RobotMsg::level);

  py::class_<ci::RtdeRecipe>(m, "RtdeRecipe")
      .def(py::init<>())
      .def_readwrite("to_server", &ci::RtdeRecipe::to_server)
      .def_readwrite("chanel", &ci::RtdeRecipe::chanel)
      .def_readwrite("frequency", &ci::RtdeRecipe::frequency)
      .def_readwrite("trigger", &ci::RtdeRecipe::trigger)
      .def_readwrite("segments", &ci::RtdeRecipe::segments);
}

}  // namespace pymorv
