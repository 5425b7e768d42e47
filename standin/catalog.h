// Method tables of the stand-in's JSON-RPC service, one per interface class.
// Each adds its remote methods ("<robot>.<Class>.<method>" or
// "<Class>.<method>") to the service.
#pragma once

#include <memory>

#include "robot_model.h"
#include "rpc_service.h"

namespace morv_standin {

void addRobotStateMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addRobotConfigMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addRobotManageMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addMotionControlMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addForceControlMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addIoControlMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addRobotAlgorithmMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addSyncMoveMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);
void addTraceMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot);

void addRuntimeMachineMethods(RpcService& service);
void addRegisterControlMethods(RpcService& service);
void addMathMethods(RpcService& service);
void addSerialMethods(RpcService& service);
void addSocketMethods(RpcService& service);

/// Everything above: the controller-wide tables and each robot's.
void addCatalog(RpcService& service, const std::vector<std::shared_ptr<RobotModel>>& robots);

}  // namespace morv_standin
