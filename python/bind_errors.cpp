// The module's exception and its two text functions. Only what() of the
// library exception reaches Python; its code does not.
#include "bindings.h"
#include "morv/core/error.h"

namespace pymorv {

void bindErrors(py::module_& m) {
  namespace ci = quor::common_interface;
  // Registered as a global translator: any bound call that throws the library
  // exception raises pymorv_sdk.MorvException with its text.
  py::register_exception<ci::MorvException>(m, "MorvException");
  m.def("errorCode2Str", &ci::errorCode2Str, "Convert error code to string");
  m.def("returnValue2Str", &ci::returnValue2Str, "Convert return value to string");
}

}  // namespace pymorv
