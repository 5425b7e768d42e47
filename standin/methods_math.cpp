#include "catalog.h"

namespace morv_standin {

void addMathMethods(RpcService& /*service*/) {}

}  // namespace morv_standin
