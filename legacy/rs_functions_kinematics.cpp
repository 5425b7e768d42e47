// rs_ functions: kinematics, user frames and pose mathematics.
#include <algorithm>
#include <vector>

#include "morv/legacy/rs_api.h"
#include "morv/legacy/rs_error.h"
#include "rs_context.h"

using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

int rs_forward_kin(int handle, const double joints[6], rs::wayPoint_S* waypoint) {
  // joints is read as exactly six angles. The count 6 is passed alongside, so the service sees the
  // array length, and the pose is written into *waypoint.
  return rsCall(handle, {joints, waypoint},
                [&](RsContext& c) { return c.service.robotServiceRobotFk(joints, 6, *waypoint); });
}

int rs_inverse_kin(int handle, const double start[6], const rs::Pos* position, const rs::Ori* orientation,
                   rs::wayPoint_S* waypoint) {
  return rsCall(handle, {start, position, orientation, waypoint}, [&](RsContext& c) {
    // start supplies the six joint angles the solver begins from, and the single solution is
    // written into *waypoint. All four pointers must be non-null.
    return c.service.robotServiceRobotIk(start, *position, *orientation, *waypoint);
  });
}

int rs_inverse_kin_closed_form(int handle, const rs::Pos* position, const rs::Ori* orientation,
                               rs::RsIkSolutions* solutions) {
  return rsCall(handle, {position, orientation, solutions}, [&](RsContext& c) {
    // The overload without a starting pose fills this vector with every solution the service
    // returns.
    std::vector<rs::wayPoint_S> all;
    const int result = c.service.robotServiceRobotIk(*position, *orientation, all);
    // On failure the output record is left untouched, count included, so callers must check the
    // result before reading the solutions.
    if (result != rs::ErrSuccess) return result;
    // The record has room for eight; `count` says how many were copied.
    constexpr std::size_t kRoom = sizeof solutions->solutions / sizeof solutions->solutions[0];
    // Solutions beyond the array's room are dropped. With three solutions, count becomes 3, and
    // the entries past the third keep whatever the caller left there.
    const std::size_t copied = std::min(all.size(), kRoom);
    std::copy_n(all.begin(), copied, solutions->solutions);
    solutions->count = static_cast<int>(copied);
    return result;
  });
}

int rs_base_to_user(int handle, const rs::Pos* flangePosition, const rs::Ori* flangeOrientation,
                    const rs::CoordCalibrateByJointAngleAndTool* coord, const rs::ToolInEndDesc* tool,
                    rs::Pos* position, rs::Ori* orientation) {
  // All six pointers must be non-null. The last two are the outputs the service writes.
  return rsCall(handle, {flangePosition, flangeOrientation, coord, tool, position, orientation}, [&](RsContext& c) {
    return c.service.baseToUserCoordinate(*flangePosition, *flangeOrientation, *coord, *tool, *position,
                                          *orientation);
  });
}

int rs_user_to_base(int handle, const rs::Pos* position, const rs::Ori* orientation,
                    const rs::CoordCalibrateByJointAngleAndTool* coord, const rs::ToolInEndDesc* tool,
                    rs::Pos* flangePosition, rs::Ori* flangeOrientation) {
  // Takes the same kinds of argument as rs_base_to_user, with the roles of the two poses swapped.
  // Again, the last two pointers are the outputs.
  return rsCall(handle, {position, orientation, coord, tool, flangePosition, flangeOrientation}, [&](RsContext& c) {
    return c.service.userToBaseCoordinate(*position, *orientation, *coord, *tool, *flangePosition,
                                          *flangeOrientation);
  });
}

int rs_get_target_waypoint_by_position(int handle, const rs::wayPoint_S* current,
                                       const rs::CoordCalibrateByJointAngleAndTool* coord, const rs::Pos* target,
                                       const rs::ToolInEndDesc* tool, rs::wayPoint_S* result) {
  // All five pointers must be non-null, and *result receives the waypoint the service computes.
  return rsCall(handle, {current, coord, target, tool, result}, [&](RsContext& c) {
    return c.service.getTargetWaypointByPosition(*current, *coord, *target, *tool, *result);
  });
}

int rs_base_to_base_additional_tool(int handle, const rs::Pos* flangePosition, const rs::Ori* flangeOrientation,
                                    const rs::ToolInEndDesc* tool, rs::Pos* toolPosition, rs::Ori* toolOrientation) {
  // All five pointers must be non-null. The tool position and orientation are the outputs.
  return rsCall(handle, {flangePosition, flangeOrientation, tool, toolPosition, toolOrientation}, [&](RsContext& c) {
    return c.service.baseToBaseAdditionalTool(*flangePosition, *flangeOrientation, *tool, *toolPosition,
                                              *toolOrientation);
  });
}

int rs_rpy_to_quaternion(int handle, const rs::Rpy* rpy, rs::Ori* orientation) {
  // The conversion is a static helper that uses no context state. It still goes through rsCall, so
  // an unknown handle gives 1002 even though the conversion itself does not need a context.
  return rsCall(handle, {rpy, orientation},
                [&](RsContext&) { return ServiceInterface::RPYToQuaternion(*rpy, *orientation); });
}

int rs_quaternion_to_rpy(int handle, const rs::Ori* orientation, rs::Rpy* rpy) {
  // Like rs_rpy_to_quaternion, it needs a known handle and two non-null pointers but uses no state
  // of the context.
  return rsCall(handle, {orientation, rpy},
                [&](RsContext&) { return ServiceInterface::quaternionToRPY(*orientation, *rpy); });
}
