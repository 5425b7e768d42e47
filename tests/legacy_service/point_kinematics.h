// A forward kinematics that tests can steer: the flange pose at the joint
// angles q is q itself, so a test names the points of a user frame directly.
// Markers in q[5] change the answer: kRefusedMarker answers the status -3,
// kShortMarker a pose of five values with status 0.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "morv/legacy/rs_types.h"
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

/// A frame's calibration record: three joint sets (under the steered
/// kinematics, the frame's points) and a tool without offset.
inline morv_robot_namespace::CoordCalibrateByJointAngleAndTool frameRecord(
    int type, int method, const std::vector<std::vector<double>>& sets) {
  morv_robot_namespace::CoordCalibrateByJointAngleAndTool r{};
  r.coordType = type;
  r.calibrateMethod = method;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 6; ++j) r.jointAngles[i][j] = sets[i][j];
  }
  r.tool.toolOrientation.w = 1.0;
  return r;
}

}  // namespace legacy_test
