// ServiceInterface: joint, line, follow and rotate moves, and the two
// rotation helpers that move nothing.
#include <cmath>
#include <iostream>
#include <memory>
#include <mutex>
#include <vector>

#include "legacy_errors.h"
#include "morv/legacy/service_interface.h"
#include "motion_support.h"
#include "narrow.h"
#include "pose_math.h"
#include "service_interface_impl.h"
#include "user_frames.h"

using namespace morv_robot_namespace;
using quor::legacy::forwardPose;
using quor::legacy::inverseJoints;
using quor::legacy::jointList;
using quor::legacy::narrowToFloat;
using quor::legacy::PoseList;
using quor::legacy::ProfileSnapshot;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::withLegacyHandler;

namespace {

// Both constants are coordType values. With kEndFrame, offsets and rotations are composed after
// the current pose; with kUserFrame, the offset first goes through the user-frame conversion. Any
// other value is handled as the base frame.
constexpr int kEndFrame = 1;
constexpr int kUserFrame = 2;
// Passed to pathOffsetSet as its type argument.
constexpr int kPathOffsetType = 1;

/// The pose list of an offset: its position and the angles of its
/// orientation.
PoseList offsetAsPose(const MoveRelative& relative) {
  // The quaternion becomes angles, so the offset has the same six-value form [x, y, z, rx, ry, rz]
  // as the poses it is composed with.
  Rpy angles{};
  quor::legacy::quaternionToRPY(relative.relativeOrientation, angles);
  return {relative.relativePosition[0], relative.relativePosition[1], relative.relativePosition[2],
          angles.rx,                    angles.ry,                    angles.rz};
}

/// The offset of a relative move in `coord`: as given for the base and end
/// frames, taken to the base frame for a user frame. Runs before the move's
/// handler: a MorvException of the user frame's kinematics passes.
int offsetPose(ServiceInterfaceImpl& impl, const MoveRelative& relative,
               const CoordCalibrateByJointAngleAndTool& coord, PoseList& offset) {
  // The base and end frames need no robot, so they return before any controller call.
  if (coord.coordType != kUserFrame) {
    offset = offsetAsPose(relative);
    return ErrSuccess;
  }
  // robotOrCode hands back a code instead of a robot when it cannot provide one. That code is
  // returned as is, because this function runs outside withLegacyHandler.
  std::shared_ptr<quor::common_interface::RobotInterface> robot;
  const int result = quor::legacy::robotOrCode(impl, robot);
  if (result != ErrSuccess) return result;
  return quor::legacy::userOffsetInBase(*robot, relative, coord, offset);
}

/// `q` moved by `offset`: the pose of q composed with the offset (in the end
/// frame when `endFrame`, else in the base frame), solved near the current
/// joints.
int applyOffset(quor::common_interface::RobotInterface& robot, std::vector<double>& q, const PoseList& offset,
                bool endFrame) {
  PoseList pose;
  int result = forwardPose(robot, q, pose);
  if (result != ErrSuccess) return result;
  // The order of composition picks the frame. composePoses(pose, offset) applies the offset along
  // the tool's own axes; composePoses(offset, pose) applies it in the base frame.
  const PoseList target =
      endFrame ? quor::legacy::composePoses(pose, offset) : quor::legacy::composePoses(offset, pose);
  // The inverse solution is seeded with the arm's current joints, not with q. q is then
  // overwritten with that solution.
  return inverseJoints(robot, robot.getRobotState()->getJointPositions(), target, q);
}

enum class MoveKind { Joint, Line };

/// The joint or line move to `q` with the global profile and its relative
/// offset. `accepted` (when given) tells whether the motion request was.
int moveTo(ServiceInterfaceImpl& impl, std::vector<double> q, bool block, MoveKind kind, bool* accepted = nullptr) {
  // One snapshot is taken for the whole move, so a setter running at the same time cannot mix old
  // and new limits within this move.
  const ProfileSnapshot s = quor::legacy::profileSnapshot(impl);
  PoseList offset;
  // The offset is worked out only when it is enabled, and before the handler. Its failure code
  // returns without any motion request.
  if (s.relativeMove.enable) {
    const int result = offsetPose(impl, s.relativeMove, s.relativeMoveCoord, offset);
    if (result != ErrSuccess) return result;
  }
  return withLegacyHandler([&] {
    const auto robot = impl.robot();
    int result = ErrSuccess;
    if (s.relativeMove.enable) {
      result = applyOffset(*robot, q, offset, s.relativeMoveCoord.coordType == kEndFrame);
      if (result != ErrSuccess) return result;
    }
    const auto motion = robot->getMotionControl();
    // A line move turns the joint target into a pose through forward kinematics and uses the end
    // line limits. A joint move passes only element 0 of each per-joint array: with jointMaxAcc
    // {10, 20, ...}, 10 applies to every joint.
    if (kind == MoveKind::Line) {
      PoseList pose;
      result = forwardPose(*robot, q, pose);
      if (result != ErrSuccess) return result;
      result = motion->moveLine(pose, s.endMaxLineAcc, s.endMaxLineVelc, s.blendRadius, 0.0);
    } else {
      result = motion->moveJoint(q, s.jointMaxAcc[0], s.jointMaxVelc[0], s.blendRadius, 0.0);
    }
    // Any nonzero motion code becomes ErrFailed. `accepted` is set only after the controller took
    // the request and before the wait, so a failed wait still reports accepted as true.
    if (result != ErrSuccess) return static_cast<int>(ErrFailed);
    if (accepted) *accepted = true;
    return block ? quor::legacy::waitArrival(impl) : static_cast<int>(ErrSuccess);
  });
}

/// Unit axis of three values; false for length 0 or a value not finite.
bool unitAxis(const double* axis, double unit[3]) {
  // Example: (0, 3, 4) has length 5 and gives (0, 0.6, 0.8). A sum that overflows to infinity
  // fails the finiteness test and is refused.
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  for (int i = 0; i < 3; ++i) unit[i] = axis[i] / length;
  return true;
}

}  // namespace

int ServiceInterface::robotServiceJointMove(wayPoint_S& waypoint, bool block) {
  // jointList takes the joint angles of the waypoint; its stored pose is not used.
  return moveTo(*impl, jointList(waypoint), block, MoveKind::Joint);
}

int ServiceInterface::robotServiceJointMove(double* const joints, bool block) {
  if (!joints) return ErrParam;
  return moveTo(*impl, jointList(joints), block, MoveKind::Joint);
}

// The profile's joint limits, blend radius and tool are written into the global profile, so they
// also apply to every later move. The offset is taken from profile.relativeMove, while moveTo then
// applies the global relative setting on top if that is enabled.
int ServiceInterface::robotServiceJointMove(MoveProfile_t& profile, double* const joints, bool block) {
  if (!joints) return ErrParam;
  {
    std::lock_guard<std::mutex> lock(impl->profileValuesMutex);
    std::copy(std::begin(profile.jointMaxAcc), std::end(profile.jointMaxAcc), impl->jointMaxAcc.begin());
    std::copy(std::begin(profile.jointMaxVelc), std::end(profile.jointMaxVelc), impl->jointMaxVelc.begin());
    // narrowToFloat turns an out-of-range blend value into an infinity instead of undefined
    // behaviour.
    impl->blendRadius = narrowToFloat(profile.blendRadius);
    impl->moveTool = profile.tool;
  }
  PoseList offset;
  int result = offsetPose(*impl, profile.relativeMove, profile.userCoord, offset);
  if (result != ErrSuccess) return result;
  std::shared_ptr<quor::common_interface::RobotInterface> robot;
  result = quor::legacy::robotOrCode(*impl, robot);
  if (result != ErrSuccess) return result;
  bool enabled = false;  // the path offset may be on
  std::vector<double> target;
  result = withLegacyHandler([&] {
    PoseList pose;
    int status = forwardPose(*robot, jointList(joints), pose);
    if (status != ErrSuccess) return status;
    // In the end frame the offset is composed into the target pose here, and the controller's path
    // offset stays untouched.
    if (profile.userCoord.coordType == kEndFrame) {
      pose = quor::legacy::composePoses(pose, offset);
    } else {
      // The controller applies the offset; it stays enabled after the move.
      const auto motion = robot->getMotionControl();
      enabled = true;
      motion->pathOffsetEnable();
      motion->pathOffsetSet(offset, kPathOffsetType);
    }
    // The target joints are solved near the arm's current joints, not near `joints`.
    return inverseJoints(*robot, robot->getRobotState()->getJointPositions(), pose, target);
  });
  bool accepted = false;
  // moveTo gets a pointer to `accepted` so the code below can tell a refused request from a failed
  // wait.
  if (result == ErrSuccess) result = moveTo(*impl, target, block, MoveKind::Joint, &accepted);
  // No move went out: the offset would displace the next ones instead.
  if (enabled && !accepted) quor::legacy::disablePathOffset(*robot);
  return result;
}

// Sends the joints straight to followJoint. It uses no profile values, applies no offset and does
// not wait.
int ServiceInterface::robotServiceFollowModeJointMove(double* const joints) {
  if (!joints) return ErrParam;
  return withLegacyHandler([&] { return impl->robot()->getMotionControl()->followJoint(jointList(joints)); });
}

int ServiceInterface::robotServiceLineMove(wayPoint_S& waypoint, bool block) {
  return moveTo(*impl, jointList(waypoint), block, MoveKind::Line);
}

int ServiceInterface::robotServiceLineMove(double* const joints, bool block) {
  if (!joints) return ErrParam;
  return moveTo(*impl, jointList(joints), block, MoveKind::Line);
}

// The line limits, blend radius and tool become global. Unlike offsetPose, this overload sends
// every coordType through userOffsetInBase.
int ServiceInterface::robotServiceLineMove(MoveProfile_t& profile, double* const joints, bool block) {
  if (!joints) return ErrParam;
  {
    std::lock_guard<std::mutex> lock(impl->profileValuesMutex);
    impl->endMaxLineAcc = profile.endMaxLineAcc;
    impl->endMaxLineVelc = profile.endMaxLineVelc;
    impl->blendRadius = narrowToFloat(profile.blendRadius);
    impl->moveTool = profile.tool;
  }
  // Narrowed and widened again, so the blend value sent equals the float just stored.
  const double blend = static_cast<double>(narrowToFloat(profile.blendRadius));
  return withLegacyHandler([&] {
    const auto robot = impl->robot();
    PoseList offset;
    int result = quor::legacy::userOffsetInBase(*robot, profile.relativeMove, profile.userCoord, offset);
    if (result != ErrSuccess) return result;
    PoseList target;
    result = forwardPose(*robot, jointList(joints), target);
    if (result != ErrSuccess) return result;
    // Adding element by element is not composing. For example, rz 3.0 plus an offset of 0.5 gives
    // 3.5, with no wrap at pi.
    for (std::size_t i = 0; i < target.size(); ++i) target[i] += offset[i];  // the angles too
    result = robot->getMotionControl()->moveLine(target, profile.endMaxLineAcc, profile.endMaxLineVelc, blend, 0.0);
    if (result != ErrSuccess) return static_cast<int>(ErrFailed);
    if (!block) return static_cast<int>(ErrSuccess);
    // Waits by the joints: those of the target nearest the arm.
    std::vector<double> arrival;
    // The inverse is solved only after the move has been sent, so kLegacyInverseKinFailed can come
    // back while the arm is already moving.
    if (!quor::legacy::inverseWithRetries(*impl, *robot, target, arrival)) return kLegacyInverseKinFailed;
    return quor::legacy::waitJointsReached(*impl, robot, arrival);
  });
}

// A null, zero-length or non-finite axis returns ErrParam before anything is stored or sent.
int ServiceInterface::robotServiceRotateMove(const CoordCalibrateByJointAngleAndTool& coord, const double* const axis,
                                             double angle, bool block) {
  double unit[3];
  if (!axis || !unitAxis(axis, unit)) return ErrParam;
  if (coord.coordType == kUserFrame) {
    // The axis is given in the user frame: turn it into the base frame.
    std::shared_ptr<quor::common_interface::RobotInterface> robot;
    int result = quor::legacy::robotOrCode(*impl, robot);
    if (result != ErrSuccess) return result;
    PoseList frame;
    // The user frame is calibrated from the joint sets in `coord`. Only its orientation is used to
    // turn the axis; its origin plays no part.
    result = quor::legacy::userFrameFromJointAngles(*robot->getRobotAlgorithm(), coord.calibrateMethod,
                                                    quor::legacy::jointSetsOf(coord), frame);
    if (result != ErrSuccess) return result;
    Ori orientation{};
    quor::legacy::RPYToQuaternion(Rpy{frame[3], frame[4], frame[5]}, orientation);
    const double user[3] = {unit[0], unit[1], unit[2]};
    robotServiceGetRotateAxisUserToBase(orientation, user, unit);
  }
  {
    // Lasts: later relative moves use this frame.
    std::lock_guard<std::mutex> lock(impl->profileValuesMutex);
    // Stored for any coordType, including a frame that is neither end nor user.
    impl->relativeMoveCoord = coord;
  }
  // Builds the axis-angle quaternion (cos(a/2), u*sin(a/2)). For a = pi about z this is (0, 0, 0,
  // 1), whose yaw is pi.
  const double half = angle * 0.5;
  const Ori turn{std::cos(half), unit[0] * std::sin(half), unit[1] * std::sin(half), unit[2] * std::sin(half)};
  Rpy angles{};
  quor::legacy::quaternionToRPY(turn, angles);
  const PoseList rotation{0.0, 0.0, 0.0, angles.rx, angles.ry, angles.rz};
  // The snapshot is taken after the frame was stored, so it already contains that frame.
  const ProfileSnapshot s = quor::legacy::profileSnapshot(*impl);
  return withLegacyHandler([&] {
    const auto robot = impl->robot();
    const PoseList current = robot->getRobotState()->getTcpPose();
    // A reply without exactly six values becomes ErrResolveResponse, and nothing is sent.
    if (current.size() != 6) return static_cast<int>(ErrResolveResponse);
    const auto math = impl->rpcClient->getMath();
    PoseList target =
        coord.coordType == kEndFrame ? math->poseTrans(current, rotation) : math->poseTrans(rotation, current);
    if (target.size() != 6) return static_cast<int>(ErrResolveResponse);
    std::copy(current.begin(), current.begin() + 3, target.begin());  // the tool point stays
    const int result =
        robot->getMotionControl()->moveLine(target, s.endMaxLineAcc, s.endMaxLineVelc, s.blendRadius, 0.0);
    // Here the moveLine code is returned unchanged; it is not mapped to ErrFailed as in moveTo.
    if (result != ErrSuccess) return result;
    return block ? quor::legacy::waitArrival(*impl) : static_cast<int>(ErrSuccess);
  });
}

int ServiceInterface::robotServiceRotateMoveToWaypoint(const wayPoint_S& waypoint, bool block) {
  // The copy exists because robotServiceLineMove takes a non-const reference.
  wayPoint_S copy = waypoint;
  return robotServiceLineMove(copy, block);
}

int ServiceInterface::robotServiceGetRotateTargetWaypiont(const wayPoint_S& source, const double* const axis,
                                                          double angle, wayPoint_S& target) {
  if (!axis) return ErrParam;
  target = source;
  target.orientation = Ori{angle, axis[0], axis[1], axis[2]};
  return ErrSuccess;
}

// Normalises the quaternion first, so a non-unit input still gives a pure rotation; a zero or
// non-finite norm returns ErrParam. The axis is multiplied by the rotation matrix. For example, 90
// degrees about z (w = z = 0.7071) maps (1, 0, 0) to (0, 1, 0).
int ServiceInterface::robotServiceGetRotateAxisUserToBase(const Ori& userOrientation, const double* const axisUser,
                                                          double* const axisBase) {
  if (!axisUser || !axisBase) return ErrParam;
  const double n = std::sqrt(userOrientation.w * userOrientation.w + userOrientation.x * userOrientation.x +
                             userOrientation.y * userOrientation.y + userOrientation.z * userOrientation.z);
  if (!(n > 0.0) || !std::isfinite(n)) return ErrParam;
  const double w = userOrientation.w / n, x = userOrientation.x / n, y = userOrientation.y / n,
               z = userOrientation.z / n;
  const double m[3][3] = {{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y},
                          {2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x},
                          {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y}};
  const double in[3] = {axisUser[0], axisUser[1], axisUser[2]};  // the two may be the same array
  for (int r = 0; r < 3; ++r) axisBase[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
  return ErrSuccess;
}

