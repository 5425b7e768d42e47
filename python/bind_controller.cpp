// The interface classes that serve the whole controller, and MorvApi.
// Objects made from Python with __init__ belong to no controller: their
// methods raise MorvException without sending anything. Objects handed out by
// MorvApi stay safe to call after their RpcClient is gone (they raise too).
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/morv_api.h"

namespace pymorv {

namespace ci = quor::common_interface;

void bindControllerInterfaces(py::module_& m) {
  bindRuntimeMachine(m);
  SharedClass<ci::SystemInfo>(m, "SystemInfo")
      .def(py::init<>())
      .def("getControlSoftwareVersionCode", &ci::SystemInfo::getControlSoftwareVersionCode)
      .def("getInterfaceVersionCode", &ci::SystemInfo::getInterfaceVersionCode)
      .def("getControlSoftwareBuildDate", &ci::SystemInfo::getControlSoftwareBuildDate)
      .def("getControlSoftwareVersionHash", &ci::SystemInfo::getControlSoftwareVersionHash)
      .def("getControlSystemTime", &ci::SystemInfo::getControlSystemTime);
  bindMath(m);
  bindSerial(m);
  bindSocket(m);
  bindRegisterControl(m);
}

void bindMorvApi(py::module_& m) {
  SharedClass<ci::MorvApi>(m, "MorvApi")
      .def(py::init<>())
      .def("getMath", &ci::MorvApi::getMath)
      .def("getSystemInfo", &ci::MorvApi::getSystemInfo)
      .def("getRuntimeMachine", &ci::MorvApi::getRuntimeMachine)
      .def("getRegisterControl", &ci::MorvApi::getRegisterControl)
      .def("getRobotNames", &ci::MorvApi::getRobotNames)
      .def("getRobotInterface", &ci::MorvApi::getRobotInterface)
      .def("getSocket", &ci::MorvApi::getSocket)
      .def("getSerial", &ci::MorvApi::getSerial);
}

}  // namespace pymorv
