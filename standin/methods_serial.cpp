#include "catalog.h"

namespace morv_standin {

void addSerialMethods(RpcService& /*service*/) {}

}  // namespace morv_standin
