// rs_ functions: parameters the library keeps for older programs.
#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

// Each setter and getter here dereferences its pointer only inside the lambda and returns the
// service's result.
int rs_set_robot_recognition_param(int handle, const rs::RobotRecongnitionParam* param) {
  return rsCall(handle, {param}, [&](RsContext& c) { return c.service.robotServiceSetRobotRecognitionParam(*param); });
}

int rs_get_robot_recognition_param(int handle, int unused, rs::RobotRecongnitionParam* param) {
  // The unused argument is passed to the getter unchanged, ahead of the output structure.
  return rsCall(handle, {param},
                [&](RsContext& c) { return c.service.robotServiceGetRobotRecognitionParam(unused, *param); });
}

int rs_set_robot_safety_config(int handle, const rs::RobotSafetyConfig* config) {
  // The service receives the caller's structure by reference, and its result is returned as-is.
  return rsCall(handle, {config}, [&](RsContext& c) { return c.service.robotServiceSetRobotSafetyConfig(*config); });
}

int rs_set_robot_base_parameters(int handle, const rs::RobotBaseParameters* params) {
  // The base parameters are written as given, with no checks made here.
  return rsCall(handle, {params}, [&](RsContext& c) { return c.service.robotServiceSetRobotBaseParameters(*params); });
}

int rs_get_robot_base_parameters(int handle, rs::RobotBaseParameters* params) {
  // The service fills *params in place, and its result is returned.
  return rsCall(handle, {params}, [&](RsContext& c) { return c.service.robotServiceGetRobotBaseParameters(*params); });
}

int rs_set_robot_joints_parameter(int handle, const rs::RobotJointsParameter* params) {
  // The joints parameter is forwarded as given, with no checks made here.
  return rsCall(handle, {params}, [&](RsContext& c) { return c.service.robotServiceSetRobotJointsParameter(*params); });
}

int rs_get_robot_joints_parameter(int handle, rs::RobotJointsParameter* params) {
  return rsCall(handle, {params}, [&](RsContext& c) { return c.service.robotServiceGetRobotJointsParameter(*params); });
}

int rs_set_regulate_speed_param(int handle, const rs::RegulateSpeedModeParamConfig_t* param) {
  // The service's result is returned.
  return rsCall(handle, {param}, [&](RsContext& c) { return c.service.robotServiceSetRegulateSpeedModeParam(*param); });
}

int rs_get_regulate_speed_param(int handle, rs::RegulateSpeedModeParamConfig_t* param) {
  return rsCall(handle, {param}, [&](RsContext& c) { return c.service.robotServiceGetRegulateSpeedModeParam(*param); });
}

int rs_enable_regulate_speed_mode(int handle, bool enable) {
  // The flag is forwarded, and the service's result is returned.
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceEnableRegulateSpeedMode(enable); });
}
