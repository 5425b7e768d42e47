// Trace: the controller's messages of one robot. peek's two numbers are
// unsigned 64-bit (a float or a negative number is refused with TypeError);
// each message it returns is a new RobotMsg owned by Python.
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/trace.h"

namespace pymorv {

void bindTrace(py::module_& m) {
  using C = quor::common_interface::Trace;
  SharedClass<C>(m, "Trace")
      .def(py::init<>())
      .PYMORV_METHOD(C, alarm)
      .PYMORV_METHOD(C, popup)
      .PYMORV_METHOD(C, textmsg)
      .PYMORV_METHOD(C, peek);
}

}  // namespace pymorv
