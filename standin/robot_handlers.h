// Registering a robot's methods: each handler runs with the robot's mutex
// held, and a parameter of the wrong form answers "Invalid params" (params.h)
// instead of throwing on a server thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "params.h"
#include "robot_model.h"
#include "rpc_service.h"

namespace morv_standin {

using RobotHandler = std::function<MethodResult(RobotModel& robot, const json& params)>;

/// Adds "<robot>.<class_name>.<method>".
inline void addRobotMethod(RpcService& service, const std::shared_ptr<RobotModel>& robot, const char* class_name,
                           const std::string& method, RobotHandler handler) {
  service.addMethod(robot->name + "." + class_name + "." + method,
                    params::checked([robot, handler = std::move(handler)](const json& p) {
                      std::lock_guard<std::mutex> guard(robot->mutex);
                      return handler(*robot, p);
                    }));
}

}  // namespace morv_standin
