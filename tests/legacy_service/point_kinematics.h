// A forward kinematics that tests can steer: the flange pose at the joint
// angles q is q itself, so a test names the points of a user frame directly.
// Markers in q[5] change the answer: kRefusedMarker answers the status -3,
// kShortMarker a pose of five values with status 0.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "rpc_service.h"

namespace legacy_test {

constexpr double kRefusedMarker = 1000.0;
constexpr double kShortMarker = 2000.0;

inline void usePointKinematics(morv_standin::RpcService& rpc, const char* robot = "rob1") {
  rpc.addMethod(std::string(robot) + ".RobotAlgorithm.forwardKinematics", [](const nlohmann::json& params) {
    std::vector<double> q = params.at("q").get<std::vector<double>>();
    if (q.size() == 6 && q[5] == kRefusedMarker) return morv_standin::MethodResult(nlohmann::json::array({q, -3}));
    if (q.size() == 6 && q[5] == kShortMarker) q.pop_back();
    return morv_standin::MethodResult(nlohmann::json::array({q, 0}));
  });
}

/// Joint angles whose "flange pose" is the point (x, y, z) with the given angles.
inline std::vector<double> at(double x, double y, double z, double rx = 0, double ry = 0, double rz = 0) {
  return {x, y, z, rx, ry, rz};
}

}  // namespace legacy_test
