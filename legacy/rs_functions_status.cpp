// rs_ functions: tool, robot control and status.
#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
using quor::legacy::rsCallBool;
namespace rs = morv_robot_namespace;

int rs_set_tool_kinematics_param(int handle, const rs::ToolInEndDesc* tool) {
  // The service's result is returned.
  return rsCall(handle, {tool}, [&](RsContext& c) { return c.service.robotServiceSetToolKinematicsParam(*tool); });
}

int rs_set_tool_end_param(int handle, const rs::ToolInEndDesc* tool) {
  // Delegates to the kinematics setter, so both names behave and report alike.
  return rs_set_tool_kinematics_param(handle, tool);
}

int rs_set_none_tool_kinematics_param(int handle) {
  // Clears the tool kinematics, and the service's result is forwarded.
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceSetNoneToolKinematicsParam(); });
}

int rs_get_tool_kinematics_param(int handle, rs::ToolInEndDesc* tool) {
  // The service fills *tool, and the call always reports kRsOk.
  return rsCall(handle, {tool}, [&](RsContext& c) {
    c.service.robotServiceGetToolKinematicsParam(*tool);
    return kRsOk;
  });
}

int rs_set_tool_dynamics_param(int handle, const rs::ToolDynamicsParam* tool) {
  // The dynamics setter forwards the service's result, like the kinematics one.
  return rsCall(handle, {tool}, [&](RsContext& c) { return c.service.robotServiceSetToolDynamicsParam(*tool); });
}

int rs_set_none_tool_dynamics_param(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceSetNoneToolDynamicsParam(); });
}

int rs_get_tool_dynamics_param(int handle, rs::ToolDynamicsParam* tool) {
  // As with kinematics, the getter's own outcome is not read, and kRsOk is returned.
  return rsCall(handle, {tool}, [&](RsContext& c) {
    c.service.robotServiceGetToolDynamicsParam(*tool);
    return kRsOk;
  });
}

int rs_robot_startup(int handle, const rs::ToolDynamicsParam* tool, unsigned char collisionClass, bool startupFlagA,
                     bool startupFlagB, int startupValue, rs::ROBOT_SERVICE_STATE* state) {
  // Both the tool and the state pointer are handed to rsCall with the lambda. The service reads
  // *tool and writes *state.
  return rsCall(handle, {tool, state}, [&](RsContext& c) {
    // The trailing true is passed on every call, and the startup result is returned.
    return c.service.rootServiceRobotStartup(*tool, collisionClass, startupFlagA, startupFlagB, startupValue, *state,
                                             true);
  });
}

int rs_robot_shutdown(int handle) {
  // Shutdown is called with true, and its result is forwarded.
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceRobotShutdown(true); });
}

int rs_robot_control(int handle, int command) {
  return rsCall(handle, [&](RsContext& c) {
    // The integer is cast to the command enumeration without a range check.
    return c.service.rootServiceRobotControl(static_cast<rs::RobotControlCommand>(command));
  });
}

int rs_collision_recover(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceCollisionRecover(); });
}

int rs_get_robot_state(int handle, rs::RobotState* state) {
  return rsCall(handle, {state}, [&](RsContext& c) { return c.service.robotServiceGetRobotCurrentState(*state); });
}

int rs_set_work_mode(int handle, int mode) {
  return rsCall(handle, [&](RsContext& c) {
    // The mode is cast to the enumeration unchecked, and the service's result is returned.
    return c.service.robotServiceSetRobotWorkMode(static_cast<rs::RobotWorkMode>(mode));
  });
}

int rs_get_work_mode(int handle, rs::RobotWorkMode* mode) {
  return rsCall(handle, {mode}, [&](RsContext& c) { return c.service.robotServiceGetRobotWorkMode(*mode); });
}

int rs_set_collision_class(int handle, int collisionClass) {
  // The class is passed as an int exactly as given.
  return rsCall(handle,
                [&](RsContext& c) { return c.service.robotServiceSetRobotCollisionClass(collisionClass); });
}

int rs_set_collision_class2(int handle, int collisionClass, int second) {
  return rsCall(handle, [&](RsContext& c) {
    // In unsigned arithmetic: shifting a negative int is undefined.
    const unsigned combined = static_cast<unsigned>(collisionClass) | (static_cast<unsigned>(second) << 5);
    // The combined bits go through the same single-class setter.
    return c.service.robotServiceSetRobotCollisionClass(static_cast<int>(combined));
  });
}

int rs_get_collision_class(int handle, int* collisionClass) {
  return rsCall(handle, {collisionClass},
                [&](RsContext& c) { return c.service.robotServiceGetRobotCollisionCurrentService(*collisionClass); });
}

int rs_get_device_info(int handle, rs::RobotDevInfo* info) {
  return rsCall(handle, {info}, [&](RsContext& c) { return c.service.robotServiceGetRobotDevInfoService(*info); });
}

int rs_is_have_real_robot(int handle, bool* exists) {
  return rsCall(handle, {exists}, [&](RsContext& c) { return c.service.robotServiceGetIsRealRobotExist(*exists); });
}

int rs_get_joint_status(int handle, rs::JointStatus* joints) {
  // A null array is the method's own -1.
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceGetRobotJointStatus(joints, 6); });
}

int rs_get_current_waypoint(int handle, rs::wayPoint_S* waypoint) {
  return rsCall(handle, {waypoint},
                [&](RsContext& c) { return c.service.robotServiceGetCurrentWaypointInfo(*waypoint); });
}

int rs_get_diagnosis_info(int handle, rs::RobotDiagnosis* diagnosis) {
  return rsCall(handle, {diagnosis},
                [&](RsContext& c) { return c.service.robotServiceGetRobotDiagnosisInfo(*diagnosis); });
}

int rs_get_robot_end_speed(int handle, float* speed) {
  return rsCall(handle, {speed}, [&](RsContext& c) {
    rs::RobotDiagnosis diagnosis{};  // the controller reports no end speed: it stays 0.0
    // The service's result decides whether the speed is copied.
    const int result = c.service.robotServiceGetRobotDiagnosisInfo(diagnosis);
    // *speed is written only on success. On failure the caller's value is left as it was, and the
    // error code is returned.
    if (result == rs::ErrSuccess) *speed = diagnosis.endSpeed;
    return result;
  });
}

bool rs_project_startup(int handle) {
  // Writes 0 to the stop method. The call reports true when the service returns nonzero.
  return rsCallBool(handle, [](RsContext& c) { return c.service.robotServiceSetRobotKespStop(0) != 0; });
}

bool rs_project_stop(int handle) {
  // Writes 1, the same value the client stop call uses, and maps nonzero to true.
  return rsCallBool(handle, [](RsContext& c) { return c.service.robotServiceSetRobotKespStop(1) != 0; });
}

int rs_set_client_status_pause(int handle) {
  // Pause is requested with 1, and its result is returned.
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceSetRobotKespPause(1); });
}

int rs_set_client_status_continue(int handle) {
  // Resumes: the pause method ignores its argument and would pause again.
  return rsCall(handle, [](RsContext& c) { return c.service.rootServiceRobotMoveControl(rs::MoveContinue); });
}

int rs_set_client_status_stop(int handle) {
  // Stop writes 1 to the stop method.
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceSetRobotKespStop(1); });
}

int rs_set_client_status_run(int handle) {
  // Run writes 2 to the same stop method.
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceSetRobotKespStop(2); });
}

int rs_set_robot_kesp_stop(int handle, unsigned char command) {
  // The caller's command byte is passed through as-is.
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceSetRobotKespStop(command); });
}

int rs_get_socket_status(int handle, bool* connected) {
  return rsCall(handle, {connected}, [&](RsContext&) {
    *connected = true;
    return kRsOk;
  });
}

int rs_is_online_mode(int handle, bool* online) {
  // The service fills *online, and its result is returned.
  return rsCall(handle, {online}, [&](RsContext& c) { return c.service.robotServiceIsOnlineMode(*online); });
}

int rs_is_online_master_mode(int handle, bool* master) {
  // The service fills *master, and its result is returned.
  return rsCall(handle, {master}, [&](RsContext& c) { return c.service.robotServiceIsOnlineMasterMode(*master); });
}
