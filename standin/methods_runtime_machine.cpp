#include "catalog.h"

namespace morv_standin {

void addRuntimeMachineMethods(RpcService& /*service*/) {}

}  // namespace morv_standin
