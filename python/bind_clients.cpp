#include "bindings.h"

namespace pymorv {

void bindClients(py::module_&) {}

}  // namespace pymorv
