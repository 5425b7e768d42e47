// RobotInterface and the nine interface classes of one robot. The getters of
// RobotInterface send nothing; they hand out the robot's shared objects, so a
// second call returns the same Python object while the first one lives.
#include "bindings.h"
#include "morv/interfaces/morv_api.h"

namespace pymorv {

namespace ci = quor::common_interface;

void bindRobotInterfaces(py::module_& m) {
  using RI = ci::RobotInterface;
  SharedClass<RI>(m, "RobotInterface")
      .def(py::init<>())
      .def("getRobotConfig", &RI::getRobotConfig)
      .def("getMotionControl", &RI::getMotionControl)
      .def("getForceControl", &RI::getForceControl)
      .def("getIoControl", &RI::getIoControl)
      .def("getSyncMove", &RI::getSyncMove)
      .def("getRobotAlgorithm", &RI::getRobotAlgorithm)
      .def("getRobotManage", &RI::getRobotManage)
      .def("getRobotState", &RI::getRobotState)
      .def("getTrace", &RI::getTrace);
  bindRobotConfig(m);
  bindMotionControl(m);
  bindForceControl(m);
  bindIoControl(m);
  bindSyncMove(m);
  bindRobotAlgorithm(m);
  bindRobotManage(m);
  bindRobotState(m);
  bindTrace(m);
}

}  // namespace pymorv
