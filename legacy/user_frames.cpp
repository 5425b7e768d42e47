// User frames from three taught joint positions.
#include "user_frames.h"

#include <iterator>
#include <tuple>
#include <utility>

#include "morv/legacy/rs_error.h"

namespace quor {
namespace legacy {
namespace {

using common_interface::RobotAlgorithm;
using namespace morv_robot_namespace;

/// The flange poses at the three joint sets: 0, 10011 for a status other
/// than 0 (all three asked first), or 10010 for an answer not of six values.
int flangePoints(RobotAlgorithm& algorithm, const JointSets& sets, std::vector<PoseList>& points) {
  bool refused = false;
  bool malformed = false;
  for (const auto& q : sets) {
    auto answer = algorithm.forwardKinematics(q);
    if (std::get<1>(answer) != 0) {
      refused = true;
    } else if (std::get<0>(answer).size() != 6) {
      malformed = true;
    }
    points.push_back(std::move(std::get<0>(answer)));
  }
  if (refused) return ErrForwardKin;
  return malformed ? ErrResolveResponse : ErrSuccess;
}

int frameOf(const std::vector<PoseList>& points, int method, PoseList& frame) {
  return frameFromThreePoints(points, axisOrderOfMethod(method), frame) ? ErrSuccess : ErrCoordCalibration;
}

}  // namespace

int axisOrderOfMethod(int method) noexcept {
  switch (method) {
    case 1:
    case 4: return 1;
    case 2:
    case 5: return 2;
    case 6: return 3;
    case 7: return 4;
    case 8: return 5;
    default: return 0;
  }
}

JointSets jointSetsOf(const CoordCalibrateByJointAngleAndTool& record) {
  JointSets sets;
  for (const auto& set : record.jointAngles) sets.emplace_back(std::begin(set), std::end(set));
  return sets;
}

PoseList poseOf(const Pos& position, const Ori& orientation) {
  Rpy angles{};
  quaternionToRPY(orientation, angles);
  return {position.x, position.y, position.z, angles.rx, angles.ry, angles.rz};
}

PoseList poseOf(const ToolInEndDesc& tool) { return poseOf(tool.toolPosition, tool.toolOrientation); }

void setFromPose(const PoseList& pose, Pos& position, Ori& orientation) {
  position = Pos{pose.at(0), pose.at(1), pose.at(2)};
  RPYToQuaternion(Rpy{pose.at(3), pose.at(4), pose.at(5)}, orientation);
}

int featureFrame(RobotAlgorithm& algorithm, const CoordCalibrateByJointAngleAndTool& record, PoseList& frame) {
  if (record.coordType != 2) return ErrParam;
  std::vector<PoseList> points;
  if (const int result = flangePoints(algorithm, jointSetsOf(record), points)) return result;
  if (!isIdentityTool(record.tool)) {
    const PoseList tool = poseOf(record.tool);
    for (auto& point : points) point = composePoses(point, tool);
  }
  return frameOf(points, record.calibrateMethod, frame);
}

int userFrameFromJointAngles(RobotAlgorithm& algorithm, int method, const JointSets& jointSets, PoseList& frame) {
  if (jointSets.size() != 3) return ErrParam;
  std::vector<PoseList> points;
  if (const int result = flangePoints(algorithm, jointSets, points)) return result;
  return frameOf(points, method, frame);
}

PoseList userOffsetToBase(RobotAlgorithm& algorithm, const Pos& position, const Ori& quaternion, int method,
                          const JointSets& jointSets, int* frameResult) {
  PoseList frame(6, 0.0);  // stays the identity when the frame cannot be computed
  const int result = userFrameFromJointAngles(algorithm, method, jointSets, frame);
  if (frameResult != nullptr) *frameResult = result;
  return composePoses(composePoses(frame, poseOf(position, quaternion)), invertPose(frame));
}

}  // namespace legacy
}  // namespace quor
