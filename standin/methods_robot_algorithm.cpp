#include "catalog.h"

namespace morv_standin {

void addRobotAlgorithmMethods(RpcService& /*service*/, const std::shared_ptr<RobotModel>& /*robot*/) {}

}  // namespace morv_standin
