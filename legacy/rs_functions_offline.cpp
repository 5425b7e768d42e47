// rs_ functions: offline track, CAN-bus streaming, excitation trajectories.
#include <vector>

#include "morv/legacy/rs_api.h"
#include "morv/legacy/rs_error.h"
#include "rs_context.h"

using quor::legacy::kRsNoContext;
using quor::legacy::kRsOk;
using quor::legacy::kRsOutOfRange;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
using quor::legacy::rsCallBool;
namespace rs = morv_robot_namespace;

namespace {

// Upper bound on waypoints accepted by one offline append. A larger count returns kRsOutOfRange
// before any forward kinematics runs.
constexpr int kMaxOfflineWaypoints = 3000;

// Waypoints of `count` joint arrays (six values each): the caller's joints
// always, and the flange pose by forward kinematics when it succeeds (zero
// otherwise), so a failed computation never turns into zero joints that the
// controller would play.
std::vector<rs::wayPoint_S> waypointsOf(ServiceInterface& service, const double* joints, int count) {
  std::vector<rs::wayPoint_S> waypoints;
  // Reserves room for exactly count entries, so the loop's pushes never reallocate.
  waypoints.reserve(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    // Each waypoint reads six consecutive doubles. For example, n = 2 starts at joints[12], so the
    // caller's array must hold 6 * count values.
    const double* angles = joints + 6 * static_cast<std::size_t>(n);
    // Value-initialized so that position and orientation stay zero when forward kinematics fails.
    rs::wayPoint_S waypoint{};
    // Forward kinematics writes into a separate object, so a failed call leaves nothing in the
    // waypoint.
    rs::wayPoint_S computed{};
    if (service.robotServiceRobotFk(angles, 6, computed) == rs::ErrSuccess) {
      waypoint.position = computed.position;
      waypoint.orientation = computed.orientation;
    }
    // The joint angles are copied whether or not forward kinematics succeeded.
    for (int i = 0; i < 6; ++i) waypoint.jointAngles[i] = angles[i];
    waypoints.push_back(waypoint);
  }
  return waypoints;
}

}  // namespace

// The service's result is returned unchanged.
int rs_clear_offline_track(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceOfflineTrackWaypointClear(); });
}

int rs_append_offline_track_waypoint(int handle, const double* joints, int count) {
  return rsCall(handle, [&](RsContext& c) {
    // The count is checked first, so a bad count with a null array reports kRsOutOfRange. A count
    // of 0 with a null array passes both checks and appends an empty list.
    if (count < 0 || count > kMaxOfflineWaypoints) return kRsOutOfRange;
    // A positive count needs an array to read from. Without one the call stops before any service
    // call.
    if (count > 0 && joints == nullptr) return kRsNoContext;
    // One append under the list's lock, as the method does it.
    c.service.robotServiceOfflineTrackWaypointAppend(waypointsOf(c.service, joints, count));
    // The append's own outcome is not read: once the arguments pass, the result is always kRsOk.
    return kRsOk;
  });
}

int rs_append_offline_track_file(int handle, const char* path) {
  // The path overload of the same append method is used, and its result is returned.
  return rsCall(handle, {path}, [&](RsContext& c) { return c.service.robotServiceOfflineTrackWaypointAppend(path); });
}

int rs_startup_offline_track(int handle) {
  // Startup is called with true, and its result is forwarded.
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceOfflineTrackMoveStartup(true); });
}

int rs_stop_offline_track(int handle) {
  return rsCall(handle, [](RsContext& c) {
    // Stop gives nothing to forward, so success is reported after it returns.
    c.service.robotServiceOfflineTrackMoveStop();
    return kRsOk;
  });
}

int rs_startup_excit_traj_track(int handle) {
  return rsCall(handle, [](RsContext& c) {
    // Starts the excitation trajectory service with an empty name, the none trajectory kind, 0 and
    // false. The service's result is forwarded.
    return c.service.startupOfflineExcitTrajService("", rs::Robot_Dyn_identify_traj_none, 0, false);
  });
}

bool rs_get_dynidentify_results(int handle, std::vector<int>* results) {
  // The service fills *results. The call reports true when the service returns nonzero and false
  // on zero.
  return rsCallBool(handle, {results},
                    [&](RsContext& c) { return c.service.getDynIdentifyResultsService(*results) != 0; });
}

int rs_enter_tcp2canbus_mode(int handle) {
  return rsCall(handle, [](RsContext& c) {
    // Entering the mode gives no result to check, so the call always reports kRsOk after the
    // service returns.
    c.service.robotServiceEnterTcp2CanbusMode();
    return kRsOk;
  });
}

int rs_leave_tcp2canbus_mode(int handle) {
  return rsCall(handle, [](RsContext& c) {
    // Same as entering: leaving reports kRsOk without a result from the service.
    c.service.robotServiceLeaveTcp2CanbusMode();
    return kRsOk;
  });
}

int rs_set_waypoint_to_canbus(int handle, double* joints) {
  // A null array is the method's own -1.
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceSetRobotPosData2Canbus(joints); });
}

int rs_set_waypoints_to_canbus(int handle, const double* joints, int count) {
  return rsCall(handle, [&](RsContext& c) {
    // Unlike the offline append, there is no upper bound here; only negative counts are rejected.
    if (count < 0) return kRsOutOfRange;
    if (count > 0 && joints == nullptr) return kRsNoContext;
    // The whole list is converted first, then the vector overload's result is returned directly.
    return c.service.robotServiceSetRobotPosData2Canbus(waypointsOf(c.service, joints, count));
  });
}
