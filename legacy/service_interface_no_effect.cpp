// ServiceInterface members of the older interface that have no effect here:
// nothing is sent and nothing changes; arguments are ignored.
#include "morv/legacy/service_interface.h"

namespace rs = morv_robot_namespace;

namespace {
// Returned by the members that accept a call and ignore it; 0 reads as success to a caller, though
// no request reaches the controller.
constexpr int kNothingToDo = 0;
}  // namespace

// The argument is ignored; nothing is cleared on the robot, yet the call reports 0.
int ServiceInterface::robotServiceClearReducedModeError(unsigned char) { return kNothingToDo; }
int ServiceInterface::robotServiceClearSystemEmergencyStop(unsigned char) { return kNothingToDo; }
// The output string is left as the caller passed it; no device name is filled in.
int ServiceInterface::robotServiceGetRobotEthernetDeviceName(std::string&) { return kNothingToDo; }
int ServiceInterface::robotServiceRobotSafetyguardResetSucc(unsigned char) { return kNothingToDo; }
// The three push switches return 0 for either flag; they neither start nor stop any real-time
// delivery, so registered callbacks go on as before.
int ServiceInterface::robotServiceSetRealTimeEndSpeedPush(bool) { return kNothingToDo; }
int ServiceInterface::robotServiceSetRealTimeJointStatusPush(bool) { return kNothingToDo; }
int ServiceInterface::robotServiceSetRealTimeRoadPointPush(bool) { return kNothingToDo; }
// No limit is stored or sent, whatever its value, negative or zero included.
int ServiceInterface::robotServiceSetRobotMaxACC(int) { return kNothingToDo; }
// Neither the pointer nor the length is read, so a null pointer or any length is accepted.
int ServiceInterface::robotServiceSetRobotKespError(unsigned char* const, int) { return kNothingToDo; }
// Project start and stop both return 0 without any effect on a running program.
int ServiceInterface::robotServiceSetRobotProjectStartup() { return kNothingToDo; }
int ServiceInterface::robotServiceSetRobotProjectStop() { return kNothingToDo; }
// The value, the pointer and its length are all ignored; a null pointer is accepted.
int ServiceInterface::robotSetReducePara(double, const double* const, int) { return kNothingToDo; }
// Entering and leaving the reduced mode always return false: the mode is never switched here.
bool ServiceInterface::robotServiceEnterRobotReduceMode() { return false; }
bool ServiceInterface::robotServiceExitRobotReduceMode() { return false; }
// From here on the members return kLegacyNotImplemented instead of 0, so a caller can tell that
// the request was not served; their output arguments are not written.
int ServiceInterface::HandlePosesFromFile(const char*, const double*, rs::ToolInEndDesc&,
                                          std::vector<rs::wayPoint_S>&) {
  return rs::kLegacyNotImplemented;
}
// No file is opened and the waypoint output keeps what the caller put in it.
int ServiceInterface::tovaskRoadPointHandle(const char*, const double*, rs::ToolInEndDesc&, rs::wayPoint_S&) {
  return rs::kLegacyNotImplemented;
}
// No track is moved and no motion request is sent.
int ServiceInterface::moveCacheTrack() { return rs::kLegacyNotImplemented; }
int ServiceInterface::moveTovaskTrack() { return rs::kLegacyNotImplemented; }
// No file is parsed; the output list keeps its size and contents.
int ServiceInterface::parseFileAsRoadpointCollection(const char*, rs::POSITION_ORIENTATION_TYPE, const double*,
                                                     const rs::ToolInEndDesc&, std::vector<rs::wayPoint_S>&) {
  return rs::kLegacyNotImplemented;
}
// The pose list is not read, whatever its length, and the output list is untouched.
int ServiceInterface::parsePoseListeAsRoadpointCollection(const double*, const rs::ToolInEndDesc&,
                                                          const std::vector<rs::PositionAndQuaternion>&,
                                                          std::vector<rs::wayPoint_S>&) {
  return rs::kLegacyNotImplemented;
}
int ServiceInterface::parseRoadPointFileAndCacheResult(const char*, const double*, rs::ToolInEndDesc&,
                                                       rs::wayPoint_S&) {
  return rs::kLegacyNotImplemented;
}
// Force control is neither switched on nor off for either flag.
int ServiceInterface::robotServicEnableForceControlModeService(bool) { return rs::kLegacyNotImplemented; }
// No object is queued; position, orientation and the number are ignored.
int ServiceInterface::robotServiceAppendObject2ConveyorTrackQueue(const rs::Pos&, const rs::Ori&, unsigned int) {
  return rs::kLegacyNotImplemented;
}
int ServiceInterface::robotServiceEnableConveyorTrack() { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceEnableForceControlPlan(bool) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceForceControlCalibrationZero() { return rs::kLegacyNotImplemented; }
// The encoder value stays what the caller had in it; callers must check the code before reading
// it.
int ServiceInterface::robotServiceGetConveyorEncoderVal(int&) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceGetForceControlModeAdmittancePatam(rs::AdmittancePatam_t&) {
  return rs::kLegacyNotImplemented;
}
int ServiceInterface::robotServiceGetForceControlModeExploreForceParam(double&, double&) {
  return rs::kLegacyNotImplemented;
}
int ServiceInterface::robotServiceGetKespSafetyStatus(rs::KespSafetyStatus&) { return rs::kLegacyNotImplemented; }
// The buffer behind the pointer is not written; a null pointer is accepted.
int ServiceInterface::robotServiceGetRealtimeForceData(double* const) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceGetRobotGravityComponent(rs::RobotGravityComponent&) {
  return rs::kLegacyNotImplemented;
}
// The safety configuration record is left unchanged.
int ServiceInterface::robotServiceGetRobotSafetyConfig(rs::RobotSafetyConfig&) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceJointPosRecover(bool) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceJointSaveDataFlash(int) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceRefreshRobotArmParamter() { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetConveyorDir(int) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetConveyorEncoderReset() { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetConveyorStartup() { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetConveyorStop() { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetConveyorTrackDownstream(double) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetConveyorVelc(double) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetEnableForceTeachWhenProjectIsRunning(bool) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetEncoderValPerMeter(const unsigned int&) { return rs::kLegacyNotImplemented; }
// The force-control setters ignore their arrays entirely, so null pointers are accepted.
int ServiceInterface::robotServiceSetForceControlDamp(double* const) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetForceControlMass(double* const) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetForceControlModeAdmittancePatam(const rs::AdmittancePatam_t&) {
  return rs::kLegacyNotImplemented;
}
int ServiceInterface::robotServiceSetForceControlModeExploreForceParam(double, double) {
  return rs::kLegacyNotImplemented;
}
int ServiceInterface::robotServiceSetForceControlStiffness(double* const) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetForceDeviation(double* const) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetForceMaxValue(double* const) { return rs::kLegacyNotImplemented; }
// The joint-parameter setters ignore both the joint index and the value; no range is checked, so
// any index returns the same code.
int ServiceInterface::robotServiceSetJointParam_CurrentID(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_CurrentII(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_CurrentIP(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_PosD(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_PosDS(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_PosI(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_PosP(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_SpeedD(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_SpeedDS(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_SpeedI(int, unsigned short) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetJointParam_SpeedP(int, unsigned short) { return rs::kLegacyNotImplemented; }
// No motion to an origin pose is started.
int ServiceInterface::robotServiceSetRobotAtOriginPose() { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetRobotCameraCalib(const rs::ToolInEndDesc&) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetRobotConveyorSystemDelay(double) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetRobotConveyorTrackMaxAcc(double) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetRobotConveyorTrackMaxVelc(double) { return rs::kLegacyNotImplemented; }
// The offset record is taken by non-const reference but is not changed.
int ServiceInterface::robotServiceSetRobotJointOffset(rs::RobotJointOffset&) { return rs::kLegacyNotImplemented; }
// No tool is stored here; the tool kept in the move profile (moveTool) is not changed by this
// call.
int ServiceInterface::robotServiceSetRobotTool(const rs::ToolInEndDesc&) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetStartWindowDownstream(double) { return rs::kLegacyNotImplemented; }
int ServiceInterface::robotServiceSetStartWindowUpstream(double) { return rs::kLegacyNotImplemented; }
// The weave parameters are ignored; no weaving is set for later moves.
int ServiceInterface::robotServiceSetWeaveMoveParameters(const rs::WeaveMove&) { return rs::kLegacyNotImplemented; }

extern "C" {
// These C-linkage printers print nothing and never read the pointer, so null is accepted.
void print_waypoint(const rs::wayPoint_S*) {}
void print_plan(const rs::MoveProfile_t*) {}
void print_tool_dynamics(const rs::ToolDynamicsParam*) {}
void print_move_relative_offset(const rs::MoveRelative*) {}
}
