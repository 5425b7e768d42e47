// The registration steps of the pymorv_sdk module, one per area. The module
// body calls them in a fixed order: the interface classes, MorvApi and the
// clients, then the enums, the records, the exception and the module
// functions. Python sees the library's own names, positional arguments only
// and no docstrings of our own; every bound call keeps the interpreter lock
// for its whole duration, remote exchanges included.
#pragma once

#include <memory>

#include <pybind11/pybind11.h>

namespace pymorv {

namespace py = pybind11;

/// A class whose Python objects share ownership with the library.
template <typename T, typename... Bases>
using SharedClass = py::class_<T, Bases..., std::shared_ptr<T>>;

/// Binds member function `name` of `Class` under its own name, so that the
/// Python name can never drift from the library's.
#define PYMORV_METHOD(Class, name) def(#name, &Class::name)

/// The six controller-wide interface classes (RuntimeMachine ... RegisterControl).
void bindControllerInterfaces(py::module_& m);
/// Steps of the one above, one per class, called in the fixed order.
void bindRuntimeMachine(py::module_& m);
void bindMath(py::module_& m);
void bindSerial(py::module_& m);
void bindSocket(py::module_& m);
void bindRegisterControl(py::module_& m);
/// RobotInterface and the nine interface classes of one robot.
void bindRobotInterfaces(py::module_& m);
/// One robot's interface classes, each created with all its methods.
void bindRobotConfig(py::module_& m);
void bindRobotManage(py::module_& m);
void bindRobotState(py::module_& m);
void bindTrace(py::module_& m);
/// Five classes of one robot, each registered in its place within
/// bindRobotInterfaces (after RobotConfig, in this order).
void bindMotionControl(py::module_& m);
void bindForceControl(py::module_& m);
void bindIoControl(py::module_& m);
void bindSyncMove(py::module_& m);
void bindRobotAlgorithm(py::module_& m);
/// MorvApi, which hands out the objects of the two steps above.
void bindMorvApi(py::module_& m);
/// RpcClient.
void bindClients(py::module_& m);
/// RtdeClient.
void bindRtdeClient(py::module_& m);
/// ScriptClient.
void bindScriptClient(py::module_& m);
/// ScriptWriter, lent to script body functions.
void bindScriptWriter(py::module_& m);
/// InputParser and OutputBuilder, lent to subscribers and publish functions.
void bindRtdePackages(py::module_& m);
/// The sixteen enums; the first fourteen also export their members.
void bindEnums(py::module_& m);
/// RobotMsg and RtdeRecipe.
void bindRecords(py::module_& m);
/// MorvException and the two text functions.
void bindErrors(py::module_& m);

}  // namespace pymorv
