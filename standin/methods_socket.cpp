#include "catalog.h"

namespace morv_standin {

void addSocketMethods(RpcService& /*service*/) {}

}  // namespace morv_standin
