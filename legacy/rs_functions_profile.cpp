// rs_ functions: the global move profile and waypoints.
#include "morv/legacy/rs_api.h"
#include "narrow.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::kRsOutOfRange;
using quor::legacy::narrowToFloat;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

int rs_init_global_move_profile(int handle) {
  // Initialization gives nothing to forward, so the call always reports kRsOk after it runs.
  return rsCall(handle, [](RsContext& c) {
    c.service.robotServiceInitGlobalMoveProfile();
    return kRsOk;
  });
}

int rs_set_global_joint_maxacc(int handle, const rs::JointVelcAccParam* acc) {
  // The setters forward the service's result, and the getters below always report kRsOk.
  return rsCall(handle, {acc}, [&](RsContext& c) { return c.service.robotServiceSetGlobalMoveJointMaxAcc(*acc); });
}

int rs_set_global_joint_maxvelc(int handle, const rs::JointVelcAccParam* velc) {
  return rsCall(handle, {velc}, [&](RsContext& c) { return c.service.robotServiceSetGlobalMoveJointMaxVelc(*velc); });
}

int rs_get_global_joint_maxacc(int handle, rs::JointVelcAccParam* acc) {
  // The getter's own outcome is not read: *acc is filled by the service, and the call reports
  // kRsOk.
  return rsCall(handle, {acc}, [&](RsContext& c) {
    c.service.robotServiceGetGlobalMoveJointMaxAcc(*acc);
    return kRsOk;
  });
}

int rs_get_global_joint_maxvelc(int handle, rs::JointVelcAccParam* velc) {
  // Same pattern: *velc is filled, and the result is always kRsOk once rsCall runs the lambda.
  return rsCall(handle, {velc}, [&](RsContext& c) {
    c.service.robotServiceGetGlobalMoveJointMaxVelc(*velc);
    return kRsOk;
  });
}

int rs_set_global_end_max_line_acc(int handle, double acc) {
  // The scalar is passed unchecked, and the service's result is returned.
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceSetGlobalMoveEndMaxLineAcc(acc); });
}

int rs_set_global_end_max_line_velc(int handle, double velc) {
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceSetGlobalMoveEndMaxLineVelc(velc); });
}

int rs_get_global_end_max_line_acc(int handle, double* acc) {
  // The service writes *acc, and its result is dropped in favour of kRsOk.
  return rsCall(handle, {acc}, [&](RsContext& c) {
    c.service.robotServiceGetGlobalMoveEndMaxLineAcc(*acc);
    return kRsOk;
  });
}

int rs_get_global_end_max_line_velc(int handle, double* velc) {
  return rsCall(handle, {velc}, [&](RsContext& c) {
    c.service.robotServiceGetGlobalMoveEndMaxLineVelc(*velc);
    return kRsOk;
  });
}

int rs_set_global_end_max_angle_acc(int handle, double acc) {
  // Angular limits follow the same pattern as the line limits: setters forward, getters report
  // kRsOk.
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceSetGlobalMoveEndMaxAngleAcc(acc); });
}

int rs_set_global_end_max_angle_velc(int handle, double velc) {
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceSetGlobalMoveEndMaxAngleVelc(velc); });
}

int rs_get_global_end_max_angle_acc(int handle, double* acc) {
  return rsCall(handle, {acc}, [&](RsContext& c) {
    c.service.robotServiceGetGlobalMoveEndMaxAngleAcc(*acc);
    return kRsOk;
  });
}

int rs_get_global_end_max_angle_velc(int handle, double* velc) {
  return rsCall(handle, {velc}, [&](RsContext& c) {
    c.service.robotServiceGetGlobalMoveEndMaxAngleVelc(*velc);
    return kRsOk;
  });
}

int rs_remove_all_waypoint(int handle) {
  // Clearing gives no result, so the call reports kRsOk.
  return rsCall(handle, [](RsContext& c) {
    c.service.robotServiceClearGlobalWayPointVector();
    return kRsOk;
  });
}

int rs_add_waypoint(int handle, const double joints[6]) {
  // joints must hold six values. The service's result is returned.
  return rsCall(handle, {joints}, [&](RsContext& c) { return c.service.robotServiceAddGlobalWayPoint(joints); });
}

int rs_set_blend_radius(int handle, double radius) {
  return rsCall(handle, [&](RsContext& c) {
    // Accepts only radii in (0, 0.05]. For example, 0.05 passes, while 0.0 and 0.051 are rejected.
    // A NaN fails both comparisons, so the negation rejects it too.
    if (!(radius > 0.0 && radius <= 0.05)) return kRsOutOfRange;  // NaN included
    // The radius is narrowed to float only after it passes the range check.
    return c.service.robotServiceSetGlobalBlendRadius(narrowToFloat(radius));
  });
}

int rs_set_circular_loop_times(int handle, int times) {
  return rsCall(handle, [&](RsContext& c) {
    // Loop times from 1 to 1000 inclusive are accepted. The service's result is not returned.
    if (times < 1 || times > 1000) return kRsOutOfRange;
    c.service.robotServiceSetGlobalCircularLoopTimes(times);
    return kRsOk;
  });
}

int rs_set_track_playback_cycle(int handle, double cycle) {
  return rsCall(handle, [&](RsContext& c) {
    // The cycle is passed unchecked, with no range test as the blend radius has.
    c.service.robotServiceSetTrackPlaybackCycle(cycle);
    return kRsOk;
  });
}

int rs_set_relative_offset_on_base(int handle, const rs::MoveRelative* offset) {
  return rsCall(handle, {offset}, [&](RsContext& c) { return c.service.robotServiceSetMoveRelativeParam(*offset); });
}

int rs_set_relative_offset_on_user(int handle, const rs::MoveRelative* offset,
                                   const rs::CoordCalibrateByJointAngleAndTool* coord) {
  return rsCall(handle, {offset, coord}, [&](RsContext& c) {
    // The two-argument overload applies the offset in the given coordinate frame. Its result is
    // discarded.
    c.service.robotServiceSetMoveRelativeParam(*offset, *coord);
    return kRsOk;
  });
}

int rs_set_no_arrival_ahead(int handle) {
  return rsCall(handle, [](RsContext& c) {
    // Turns off arrival ahead. Each arrival-ahead setter below passes its value unchecked and
    // reports kRsOk.
    c.service.robotServiceSetNoArrivalAhead();
    return kRsOk;
  });
}

int rs_set_arrival_ahead_distance(int handle, double distance) {
  return rsCall(handle, [&](RsContext& c) {
    c.service.robotServiceSetArrivalAheadDistanceMode(distance);
    // Distance mode of arrival ahead.
    return kRsOk;
  });
}

int rs_set_arrival_ahead_time(int handle, double time) {
  return rsCall(handle, [&](RsContext& c) {
    c.service.robotServiceSetArrivalAheadTimeMode(time);
    // Time mode of arrival ahead.
    return kRsOk;
  });
}

int rs_set_arrival_ahead_blend(int handle, double distance) {
  return rsCall(handle, [&](RsContext& c) {
    // Blend distance mode of arrival ahead.
    c.service.robotServiceSetArrivalAheadBlendDistanceMode(distance);
    return kRsOk;
  });
}

int rs_set_teach_coord(int handle, const rs::CoordCalibrateByJointAngleAndTool* coord) {
  return rsCall(handle, {coord}, [&](RsContext& c) {
    // The teach coordinate system is set from the structure. The result is always kRsOk.
    c.service.robotServiceSetTeachCoordinateSystem(*coord);
    return kRsOk;
  });
}

int rs_set_robot_joint_motion_range(int handle, const rs::RsJointRange* range) {
  return rsCall(handle, {range}, [&](RsContext& c) {
    // Value-initialized, so any fields of the controller's type other than the six range values
    // start at zero.
    rs::JointRangeOfMotion limits{};
    // Exactly six entries are copied from the caller's range into the controller's type.
    for (int i = 0; i < 6; ++i) limits.rangeValues[i] = range->rangeValues[i];
    return c.service.robotServiceSetJointRangeOfMotion(limits);
  });
}
