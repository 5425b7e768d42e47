// RobotAlgorithm of the stand-in. Kinematics of the nominal DH set that
// RobotConfig reports (kinematics.h), with the configured tool offset
// (tcp_offset, RobotConfig's setTcpOffset) at the flange:
// the flange and tool variants answer the same tool centre point. Failed
// kinematics answer a negated result code: -16 for a list of the wrong
// length, -23 when the inverse finds nothing near qnear, -27 when the *All
// variants find no solution. The rest is a simple documented model:
//   force sensor calibration   zeros of the right shape (no sensor model)
//   payload identification     ready after payloadIdentify; a zero payload
//   friction identification    true when the four lists have equal, non-zero length
//   work-piece frame           three joint rows -> their tool points -> the
//                              three-point frame of Math.calibrateCoordinate
//   forward dynamics           unit inertia, no gravity: accelerations = torques
//   joint paths                straight joint-space segments through the
//                              points, sampled at most d apart (radius ignored)
#include <algorithm>
#include <cmath>

#include "algo_params.h"
#include "catalog.h"
#include "kinematics.h"
#include "morv/core/error.h"
#include "pose_algebra.h"
#include "tool_kinematics.h"

namespace morv_standin {

namespace {
using namespace quor::common_interface;  // result codes
using params::Rows;

constexpr std::size_t kMaxPathPoints = 1000;  // per segment

json coded(const json& values, int code) { return json::array({values, code}); }

/// Straight joint-space segment from the path's last point to `to`.
void appendSegment(Rows& path, const Vec& to, double d) {
  const Vec from = path.back();
  double span = 0.0;
  for (std::size_t i = 0; i < to.size(); ++i) span = std::max(span, std::abs(to[i] - from[i]));
  std::size_t steps = 1;
  if (d > 0.0 && std::isfinite(span / d)) {
    steps = static_cast<std::size_t>(std::max(1.0, std::min<double>(std::ceil(span / d), kMaxPathPoints)));
  }
  for (std::size_t s = 1; s <= steps; ++s) {
    const double k = static_cast<double>(s) / static_cast<double>(steps);
    Vec point(to.size());
    for (std::size_t i = 0; i < to.size(); ++i) point[i] = from[i] + k * (to[i] - from[i]);
    path.push_back(point);
  }
}

/// A path through `points` (all of one length, else empty).
Rows jointPath(const Rows& points, double d) {
  for (const auto& p : points) {
    if (p.empty() || p.size() != points.front().size()) return {};
  }
  Rows path{points.front()};
  for (std::size_t i = 1; i < points.size(); ++i) appendSegment(path, points[i], d);
  return path;
}

/// The arm with the robot's configured tool offset at its flange.
struct ToolKinematics {
  std::shared_ptr<RobotModel> robot;
  const DhArm& arm = nominalArm();

  Vec toolOffset() const {
    std::lock_guard<std::mutex> lock(robot->mutex);
    return robot->tcp_offset;
  }
  Vec toolPose(const Vec& q) const { return toolPoseOf(toolOffset(), q); }
  Eigen::Isometry3d flangeTarget(const Vec& tool_pose) const {
    return toTransform(tool_pose) * toTransform(toolOffset()).inverse();
  }
};

void checkCalibrationInput(const json& p) {
  params::rows(p, "forces");
  params::rows(p, "poses");
}
}  // namespace

void addRobotAlgorithmMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  const std::string prefix = robot->name + ".RobotAlgorithm.";
  const auto method = [&](const char* name, std::function<json(const json&)> body) {
    service.addMethod(prefix + name, params::guarded(std::move(body)));
  };
  const auto kin = std::make_shared<const ToolKinematics>(ToolKinematics{robot});
  method("calibrateTcpForceSensor", [](const json& p) {
    checkCalibrationInput(p);
    return json::array({Vec(6, 0.0), Vec(3, 0.0), 0.0, Vec(3, 0.0)});
  });
  method("calibrateTcpForceSensor2", [](const json& p) {
    checkCalibrationInput(p);
    return json::array({Vec(6, 0.0), Vec(3, 0.0), 0.0, Vec(3, 0.0), 0.0});
  });
  method("payloadIdentify", [robot](const json& p) {
    params::text(p, "data_no_payload");
    params::text(p, "data_with_payload");
    std::lock_guard<std::mutex> lock(robot->mutex);
    robot->payload_identified = true;
    return json(MORV_OK);
  });
  method("payloadCalculateFinished", [robot](const json&) {
    std::lock_guard<std::mutex> lock(robot->mutex);
    return json(robot->payload_identified ? MORV_OK : MORV_BAD_STATE);
  });
  method("getPayloadIdentifyResult",
         [](const json&) { return json::array({0.0, Vec(3, 0.0), Vec(3, 0.0), Vec(6, 0.0)}); });
  method("generatePayloadIdentifyTraj", [robot](const json& p) {
    const std::string name = params::text(p, "name");
    const json& config = p.at("TrajConfig");
    for (const char* key : {"envelopings", "init_joint", "upper_joint_bound", "lower_joint_bound", "max_velocity",
                            "max_acceleration"}) {
      if (!config.at(key).is_array()) throw std::invalid_argument(std::string("TrajConfig.") + key);
    }
    params::text(config, "move_axis");
    std::lock_guard<std::mutex> lock(robot->mutex);
    robot->payload_traj_name = name;
    return json(MORV_OK);
  });
  method("payloadIdentifyTrajGenFinished", [robot](const json&) {
    std::lock_guard<std::mutex> lock(robot->mutex);
    return json(robot->payload_traj_name.empty() ? MORV_BAD_STATE : MORV_OK);
  });
  method("frictionModelIdentify", [](const json& p) {
    const std::size_t n = params::rows(p, "q").size();
    return json(n > 0 && params::rows(p, "qd").size() == n && params::rows(p, "qdd").size() == n &&
                params::rows(p, "temp").size() == n);
  });
  method("calibWorkpieceCoordinatePara", [kin](const json& p) {
    const Rows q = params::rows(p, "q");
    const int type = static_cast<int>(params::integer(p, "type"));
    std::vector<Vec> points;
    for (const auto& joints : q) {
      if (joints.size() != 6) return coded(Vec{}, MORV_DIMENSION_ERR);
      points.push_back(kin->toolPose(joints));
    }
    const Coded frame = calibrateCoordinate(points, type);
    return coded(frame.values, frame.code);
  });
  method("forwardDynamics", [](const json& p) {
    const Vec q = params::numbers(p, "q");
    const Vec torqs = params::numbers(p, "torqs");
    if (q.size() != 6 || torqs.size() != 6) return coded(Vec{}, MORV_DIMENSION_ERR);
    return coded(torqs, MORV_OK);
  });
  for (const char* name : {"forwardKinematics", "forwardToolKinematics"}) {
    method(name, [kin](const json& p) {
      const Vec q = params::numbers(p, "q");
      if (q.size() != 6) return coded(Vec{}, -MORV_DIMENSION_ERR);
      return coded(kin->toolPose(q), MORV_OK);
    });
  }
  for (const char* name : {"inverseKinematics", "inverseToolKinematics"}) {
    method(name, [kin](const json& p) {
      const Vec qnear = params::numbers(p, "qnear");
      const Vec pose = params::numbers(p, "pose");
      if (qnear.size() != 6 || pose.size() != 6) return coded(Vec{}, -MORV_DIMENSION_ERR);
      Vec solution;
      if (!inverseNearest(kin->arm, kin->flangeTarget(pose), qnear, solution)) {
        return coded(Vec{}, -MORV_IK_NO_CONVERGE);
      }
      return coded(solution, MORV_OK);
    });
  }
  for (const char* name : {"inverseKinematicsAll", "inverseToolKinematicsAll"}) {
    method(name, [kin](const json& p) {
      const Vec pose = params::numbers(p, "pose");
      if (pose.size() != 6) return coded(json::array(), -MORV_DIMENSION_ERR);
      const Rows all = inverseAll(kin->arm, kin->flangeTarget(pose));
      return coded(all, all.empty() ? -MORV_IK_NO_SOLU : MORV_OK);
    });
  }
  method("pathMovej", [](const json& p) {
    params::number(p, "r1");
    params::number(p, "r2");
    return json(jointPath({params::numbers(p, "q1"), params::numbers(p, "q2")}, params::number(p, "d")));
  });
  method("pathBlend3Points", [](const json& p) {
    params::integer(p, "type");
    params::number(p, "r");
    const Rows points{params::numbers(p, "q_start"), params::numbers(p, "q_via"), params::numbers(p, "q_to")};
    return json(jointPath(points, params::number(p, "d")));
  });
}

}  // namespace morv_standin
