#include "bindings.h"

namespace pymorv {

void bindInterfaces(py::module_&) {}

}  // namespace pymorv
