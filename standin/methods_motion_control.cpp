#include "catalog.h"

namespace morv_standin {

void addMotionControlMethods(RpcService& /*service*/, const std::shared_ptr<RobotModel>& /*robot*/) {}

}  // namespace morv_standin
