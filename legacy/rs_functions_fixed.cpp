// rs_ functions kept for older programs that have no effect: a fixed result
// for a known handle.
#include "morv/legacy/rs_api.h"
#include "morv/legacy/rs_error.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
using quor::legacy::rsCallBool;
namespace rs = morv_robot_namespace;

namespace {

// Goes through rsCall only to check the handle. A known handle gives `result`, an unknown one
// gives 1002, and no service call is made. The body cannot throw, so the exception mapping is
// never reached.
int fixedResult(int handle, int result) {
  return rsCall(handle, [result](RsContext&) { return result; });
}

// Same as fixedResult but with the legacy not-implemented code. Every argument besides the handle
// is ignored, so output pointers are neither checked nor written.
int notImplemented(int handle) { return fixedResult(handle, rs::kLegacyNotImplemented); }

}  // namespace

// The push switches are reported as success for a known handle. The flag is never read.
int rs_enable_push_realtime_end_speed(int handle, bool) { return fixedResult(handle, kRsOk); }
int rs_enable_push_realtime_joint_status(int handle, bool) { return fixedResult(handle, kRsOk); }
int rs_enable_push_realtime_roadpoint(int handle, bool) { return fixedResult(handle, kRsOk); }
// None of the parameters after the handle is read, so a null array or any count is accepted.
int rs_set_reduce_para(int handle, double, const double*, int) { return fixedResult(handle, kRsOk); }

bool rs_enter_reduce_mode(int handle) {
  // In rsCallBool, true means failure. A known handle therefore gives false (success), and an
  // unknown handle gives true.
  return rsCallBool(handle, [](RsContext&) { return false; });
}
bool rs_exit_reduce_mode(int handle) {
  return rsCallBool(handle, [](RsContext&) { return false; });
}

// Each of the functions from here on returns the not-implemented code for a known handle and 1002
// for an unknown one. Their pointers are never dereferenced.
int rs_enable_force_control_mode(int handle, bool) { return notImplemented(handle); }
int rs_get_force_control_mode_explore_force_param(int handle, double*, double*) { return notImplemented(handle); }
int rs_get_gravity_component(int handle, double*) { return notImplemented(handle); }
int rs_get_realtime_force_data(int handle, double*) { return notImplemented(handle); }
int rs_get_robot_refresh_robot_arm_paramter(int handle) { return notImplemented(handle); }
int rs_get_robot_safety_config(int handle, rs::RobotSafetyConfig*) { return notImplemented(handle); }
int rs_get_robot_safety_status(int handle, void*) { return notImplemented(handle); }
int rs_move_cached_track(int handle) { return notImplemented(handle); }
int rs_parse_file_as_roadpoint_collection(int handle, const char*, int, const double*, const rs::ToolInEndDesc*) {
  return notImplemented(handle);
}
int rs_parse_roadpoint_file_and_cache_result(int handle, const char*, const double*, const rs::ToolInEndDesc*,
                                             rs::wayPoint_S*) {
  return notImplemented(handle);
}
int rs_set_force_control_mode_explore_force_param(int handle, double, double) { return notImplemented(handle); }
