// Entry point of the extension module. PYBIND11_MODULE refuses an interpreter
// whose version is not the one the module was compiled for (ImportError
// "Python version mismatch: ...") before anything is created, and creates the
// module single-phase, without docstring. The body only registers, in the
// fixed order that the signature lines and the module namespace show, after
// the exit hook that stops the clients (registered now, so that it runs after
// every exit handler the program registers once it has imported the module),
// and at last makes every class refuse an object whose __init__ never ran.
#include "bindings.h"
#include "callbacks.h"

namespace {

namespace py = pybind11;

// An object made by cls.__new__ alone has no C++ value: pybind11 would hand
// its methods and fields freshly allocated, unconstructed memory instead.
void* refuseUnconstructed(std::size_t) {
  throw py::type_error("the object is not initialised: it was made by __new__ without __init__");
}

void refuseUnconstructedObjects(py::module_& m) {
  for (auto item : py::reinterpret_borrow<py::dict>(m.attr("__dict__"))) {
    if (!PyType_Check(item.second.ptr())) continue;
    auto* type = reinterpret_cast<PyTypeObject*>(item.second.ptr());
    py::detail::type_info* info = py::detail::get_type_info(type);
    if (info != nullptr && info->type == type) info->operator_new = &refuseUnconstructed;
  }
}

}  // namespace

PYBIND11_MODULE(pymorv_sdk, m) {
  pymorv::installExitHook();
  pymorv::bindControllerInterfaces(m);
  pymorv::bindRobotInterfaces(m);
  pymorv::bindMorvApi(m);
  pymorv::bindClients(m);
  pymorv::bindRtdeClient(m);
  pymorv::bindScriptClient(m);
  pymorv::bindScriptWriter(m);
  pymorv::bindRtdePackages(m);
  pymorv::bindEnums(m);
  pymorv::bindRecords(m);
  pymorv::bindErrors(m);
  refuseUnconstructedObjects(m);
}
