// Entry point of the extension module. PYBIND11_MODULE refuses an interpreter
// whose version is not the one the module was compiled for (ImportError
// "Python version mismatch: ...") before anything is created, and creates the
// module single-phase, without docstring. The body only registers, in the
// fixed order that the signature lines and the module namespace show, after
// the exit hook that stops the clients (registered now, so that it runs after
// every exit handler the program registers once it has imported the module).
#include "bindings.h"
#include "callbacks.h"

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
}
