// Registering a robot's methods: each handler runs with the robot's mutex
// held, and refuses parameters of the wrong shape with "Invalid params"
// instead of throwing on a server thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "robot_model.h"
#include "rpc_service.h"

namespace morv_standin {

using RobotHandler = std::function<MethodResult(RobotModel& robot, const json& params)>;

/// Adds "<robot>.<class_name>.<method>".
inline void addRobotMethod(RpcService& service, const std::shared_ptr<RobotModel>& robot, const char* class_name,
                           const std::string& method, RobotHandler handler) {
  service.addMethod(robot->name + "." + class_name + "." + method,
                    [robot, handler = std::move(handler)](const json& params) {
                      std::lock_guard<std::mutex> guard(robot->mutex);
                      return handler(*robot, params);
                    });
}

inline MethodResult invalidParams() { return RpcError{-32602, "Invalid params", std::nullopt}; }

/// The member `key` of `params` when it passes `is` (json::is_boolean, ...);
/// null when params is no object, lacks the key or the value fails.
inline const json* param(const json& params, const char* key, bool (json::*is)() const noexcept) {
  if (!params.is_object()) return nullptr;
  const auto it = params.find(key);
  return it != params.end() && ((*it).*is)() ? &*it : nullptr;
}

/// An array whose every element passes `is`.
inline const json* arrayParam(const json& params, const char* key, bool (json::*is)() const noexcept) {
  const json* array = param(params, key, &json::is_array);
  if (!array) return nullptr;
  for (const auto& element : *array) {
    if (!(element.*is)()) return nullptr;
  }
  return array;
}

}  // namespace morv_standin
