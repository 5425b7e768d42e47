// rs_ functions: moves, stops and the rotation helpers.
#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

namespace {

// Fills only the six joint angles. Every other field, position and orientation included, stays
// value-initialised to zero. joints must hold at least six values.
rs::wayPoint_S waypointOf(const double joints[6]) {
  rs::wayPoint_S waypoint{};
  for (int i = 0; i < 6; ++i) waypoint.jointAngles[i] = joints[i];
  return waypoint;
}

}  // namespace

int rs_move_joint(int handle, const double joints[6], bool block) {
  return rsCall(handle, {joints}, [&](RsContext& c) {
    // Only the joint angles of the built waypoint carry the caller's data. block is passed through
    // unchanged.
    rs::wayPoint_S waypoint = waypointOf(joints);
    return c.service.robotServiceJointMove(waypoint, block);
  });
}

int rs_move_joint_ex(int handle, rs::MoveProfile_t* profile, double* joints, bool block) {
  // The profile and the joint array are handed over as given. The length of the joint array is not
  // checked here.
  return rsCall(handle, {profile, joints},
                [&](RsContext& c) { return c.service.robotServiceJointMove(*profile, joints, block); });
}

int rs_follow_mode_move_joint(int handle, double* joints) {
  // Only the joint array is checked for null. Its length is not checked here.
  return rsCall(handle, {joints}, [&](RsContext& c) { return c.service.robotServiceFollowModeJointMove(joints); });
}

int rs_move_line(int handle, const double joints[6], bool block) {
  return rsCall(handle, {joints}, [&](RsContext& c) {
    rs::wayPoint_S waypoint = waypointOf(joints);
    // Builds the waypoint the same way as rs_move_joint, but asks for a line move.
    return c.service.robotServiceLineMove(waypoint, block);
  });
}

int rs_move_line_ex(int handle, rs::MoveProfile_t* profile, double* joints, bool block) {
  return rsCall(handle, {profile, joints},
                [&](RsContext& c) { return c.service.robotServiceLineMove(*profile, joints, block); });
}

int rs_move_rotate(int handle, const rs::CoordCalibrateByJointAngleAndTool* coord, const double axis[3], double angle,
                   bool block) {
  // coord and axis must be non-null, and axis is read as three doubles. angle and block are passed
  // through unchanged.
  return rsCall(handle, {coord, axis},
                [&](RsContext& c) { return c.service.robotServiceRotateMove(*coord, axis, angle, block); });
}

int rs_move_rotate_to_waypoint(int handle, const rs::wayPoint_S* waypoint, bool block) {
  return rsCall(handle, {waypoint},
                [&](RsContext& c) { return c.service.robotServiceRotateMoveToWaypoint(*waypoint, block); });
}

int rs_get_rotateaxis_user_to_Base(int handle, const rs::Ori* userOrientation, const double axisUser[3],
                                   double axisBase[3]) {
  // Reads the three-value user axis and has the service write three values into axisBase.
  return rsCall(handle, {userOrientation, axisUser, axisBase}, [&](RsContext& c) {
    return c.service.robotServiceGetRotateAxisUserToBase(*userOrientation, axisUser, axisBase);
  });
}

int rs_move_track(int handle, int track, bool block) {
  return rsCall(handle, [&](RsContext& c) {
    // The track number is cast to move_track without a range check.
    return c.service.robotServiceTrackMove(static_cast<rs::move_track>(track), block);
  });
}

int rs_move_line_to(int handle, const rs::Pos* position, const rs::ToolInEndDesc* tool, bool block) {
  return rsCall(handle, {position, tool}, [&](RsContext& c) {
    // frame() copies the frame out under the context's lock and releases the lock before the move
    // starts, so a blocking move never holds it. rs_set_user_coord can change the frame meanwhile
    // without affecting this move. userCoordSet is not consulted.
    return c.service.robotMoveLineToTargetPosition(c.frame().userCoord, *position, *tool, block);
  });
}

int rs_move_joint_to(int handle, const rs::Pos* position, const rs::ToolInEndDesc* tool, bool block) {
  return rsCall(handle, {position, tool}, [&](RsContext& c) {
    // Handles the frame exactly as rs_move_line_to does, but the service call moves in joint
    // space.
    return c.service.robotMoveJointToTargetPosition(c.frame().userCoord, *position, *tool, block);
  });
}

int rs_teach_move_start(int handle, int mode, bool direction) {
  return rsCall(handle, [&](RsContext& c) {
    // The mode number is cast to teach_mode without a range check. direction is passed through
    // unchanged.
    return c.service.robotServiceTeachStart(static_cast<rs::teach_mode>(mode), direction);
  });
}

int rs_teach_move_stop(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceTeachStop(); });
}

int rs_move_stop(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.robotMoveStop(); });
}

int rs_move_fast_stop(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.robotMoveFastStop(); });
}

int rs_move_pause(int handle) {
  // Pause and continue share one service call, told apart only by the MovePause and MoveContinue
  // values.
  return rsCall(handle, [](RsContext& c) { return c.service.rootServiceRobotMoveControl(rs::MovePause); });
}

int rs_move_continue(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.rootServiceRobotMoveControl(rs::MoveContinue); });
}

int rs_get_rotate_target_waypiont(int handle, const rs::wayPoint_S* source, const double axis[3], double angle,
                                  rs::wayPoint_S* target) {
  // Older programs expect the angle and the axis in the quaternion's place,
  // not a rotated pose.
  return rsCall(handle, {source, axis, target}, [&](RsContext&) {
    // The whole source waypoint is copied, then only its orientation is replaced: the angle goes
    // into the first member and the axis components into the next three. Joint angles and position
    // come from source unchanged. For example, angle 0.5 with axis {0, 0, 1} gives an orientation
    // of {0.5, 0, 0, 1}.
    const rs::wayPoint_S result = *source;
    *target = result;
    target->orientation = rs::Ori{angle, axis[0], axis[1], axis[2]};
    return kRsOk;
  });
}
