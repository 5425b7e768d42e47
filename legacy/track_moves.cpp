// ServiceInterface: track moves along the global waypoint list, and moves to
// target positions (absolute, or relative through the controller's path
// offset).
#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <tuple>
#include <mutex>
#include <vector>

#include "legacy_errors.h"
#include "morv/legacy/service_interface.h"
#include "motion_support.h"
#include "pose_math.h"
#include "service_interface_impl.h"

using namespace morv_robot_namespace;
using quor::legacy::PoseList;
using quor::legacy::ProfileSnapshot;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::withLegacyHandler;

namespace {

// Returned when the arm does not stand at the first waypoint before a spline or arc.
constexpr int kStartNotReached = 21007;
// Joint-distance bounds for standing at the start; the arc's is twice the spline's.
constexpr double kSplineStartTolerance = 1e-4;
constexpr double kArcStartTolerance = 2e-4;

/// The pose of a waypoint: its position and the controller's roll, pitch
/// and yaw of its orientation. Outside the legacy handler: a MorvException
/// passes to the caller. 10010 for an answer of fewer than three angles.
int waypointPose(ServiceInterfaceImpl& impl, const wayPoint_S& waypoint, PoseList& pose) {
  const Ori& q = waypoint.orientation;
  // The controller converts the quaternion, passed in w, x, y, z order, to roll, pitch and yaw.
  const std::vector<double> angles = impl.rpcClient->getMath()->quaternionToRpy({q.w, q.x, q.y, q.z});
  if (angles.size() < 3) return ErrResolveResponse;
  pose = {waypoint.position.x, waypoint.position.y, waypoint.position.z, angles[0], angles[1], angles[2]};
  return ErrSuccess;
}

/// Whether the arm stands at `pose`: its inverse kinematics near the current
/// joints (12 attempts) within `tolerance` of the joints read afterwards.
/// Lists of different sizes do not pass.
bool standsAt(ServiceInterfaceImpl& impl, const PoseList& pose, double tolerance) {
  const auto robot = impl.robot();
  std::vector<double> solution;
  if (!quor::legacy::inverseWithRetries(impl, *robot, pose, solution)) return false;
  const double distance = quor::legacy::jointDistance(robot->getRobotState()->getJointPositions(), solution);
  return distance >= 0.0 && distance < tolerance;
}

int trackLines(ServiceInterfaceImpl& impl, const std::vector<wayPoint_S>& waypoints, const ProfileSnapshot& s,
               bool block) {
  int first_refusal = ErrSuccess;
  for (const wayPoint_S& waypoint : waypoints) {
    PoseList pose;
    // A failed conversion ends the track at once, with the moves before it already sent.
    const int converted = waypointPose(impl, waypoint, pose);
    if (converted != ErrSuccess) return converted;
    int result = ErrSuccess;
    try {
      result = impl.robot()->getMotionControl()->moveLine(pose, s.endMaxLineAcc, s.endMaxLineVelc, 0.0, 0.0);
      // With block set each line is waited for before the next is sent; without it the moves are
      // sent back to back.
      if (result == ErrSuccess && block) quor::legacy::waitArrival(impl);  // its result is not used
    } catch (const quor::common_interface::MorvException& e) {
      // An exception ends the track at once and is turned into its legacy code; the lines sent
      // before it stay sent.
      return quor::legacy::exceptionToLegacyCode(e);
    }
    // A refused move does not end the track; the first refusal is reported.
    if (result != ErrSuccess && first_refusal == ErrSuccess) first_refusal = result;
  }
  return first_refusal;
}

int trackSpline(ServiceInterfaceImpl& impl, const std::vector<wayPoint_S>& waypoints, const ProfileSnapshot& s) {
  // An empty list sends nothing and reports kLegacyNotImplemented.
  if (waypoints.empty()) return kLegacyNotImplemented;
  PoseList start;
  const int converted = waypointPose(impl, waypoints.front(), start);
  if (converted != ErrSuccess) return converted;
  return withLegacyHandler([&] {
    // The spline must start where the arm stands, so the first waypoint is checked before any
    // point is sent.
    if (!standsAt(impl, start, kSplineStartTolerance)) return kStartNotReached;
    const auto motion = impl.robot()->getMotionControl();
    for (const wayPoint_S& waypoint : waypoints) {
      // Each point goes by its joint angles, not its pose; the first refused point ends the spline
      // with the points before it sent.
      const int answer =
          motion->moveSpline(quor::legacy::jointList(waypoint), s.endMaxLineAcc, s.endMaxLineVelc, 0.0);
      if (answer != ErrSuccess) return answer;
    }
    // An empty joint list closes the spline; its answer is the result.
    const int answer = motion->moveSpline({}, s.endMaxLineAcc, s.endMaxLineVelc, 0.0);
    std::cout << "end spline " << std::endl;
    return answer;
  });
}

/// Arc (one circular move) or full circle (two) through three waypoints.
int trackArc(ServiceInterfaceImpl& impl, const std::vector<wayPoint_S>& waypoints, const ProfileSnapshot& s,
             bool full_circle) {
  // Exactly three waypoints: start, via and end; any other count is ErrParam.
  if (waypoints.size() != 3) return ErrParam;
  PoseList p0;
  int result = waypointPose(impl, waypoints[0], p0);
  if (result != ErrSuccess) return result;
  bool reached = false;
  // The start check runs inside the handler so that a MorvException becomes a code here instead of
  // passing on.
  result = withLegacyHandler([&] {
    reached = standsAt(impl, p0, kArcStartTolerance);
    return static_cast<int>(ErrSuccess);
  });
  if (result != ErrSuccess) return result;
  if (!reached) return kStartNotReached;
  PoseList p1;
  PoseList p2;
  if ((result = waypointPose(impl, waypoints[1], p1)) != ErrSuccess) return result;
  if ((result = waypointPose(impl, waypoints[2], p2)) != ErrSuccess) return result;
  PoseList p3;
  if (full_circle) {
    // Halfway along the arc from p2 back to p0; points on one line have none.
    if (!quor::legacy::circleFourthPoint(p0, p1, p2, p3)) return ErrParam;
    // The fourth point gets p2's angles (entries from index 3 on) appended, so it has a position
    // and an orientation.
    p3.insert(p3.end(), p2.begin() + 3, p2.end());
  }
  return withLegacyHandler([&] {
    const auto motion = impl.robot()->getMotionControl();
    // The first circle goes from the arm's position at p0 via p1 to p2.
    const int first = motion->moveCircle(p1, p2, s.endMaxLineAcc, s.endMaxLineVelc, s.blendRadius, 0.0);
    if (!full_circle || first != ErrSuccess) return first;
    // The second half goes via p3 back to p0, closing the circle; it is sent only if the first was
    // accepted.
    return motion->moveCircle(p3, p0, s.endMaxLineAcc, s.endMaxLineVelc, s.blendRadius, 0.0);
  });
}

}  // namespace

int ServiceInterface::robotServiceTrackMove(move_track kind, bool block) {
  // Kinds other than these four are refused before the waypoint list is locked.
  if (kind != TrackLines && kind != TrackJointSpline && kind != TrackArc && kind != TrackCircle) {
    return kLegacyNotImplemented;
  }
  int result = ErrSuccess;
  {
    // globalWaypoints is used by reference, so the lock is held for as long as the moves are sent,
    // and with block for lines also over each arrival wait.
    std::lock_guard<std::mutex> lock(impl->profileMutex);
    const ProfileSnapshot s = quor::legacy::profileSnapshot(*impl);
    const std::vector<wayPoint_S>& waypoints = impl->globalWaypoints;
    // Lines handle block themselves, move by move, and return with the lock held to the end.
    if (kind == TrackLines) return trackLines(*impl, waypoints, s, block);
    if (kind == TrackJointSpline) {
      result = trackSpline(*impl, waypoints, s);
    } else {
      result = trackArc(*impl, waypoints, s, kind == TrackCircle);
    }
  }
  // Spline and arc wait only after the lock is released, and only when their requests succeeded.
  if (result == ErrSuccess && block) return waitarrive();
  return result;
}

// ---- Moves to target positions ----

int ServiceInterface::getJointAngleByTargetPositionKeepCurrentOri(const CoordCalibrateByJointAngleAndTool& coord,
                                                                  const Pos& target, const ToolInEndDesc& tool,
                                                                  double* const joints) {
  // A null output pointer is refused before any computation.
  if (!joints) return ErrParam;
  wayPoint_S waypoint{};
  const int result = getJointAngleByTargetPositionKeepCurrentOri(coord, target, tool, waypoint);
  if (result != ErrSuccess) return result;
  // The caller's array must have room for every entry of wayPoint_S::jointAngles; that count is
  // copied.
  std::copy(std::begin(waypoint.jointAngles), std::end(waypoint.jointAngles), joints);
  return ErrSuccess;
}

int ServiceInterface::robotMoveLineToTargetPosition(const CoordCalibrateByJointAngleAndTool& coord,
                                                    const Pos& target, const ToolInEndDesc& tool, bool block) {
  wayPoint_S waypoint{};
  const int result = getJointAngleByTargetPositionKeepCurrentOri(coord, target, tool, waypoint);
  if (result != ErrSuccess) return result;
  // The waypoint carries the computed joint angles; the line move then runs with the same block
  // flag.
  return robotServiceLineMove(waypoint, block);
}

int ServiceInterface::robotMoveJointToTargetPosition(const CoordCalibrateByJointAngleAndTool& coord,
                                                     const Pos& target, const ToolInEndDesc& tool, bool block) {
  wayPoint_S waypoint{};
  const int result = getJointAngleByTargetPositionKeepCurrentOri(coord, target, tool, waypoint);
  if (result != ErrSuccess) return result;
  return robotServiceJointMove(waypoint, block);
}

namespace {

/// A relative target move: the controller applies `offset` (given in the
/// user frame of `coord`) as a path offset to a move that starts where the
/// tool stands; `queue` sends that move (0 when accepted). The path offset
/// is disabled again after the move request, also after any failure.
template <typename Queue>
int moveByRelative(ServiceInterfaceImpl& impl, const CoordCalibrateByJointAngleAndTool& coord,
                   const MoveRelative& offset, bool block, Queue&& queue) {
  // robotOrCode yields the robot or a nonzero code, returned as is before anything is sent.
  std::shared_ptr<quor::common_interface::RobotInterface> robot;
  int result = quor::legacy::robotOrCode(impl, robot);
  if (result != ErrSuccess) return result;
  PoseList in_base;
  // The offset is turned into base coordinates before the path offset is touched, so a failure
  // here leaves the controller unchanged.
  result = quor::legacy::userOffsetInBase(*robot, offset, coord, in_base);
  if (result != ErrSuccess) return result;
  bool enabled = false;  // the path offset may be on
  bool accepted = false;
  result = withLegacyHandler([&] {
    const auto motion = robot->getMotionControl();
    // The target is the pose the tool stands at now; the path offset set below shifts it by the
    // offset.
    const PoseList here = robot->getRobotState()->getTcpPose();
    if (here.size() != 6) return static_cast<int>(ErrResolveResponse);
    // Set before enabling, so that a failed enable, set or queue, or an exception, leads to the
    // disable after the handler.
    enabled = true;
    if (motion->pathOffsetEnable() != ErrSuccess) return static_cast<int>(ErrFailed);
    if (motion->pathOffsetSet(in_base, 1) != ErrSuccess) return static_cast<int>(ErrFailed);
    const int queued = queue(*robot, here);
    if (queued != ErrSuccess) return queued;
    accepted = true;
    // Cleared before the disable so that a failing disable is reported as ErrFailed and not tried
    // a second time.
    enabled = false;
    return motion->pathOffsetDisable() == ErrSuccess ? static_cast<int>(ErrSuccess) : static_cast<int>(ErrFailed);
  });
  if (enabled) quor::legacy::disablePathOffset(*robot);
  // A move that was never accepted, or an unblocked one, returns at once without waiting.
  if (!accepted || !block) return result;
  const int arrival = withLegacyHandler([&] { return quor::legacy::waitArrival(impl); });
  // A failure of the request, such as the final disable, wins over the arrival's result.
  return result != ErrSuccess ? result : arrival;
}

}  // namespace

int ServiceInterface::robotMoveLineToTargetPositionByRelative(const CoordCalibrateByJointAngleAndTool& coord,
                                                              const MoveRelative& offset, bool block) {
  const ProfileSnapshot s = quor::legacy::profileSnapshot(*impl);
  return moveByRelative(*impl, coord, offset, block,
                        [&](quor::common_interface::RobotInterface& robot, const PoseList& here) {
                          const int answer = robot.getMotionControl()->moveLine(here, s.endMaxLineAcc,
                                                                                s.endMaxLineVelc, s.blendRadius, 0.0);
                          // Any refusal of the line move becomes ErrMotionRequest.
                          return answer == ErrSuccess ? static_cast<int>(ErrSuccess)
                                                      : static_cast<int>(ErrMotionRequest);
                        });
}

int ServiceInterface::robotMoveJointToTargetPositionByRelative(const CoordCalibrateByJointAngleAndTool& coord,
                                                               const MoveRelative& offset, bool block) {
  const ProfileSnapshot s = quor::legacy::profileSnapshot(*impl);
  return moveByRelative(
      *impl, coord, offset, block, [&](quor::common_interface::RobotInterface& robot, const PoseList& here) {
        std::vector<double> target;
        int status = 0;
        // Inverse kinematics of the current pose from the current joints gives the joint target of
        // the move.
        std::tie(target, status) =
            robot.getRobotAlgorithm()->inverseKinematics(robot.getRobotState()->getJointPositions(), here);
        if (status < 0) return kLegacyInverseKinFailed;  // nothing to move to
        if (target.size() != 6) return static_cast<int>(ErrResolveResponse);
        // Only the first joint's acceleration and velocity limits are used for the whole joint
        // move.
        const int answer =
            robot.getMotionControl()->moveJoint(target, s.jointMaxAcc[0], s.jointMaxVelc[0], s.blendRadius, 0.0);
        return answer == ErrSuccess ? static_cast<int>(ErrSuccess) : static_cast<int>(ErrMotionRequest);
      });
}
