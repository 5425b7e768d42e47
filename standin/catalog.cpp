/*
 * Registers every method table on one service: the controller-wide tables once, then the nine
 * tables of each robot in the order of the list.
 */
#include "catalog.h"

namespace morv_standin {

void addCatalog(RpcService& service, const std::vector<std::shared_ptr<RobotModel>>& robots) {
  addRuntimeMachineMethods(service);
  addRegisterControlMethods(service);
  addMathMethods(service);
  addSerialMethods(service);
  addSocketMethods(service);
  // With an empty list only the controller-wide methods are registered.
  for (const auto& robot : robots) {
    addRobotStateMethods(service, robot);
    addRobotConfigMethods(service, robot);
    addRobotManageMethods(service, robot);
    addMotionControlMethods(service, robot);
    addForceControlMethods(service, robot);
    addIoControlMethods(service, robot);
    addRobotAlgorithmMethods(service, robot);
    addSyncMoveMethods(service, robot);
    addTraceMethods(service, robot);
  }
}

}  // namespace morv_standin
