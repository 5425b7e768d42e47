#include "catalog.h"

namespace morv_standin {

void addSyncMoveMethods(RpcService& /*service*/, const std::shared_ptr<RobotModel>& /*robot*/) {}

}  // namespace morv_standin
