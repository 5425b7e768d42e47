#include "catalog.h"

namespace morv_standin {

void addRegisterControlMethods(RpcService& /*service*/) {}

}  // namespace morv_standin
