// User frames from three taught joint positions.
#include "user_frames.h"

#include <iterator>
#include <tuple>
#include <utility>

#include "legacy_errors.h"
#include "morv/interfaces/math.h"
#include "morv/legacy/rs_error.h"
#include "morv/legacy/service_interface.h"
#include "service_interface_impl.h"

namespace quor {
namespace legacy {
namespace {

using common_interface::RobotAlgorithm;
using namespace morv_robot_namespace;

/// The flange poses at the three joint sets: 0, 10011 for a status other
/// than 0 (all three asked first), or 10010 for an answer not of six values.
int flangePoints(RobotAlgorithm& algorithm, const JointSets& sets, std::vector<PoseList>& points) {
  // Both flags are collected over the whole loop instead of returning early, so every set is
  // asked. A refusal outranks a malformed answer whatever their order: if set 1 is malformed and
  // set 3 is refused, the result is ErrForwardKin.
  bool refused = false;
  bool malformed = false;
  for (const auto& q : sets) {
    auto answer = algorithm.forwardKinematics(q);
    // Element 1 of the answer is the status and element 0 the pose values.
    if (std::get<1>(answer) != 0) {
      refused = true;
    } else if (std::get<0>(answer).size() != 6) {
      malformed = true;
    }
    // The answer is appended even when it failed, so `points` grows by one entry per set. Callers
    // read `points` only when the result is ErrSuccess.
    points.push_back(std::move(std::get<0>(answer)));
  }
  if (refused) return ErrForwardKin;
  return malformed ? ErrResolveResponse : ErrSuccess;
}

// Turns frameFromThreePoints' boolean into ErrSuccess or ErrCoordCalibration. The method is first
// mapped to an axis order.
int frameOf(const std::vector<PoseList>& points, int method, PoseList& frame) {
  return frameFromThreePoints(points, axisOrderOfMethod(method), frame) ? ErrSuccess : ErrCoordCalibration;
}

}  // namespace

// Methods 0 and 3 reach the default branch, as does any unlisted value such as -1 or 9. All of
// them get axis order 0.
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

// Copies each of the record's joint-angle arrays into its own vector, so the number of sets is the
// record's, with no check here.
JointSets jointSetsOf(const CoordCalibrateByJointAngleAndTool& record) {
  JointSets sets;
  for (const auto& set : record.jointAngles) sets.emplace_back(std::begin(set), std::end(set));
  return sets;
}

// The angles start zeroed, and quaternionToRPY fills them. The result is always six values: x, y,
// z, rx, ry, rz.
PoseList poseOf(const Pos& position, const Ori& orientation) {
  Rpy angles{};
  quaternionToRPY(orientation, angles);
  return {position.x, position.y, position.z, angles.rx, angles.ry, angles.rz};
}

PoseList poseOf(const ToolInEndDesc& tool) { return poseOf(tool.toolPosition, tool.toolOrientation); }

// at() throws std::out_of_range when the pose holds fewer than six values. Nothing is written
// before the first at() succeeds.
void setFromPose(const PoseList& pose, Pos& position, Ori& orientation) {
  position = Pos{pose.at(0), pose.at(1), pose.at(2)};
  RPYToQuaternion(Rpy{pose.at(3), pose.at(4), pose.at(5)}, orientation);
}

// The coordinate type is checked here too, so a direct caller of featureFrame gets ErrParam for a
// type other than 2.
int featureFrame(RobotAlgorithm& algorithm, const CoordCalibrateByJointAngleAndTool& record, PoseList& frame) {
  if (record.coordType != 2) return ErrParam;
  std::vector<PoseList> points;
  if (const int result = flangePoints(algorithm, jointSetsOf(record), points)) return result;
  // A non-identity tool moves each flange pose to the tool point by composing flange then tool.
  // Points from the null tool are used as they are.
  if (!isIdentityTool(record.tool)) {
    const PoseList tool = poseOf(record.tool);
    for (auto& point : points) point = composePoses(point, tool);
  }
  return frameOf(points, record.calibrateMethod, frame);
}

int userFrameFromJointAngles(RobotAlgorithm& algorithm, int method, const JointSets& jointSets, PoseList& frame) {
  // Only this path checks that there are exactly three sets. Two or four sets return ErrParam
  // before any request is sent.
  if (jointSets.size() != 3) return ErrParam;
  std::vector<PoseList> points;
  if (const int result = flangePoints(algorithm, jointSets, points)) return result;
  return frameOf(points, method, frame);
}

PoseList userOffsetToBase(RobotAlgorithm& algorithm, const Pos& position, const Ori& quaternion, int method,
                          const JointSets& jointSets, int* frameResult) {
  PoseList frame(6, 0.0);  // stays the identity when the frame cannot be computed
  const int result = userFrameFromJointAngles(algorithm, method, jointSets, frame);
  // The result is written whether or not it is ErrSuccess, and it is never written through a null
  // pointer.
  if (frameResult != nullptr) *frameResult = result;
  return composePoses(composePoses(frame, poseOf(position, quaternion)), invertPose(frame));
}

}  // namespace legacy
}  // namespace quor

// ---- ServiceInterface members ----

namespace {

using quor::legacy::PoseList;
using quor::legacy::ServiceInterfaceImpl;
namespace rs = morv_robot_namespace;
namespace lg = quor::legacy;

}  // namespace

// The type is checked before `impl` is dereferenced, so a wrong type returns ErrParam without
// touching the robot.
int ServiceInterface::calculate_Feature_Poses(const rs::CoordCalibrateByJointAngleAndTool& coord,
                                              std::vector<double>& frame) {
  if (coord.coordType != 2) return rs::ErrParam;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] { return lg::featureFrame(*self.robot()->getRobotAlgorithm(), coord, frame); });
}

int ServiceInterface::baseToUserCoordinate(const rs::Pos& flangePosition, const rs::Ori& flangeOrientation,
                                           const rs::CoordCalibrateByJointAngleAndTool& coord,
                                           const rs::ToolInEndDesc& tool, rs::Pos& position, rs::Ori& orientation) {
  // The tool pose in the base frame is the flange pose composed with the tool offset. It is
  // computed for every type, though case 1 does not use it.
  const PoseList toolInBase = lg::composePoses(lg::poseOf(flangePosition, flangeOrientation), lg::poseOf(tool));
  switch (coord.coordType) {
    // Type 1 ignores the flange pose. With an identity record tool it returns the given tool's own
    // offset; otherwise it returns a zero position and the Ori{1, 0, 0, 0} orientation.
    case 1:
      if (lg::isIdentityTool(coord.tool)) {
        position = tool.toolPosition;
        orientation = tool.toolOrientation;
      } else {
        position = rs::Pos{0.0, 0.0, 0.0};
        orientation = rs::Ori{1.0, 0.0, 0.0, 0.0};
      }
      return rs::ErrSuccess;
    // Type 0 means base coordinates, so the tool pose in the base frame is the answer.
    case 0: lg::setFromPose(toolInBase, position, orientation); return rs::ErrSuccess;
    // Every other type goes through calculate_Feature_Poses, which refuses anything but 2 with
    // ErrParam. The user pose is then frame⁻¹ composed with toolInBase.
    default: {
      PoseList frame;
      if (const int result = calculate_Feature_Poses(coord, frame)) return result;
      lg::setFromPose(lg::composePoses(lg::invertPose(frame), toolInBase), position, orientation);
      return rs::ErrSuccess;
    }
  }
}

// This reverses baseToUserCoordinate for types 0 and 2: it undoes the tool with its inverse and,
// for type 2, first moves the pose out of the user frame. Type 1 is refused here.
int ServiceInterface::userToBaseCoordinate(const rs::Pos& position, const rs::Ori& orientation,
                                           const rs::CoordCalibrateByJointAngleAndTool& coord,
                                           const rs::ToolInEndDesc& tool, rs::Pos& flangePosition,
                                           rs::Ori& flangeOrientation) {
  const PoseList toolPose = lg::poseOf(position, orientation);
  const PoseList toolInverse = lg::invertPose(lg::poseOf(tool));
  PoseList flange;
  if (coord.coordType == 0) {
    flange = lg::composePoses(toolPose, toolInverse);
  } else if (coord.coordType == 2) {
    PoseList frame;
    if (const int result = calculate_Feature_Poses(coord, frame)) return result;
    flange = lg::composePoses(lg::composePoses(frame, toolPose), toolInverse);
  } else {
    return rs::ErrParam;  // no frame to convert from
  }
  lg::setFromPose(flange, flangePosition, flangeOrientation);
  return rs::ErrSuccess;
}

// The frame comes from userFrameFromJointAngles, so the record's coordinate type and tool are
// ignored, and the record must hold three joint sets.
int ServiceInterface::userCoordPointToBasePoint(const rs::Pos& userPoint,
                                                const rs::CoordCalibrateByJointAngleAndTool& coord,
                                                rs::Pos& basePoint) {
  ServiceInterfaceImpl& self = *impl;
  PoseList frame;
  const int result = lg::userFrameFromJointAngles(*self.robot()->getRobotAlgorithm(), coord.calibrateMethod,
                                                  lg::jointSetsOf(coord), frame);
  // Without a frame the controller would be asked with an empty one.
  if (result != 0) return result;
  constexpr double kHalfPi = 1.5707963267948966;
  // The controller's math service is asked with the frame and the point as a six-value pose. Only
  // the first three values of its answer are read.
  const std::vector<double> answer =
      self.rpcClient->getMath()->poseTrans(frame, {userPoint.x, userPoint.y, userPoint.z, kHalfPi, 0.0, 0.0});
  // A short answer leaves `basePoint` unchanged.
  if (answer.size() < 3) return rs::ErrResolveResponse;
  basePoint = rs::Pos{answer[0], answer[1], answer[2]};
  return rs::ErrSuccess;
}
