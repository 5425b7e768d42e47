// ServiceInterface: power, brakes, start-up and shut-down, tool load and
// tool centre point, work mode, collision class, program state, and the
// robot's identity and status readings.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "legacy_errors.h"
#include "morv/legacy/service_interface.h"
#include "narrow.h"
#include "service_interface_impl.h"

namespace rs = morv_robot_namespace;
using quor::common_interface::RobotModeType;
using quor::common_interface::RuntimeState;
using quor::common_interface::SafetyModeType;
using quor::legacy::narrowToFloat;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::truncateClamped;
using quor::legacy::withLegacyHandler;

namespace {

// The number of joints, and also the count of values required from controller lists such as the
// force sensor readings.
constexpr int kJoints = 6;
// The highest command value rootServiceRobotControl accepts; any larger value is refused with -1.
constexpr unsigned kLastControlCommand = 15;

// Poll budgets with kModePollPause between polls: about 5 s of pauses for start-up to reach
// Running and about 10 s for shut-down to reach PowerOff, plus the time each state request takes.
constexpr int kStartupPolls = 5000;
constexpr int kShutdownPolls = 10000;
constexpr std::chrono::milliseconds kModePollPause{1};
// Seven polls 5 ms apart: robotServiceSetToolKinematicsParam pauses at most about 35 ms in total
// for the offset command to finish.
constexpr int kTcpOffsetPolls = 7;
constexpr std::chrono::milliseconds kTcpOffsetPollPause{5};

// Writes to standard output; std::endl flushes, so the text appears at once.
void say(const char* text) { std::cout << text << std::endl; }

// True when a list holds at least six values; the callers read only the first six and ignore any
// extra.
template <typename T>
bool coversJoints(const std::vector<T>& values) {
  return values.size() >= static_cast<std::size_t>(kJoints);
}

/// Polls the robot mode until it is `wanted`, sleeping between answers.
bool waitForMode(ServiceInterfaceImpl& self, RobotModeType wanted, int polls) {
  // The state interface is fetched once, and each poll asks it for the current mode again; at 5000
  // polls the worst case is 5000 requests and 5000 pauses.
  const auto state = self.robot()->getRobotState();
  for (int poll = 0; poll < polls; ++poll) {
    if (state->getRobotModeType() == wanted) return true;
    self.sleepFor(kModePollPause);
  }
  return false;
}

/// The start-up's report of the mode it ended in: a state value, or a text.
void reportStartupMode(RobotModeType mode, rs::ROBOT_SERVICE_STATE& state) {
  // Only NoController, Booting, PowerOff, Idle and Running map to a state value; the other modes
  // print a line and leave `state` as the caller passed it.
  switch (mode) {
    case RobotModeType::NoController: state = rs::ROBOT_SERVICE_NO_CONTROLLER; break;
    case RobotModeType::Disconnected: say("Robot mode is disconnected"); break;
    case RobotModeType::ConfirmSafety: say("Robot mode is ConfirmSafety"); break;
    case RobotModeType::Booting: state = rs::ROBOT_SERVICE_BOOTING; break;
    case RobotModeType::PowerOff: state = rs::ROBOT_SERVICE_POWER_OFF; break;
    case RobotModeType::PowerOn: say("Robot mode is PowerOn"); break;
    case RobotModeType::Idle: state = rs::ROBOT_SERVICE_IDLE; break;
    case RobotModeType::BrakeReleasing: say("Robot mode is BrakeReleasing"); break;
    case RobotModeType::BackDrive: say("Robot mode is BackDrive"); break;
    case RobotModeType::Running: state = rs::ROBOT_SERVICE_RUNNING; break;
    case RobotModeType::Maintaince: say("Robot mode is Maintaince"); break;
    case RobotModeType::Error: say("Robot mode is error"); break;
  }
}

/// Writes `number` in decimal into a text field of `width` bytes: cut to
/// width - 1 characters, the rest of the field zero.
void writeNumberField(char* field, std::size_t width, long long number) {
  // Example: width 4 and number 12345 give "123" and a zero byte; number 7 gives "7" and three
  // zero bytes. At most width - 1 characters are copied, so the field always ends in zero.
  const std::string text = std::to_string(number);
  const std::size_t length = std::min(text.size(), width - 1);
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), length);
}

template <std::size_t N>
void writeNumberField(char (&field)[N], long long number) {
  writeNumberField(field, N, number);
}

}  // namespace

// ---- Power, brakes, start-up and shut-down ----

int ServiceInterface::rootServiceRobotControl(const rs::RobotControlCommand cmd) {
  // The unsigned cast turns a negative command into a large value, so it is refused here along
  // with those above kLastControlCommand.
  if (static_cast<unsigned>(cmd) > kLastControlCommand) return -1;
  ServiceInterfaceImpl& self = *impl;
  switch (cmd) {
    case rs::ReleaseBrake: return robotServiceReleaseBrake();
    case rs::PowerOff: return withLegacyHandler([&] { return self.robot()->getRobotManage()->poweroff(); });
    case rs::ForceControlOff: return withLegacyHandler([&] { return self.robot()->getForceControl()->fcDisable(); });
    case rs::ForceControlOn: return withLegacyHandler([&] { return self.robot()->getForceControl()->fcEnable(); });
    // The start-up flags are only stored in the object; no request goes to the controller for
    // them.
    case rs::SetStartupFlagA: self.startupFlagA = true; break;
    case rs::ClearStartupFlagA: self.startupFlagA = false; break;
    case rs::SetStartupFlagB: self.startupFlagB = true; break;
    case rs::ClearStartupFlagB: self.startupFlagB = false; break;
    default: break;  // accepted, no effect
  }
  return 0;
}

int ServiceInterface::robotServicePowerControl(bool on) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto manage = self.robot()->getRobotManage();
    // Returns the power request's own result code.
    return on ? manage->poweron() : manage->poweroff();
  });
}

int ServiceInterface::robotServiceReleaseBrake() {
  ServiceInterfaceImpl& self = *impl;
  // Brake release is the manager's startup request; rootServiceRobotControl's ReleaseBrake command
  // comes here too.
  return withLegacyHandler([&] { return self.robot()->getRobotManage()->startup(); });
}

int ServiceInterface::rootServiceRobotStartup(const rs::ToolDynamicsParam& toolDynamics, unsigned char collisionClass,
                                              bool startupFlagA, bool startupFlagB, int startupValue,
                                              rs::ROBOT_SERVICE_STATE& state, bool /*unused*/) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto robotState = self.robot()->getRobotState();
    // Reads whose answers go unused stay: they are part of the sequence
    // the controller has always seen from a start-up.
    robotState->getRobotModeType();
    // The power-on result is not checked; only the brake release and the wait for Running decide
    // the return value.
    robotServicePowerControl(true);
    const int released = robotServiceReleaseBrake();
    robotState->getRobotModeType();
    int result = rs::ErrFailed;
    // If the release fails, the wait is skipped and the result stays ErrFailed.
    if (released == 0 && waitForMode(self, RobotModeType::Running, kStartupPolls)) result = 0;
    robotState->getRobotModeType();
    // These settings run whether or not the robot reached Running, and their results are not
    // returned. Both setters store the tool load and the collision class in the object before
    // their requests.
    robotServiceSetToolDynamicsParam(toolDynamics);
    robotServiceSetRobotCollisionClass(collisionClass);
    self.startupFlagA = startupFlagA;
    self.startupFlagB = startupFlagB;
    self.startupValue = startupValue;
    robotServiceInitGlobalMoveProfile();
    // The mode is read once more at the end, so `state` reflects the mode after the settings, not
    // the one seen by the wait.
    reportStartupMode(robotState->getRobotModeType(), state);
    return result;
  });
}

int ServiceInterface::robotServiceRobotShutdown(bool wait) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    // The program is stopped before the power-off; the stop's returned code is ignored.
    self.rpcClient->getRuntimeMachine()->stop();
    const int refused = self.robot()->getRobotManage()->poweroff();
    if (refused != 0) return refused;  // nothing to wait for
    if (!wait) return 0;
    // Waits up to kShutdownPolls. A robot that is still not PowerOff by then gives ErrFailed,
    // although the power-off was accepted.
    return waitForMode(self, RobotModeType::PowerOff, kShutdownPolls) ? 0 : static_cast<int>(rs::ErrFailed);
  });
}

// ---- Tool load and tool centre point ----

int ServiceInterface::robotServiceSetNoneToolDynamicsParam() {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    // Zero payload, zero centre of mass and six zero inertia values; the record returned by
    // robotServiceGetToolDynamicsParam is left as it was.
    return self.robot()->getRobotConfig()->setToolInertial(0.0, {0.0, 0.0, 0.0}, std::vector<double>(6, 0.0));
  });
}

int ServiceInterface::robotServiceSetToolDynamicsParam(const rs::ToolDynamicsParam& toolDynamics) {
  ServiceInterfaceImpl& self = *impl;
  // Stored before the request, so the object holds the new record even when the controller refuses
  // it.
  self.toolDynamics = toolDynamics;
  return withLegacyHandler([&] {
    // Six inertia values are taken from the record's array.
    const double* inertia = toolDynamics.toolInertia.values;
    return self.robot()->getRobotConfig()->setToolInertial(
        toolDynamics.payload, {toolDynamics.positionX, toolDynamics.positionY, toolDynamics.positionZ},
        std::vector<double>(inertia, inertia + 6));
  });
}

int ServiceInterface::robotServiceGetToolDynamicsParam(rs::ToolDynamicsParam& toolDynamics) {
  // Answers from the record stored by robotServiceSetToolDynamicsParam, with no request to the
  // controller.
  toolDynamics = impl->toolDynamics;
  return 0;
}

int ServiceInterface::robotServiceSetNoneToolKinematicsParam() {
  ServiceInterfaceImpl& self = *impl;
  // Six zeros, meaning no translation and no rotation of the tool; the stored kinematics record
  // stays unchanged.
  return withLegacyHandler([&] { return self.robot()->getRobotConfig()->setTcpOffset(std::vector<double>(6, 0.0)); });
}

int ServiceInterface::robotServiceSetToolKinematicsParam(const rs::ToolInEndDesc& toolInEnd) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    rs::Rpy rpy{};
    // The offset is sent as x, y, z followed by rx, ry, rz, so the quaternion is converted first.
    quaternionToRPY(toolInEnd.toolOrientation, rpy);
    const rs::Pos& p = toolInEnd.toolPosition;
    // The request's own result is not checked; success is judged only from the execution status
    // polled below.
    self.robot()->getRobotConfig()->setTcpOffset({p.x, p.y, p.z, rpy.rx, rpy.ry, rpy.rz});
    // Stored before the wait, so a timeout returns -1 with the object already holding the new
    // tool.
    self.toolKinematics = toolInEnd;
    // The offset applies once the controller has carried the command out.
    const auto runtime = self.rpcClient->getRuntimeMachine();
    for (int poll = 0; poll < kTcpOffsetPolls; ++poll) {
      const auto status = runtime->getExecutionStatus();
      // Both the command name and FINISHED must match; a status for any other command keeps the
      // loop polling.
      if (std::get<0>(status) == "setTcpOffset" && std::get<1>(status) == "FINISHED") return 0;
      self.sleepFor(kTcpOffsetPollPause);
    }
    return -1;
  });
}

int ServiceInterface::robotServiceGetToolKinematicsParam(rs::ToolInEndDesc& toolInEnd) {
  // Served from the record stored by robotServiceSetToolKinematicsParam.
  toolInEnd = impl->toolKinematics;
  return 0;
}

// ---- Mode, collision and program state ----

int ServiceInterface::robotServiceGetRobotWorkMode(rs::RobotWorkMode& mode) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    // Simulation enabled maps to RobotModeSimulation; anything else maps to RobotModeReal.
    mode = self.robot()->getRobotManage()->isSimulationEnabled() ? rs::RobotModeSimulation : rs::RobotModeReal;
    return 0;
  });
}

int ServiceInterface::robotServiceSetRobotWorkMode(rs::RobotWorkMode mode) {
  // Any other mode value is ignored and reported as success, with no request sent.
  if (mode != rs::RobotModeSimulation && mode != rs::RobotModeReal) return 0;
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] { return self.robot()->getRobotManage()->setSim(mode == rs::RobotModeSimulation); });
}

int ServiceInterface::robotServiceGetRobotCollisionCurrentService(int& level) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    // The level read from the controller also replaces the stored collision class.
    self.collisionClass = self.robot()->getRobotConfig()->getCollisionLevel();
    level = self.collisionClass;
    return 0;
  });
}

int ServiceInterface::robotServiceSetRobotCollisionClass(int level) {
  ServiceInterfaceImpl& self = *impl;
  // Stored before the request, so a level the controller refuses is still held in the object.
  self.collisionClass = level;
  return withLegacyHandler([&] { return self.robot()->getRobotConfig()->setCollisionLevel(level); });
}

int ServiceInterface::robotServiceCollisionRecover() {
  ServiceInterfaceImpl& self = *impl;
  // Collision recovery is the manager's unlock of a protective stop.
  return withLegacyHandler([&] { return self.robot()->getRobotManage()->setUnlockProtectiveStop(); });
}

int ServiceInterface::robotServiceGetRobotCurrentState(rs::RobotState& state) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    // Running, Retracting, Pausing and Stepping count as running; Paused and Stopping count as
    // paused; Stopped and Aborting count as stopped.
    switch (self.rpcClient->getRuntimeMachine()->getStatus()) {
      case RuntimeState::Running:
      case RuntimeState::Retracting:
      case RuntimeState::Pausing:
      case RuntimeState::Stepping: state = rs::RobotRunning; break;
      case RuntimeState::Paused:
      case RuntimeState::Stopping: state = rs::RobotPaused; break;
      case RuntimeState::Stopped:
      case RuntimeState::Aborting: state = rs::RobotStopped; break;
    }
    return 0;
  });
}

int ServiceInterface::robotServiceGetMacCommunicationStatus(bool& ok) {
  // Reported as true without asking the controller.
  ok = true;
  return 0;
}

int ServiceInterface::robotServiceGetIsRealRobotExist(bool& exists) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    // Any mode except Disconnected, including NoController and PowerOff, counts as a robot being
    // present.
    exists = self.robot()->getRobotState()->getRobotModeType() != RobotModeType::Disconnected;
    return 0;
  });
}

int ServiceInterface::robotServiceGetJoint6Rotate360EnableFlag(bool& enabled) {
  // Derived from the stored joint ranges alone: true only when joint 6's range is exactly -180 to
  // 180, as set through robotServiceSetJointRangeOfMotion.
  enabled = impl->jointRangeMin[5] == -180.0 && impl->jointRangeMax[5] == 180.0;
  return 0;
}

int ServiceInterface::robotServiceSetRobotKespPause(unsigned char /*value*/) {
  ServiceInterfaceImpl& self = *impl;
  // The argument is ignored; every call pauses the program.
  return withLegacyHandler([&] { return self.rpcClient->getRuntimeMachine()->pause(); });
}

int ServiceInterface::robotServiceSetRobotKespStop(unsigned char cmd) {
  // 0 starts the program and 1 stops it; larger values are refused with -1 before any request.
  if (cmd > 1) return -1;
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto runtime = self.rpcClient->getRuntimeMachine();
    return cmd == 0 ? runtime->start() : runtime->stop();
  });
}

// ---- Identity and status ----

int ServiceInterface::robotServiceGetRobotDevInfoService(rs::RobotDevInfo& info) {
  ServiceInterfaceImpl& self = *impl;
  // Set before the requests, so type is 0 even when the reads fail.
  info.type = 0;
  return withLegacyHandler([&] {
    const auto robot = self.robot();
    const auto config = robot->getRobotConfig();
    const auto state = robot->getRobotState();
    // Read for the older interface's sequence; the record has no place for them.
    config->getRobotType();
    config->getRobotSubType();
    const std::vector<int> firmware = state->getJointFirmwareVersions();
    const std::vector<int> hardware = state->getJointHardwareVersions();
    // The tool versions are read before the joint lists are checked; on a short list, nothing but
    // type is written.
    const int toolFirmware = state->getToolFirmwareVersion();
    const int toolHardware = state->getToolHardwareVersion();
    if (!coversJoints(firmware) || !coversJoints(hardware)) return static_cast<int>(rs::ErrResolveResponse);
    // The revision field gets the text "0"; each version is written as decimal text, cut to fit
    // its field.
    writeNumberField(info.revision, 0);
    for (int j = 0; j < kJoints; ++j) {
      writeNumberField(info.jointVersions[j].hardwareVersion, hardware[j]);
      writeNumberField(info.jointVersions[j].firmwareVersion, firmware[j]);
    }
    writeNumberField(info.toolHardwareVersion, toolHardware);
    writeNumberField(info.toolFirmwareVersion, toolFirmware);
    return 0;
  });
}

int ServiceInterface::robotServiceGetRobotJointStatus(rs::JointStatus* joints, int count) {
  // A null array is refused before any request; count is taken as the array's length.
  if (joints == nullptr) return -1;
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto state = self.robot()->getRobotState();
    const std::vector<double> currents = state->getJointCurrents();
    const std::vector<double> speeds = state->getJointSpeeds();
    const std::vector<double> positions = state->getJointPositions();
    const std::vector<double> voltages = state->getJointVoltages();
    const std::vector<double> temperatures = state->getJointTemperatures();
    const std::vector<double> targetCurrents = state->getJointTargetCurrents();
    const std::vector<double> targetSpeeds = state->getJointTargetSpeeds();
    const std::vector<double> targetPositions = state->getJointTargetPositions();
    // covered is the length of the shortest of the eight lists, so every index written exists in
    // all of them.
    std::size_t covered = currents.size();
    for (const auto* list : {&speeds, &positions, &voltages, &temperatures, &targetCurrents, &targetSpeeds,
                             &targetPositions}) {
      covered = std::min(covered, list->size());
    }
    // A count of zero or less writes nothing and returns 0.
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    for (std::size_t i = 0; i < std::min(wanted, covered); ++i) {
      rs::JointStatus& joint = joints[i];
      // Values are passed on without unit scaling: currents go through truncateClamped to int32,
      // speeds likewise, and the rest are narrowed to float.
      joint.current = truncateClamped<std::int32_t>(currents[i]);
      joint.speed = truncateClamped<std::int32_t>(speeds[i]);
      joint.position = narrowToFloat(positions[i]);
      joint.voltage = narrowToFloat(voltages[i]);
      joint.temperature = narrowToFloat(temperatures[i]);
      joint.targetCurrent = truncateClamped<std::int32_t>(targetCurrents[i]);
      joint.targetSpeed = narrowToFloat(targetSpeeds[i]);
      joint.targetPosition = narrowToFloat(targetPositions[i]);
    }
    // The covered prefix is written even when the lists are too short, and ErrResolveResponse then
    // reports it. Example: count 6 with four values per list fills joints 0 to 3.
    return wanted > covered ? static_cast<int>(rs::ErrResolveResponse) : 0;
  });
}

int ServiceInterface::robotServiceGetRobotDiagnosisInfo(rs::RobotDiagnosis& diagnosis) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto state = self.robot()->getRobotState();
    diagnosis.robotCurrent = narrowToFloat(state->getRobotCurrent());
    diagnosis.robotVoltage = narrowToFloat(state->getRobotVoltage());
    // The temperature goes through truncateClamped to fit the int8 field of the record.
    diagnosis.controlBoxTemperature = truncateClamped<std::int8_t>(state->getControlBoxTemperature());
    const SafetyModeType safety = state->getSafetyModeType();
    diagnosis.robotEmergencyStop = safety == SafetyModeType::RobotEmergencyStop;
    diagnosis.systemEmergencyStop = safety == SafetyModeType::SystemEmergencyStop;
    diagnosis.powerOn = state->isPowerOn();
    const RobotModeType mode = state->getRobotModeType();
    // Active means BackDrive or Running; every other mode, Idle included, gives false.
    diagnosis.robotActive = mode == RobotModeType::BackDrive || mode == RobotModeType::Running;
    return 0;
  });
}

int ServiceInterface::robotServiceGetJointAngleInfo(rs::JointParam& joints) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const std::vector<double> positions = self.robot()->getRobotState()->getJointPositions();
    // Fewer than six positions leave the record untouched; extra positions are ignored.
    if (!coversJoints(positions)) return static_cast<int>(rs::ErrResolveResponse);
    std::copy_n(positions.begin(), kJoints, joints.jointPos);
    return 0;
  });
}

int ServiceInterface::robotServiceGetCurrentWaypointInfo(rs::wayPoint_S& waypoint) {
  rs::JointParam joints{};
  // Any failure of the angle read, whatever its code, becomes ErrInternalVariable after a line on
  // standard output.
  if (robotServiceGetJointAngleInfo(joints) != 0) {
    say("get joint angle error!");
    return rs::ErrInternalVariable;
  }
  // The pose is computed by forward kinematics from the six joint angles just read.
  return robotServiceRobotFk(joints.jointPos, kJoints, waypoint);
}

int ServiceInterface::robotServerGetToolForceSensorData(rs::ForceSensorData& data) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const std::vector<double> values = self.robot()->getRobotState()->getTcpForceSensors();
    // Six sensor values are required; kJoints serves here only as that count.
    if (!coversJoints(values)) return static_cast<int>(rs::ErrResolveResponse);
    std::copy_n(values.begin(), kJoints, data.values);
    return 0;
  });
}

// ---- Joint limits ----

int ServiceInterface::robotServiceSetJointRangeOfMotion(const rs::JointRangeOfMotion& range) {
  // Stored in the object only, with no request to the controller;
  // robotServiceGetJoint6Rotate360EnableFlag reads these values.
  for (int i = 0; i < kJoints; ++i) {
    impl->jointRangeMin[i] = range.rangeValues[i].minValue;
    impl->jointRangeMax[i] = range.rangeValues[i].maxValue;
  }
  return 0;
}

int ServiceInterface::robotServiceGetJointRangeOfMotion(rs::JointRangeOfMotion& range) {
  // Returns the stored ranges, not the controller's limits, which
  // robotServiceGetJointPositionLimit reads.
  for (int i = 0; i < kJoints; ++i) {
    range.rangeValues[i].minValue = impl->jointRangeMin[i];
    range.rangeValues[i].maxValue = impl->jointRangeMax[i];
  }
  return 0;
}

int ServiceInterface::robotServiceGetJointPositionLimit(rs::JointRangeOfMotion& range) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto config = self.robot()->getRobotConfig();
    const std::vector<double> lower = config->getJointMinPositions();
    const std::vector<double> upper = config->getJointMaxPositions();
    // Both lists must hold six values, or the range is left untouched; the stored ranges are not
    // updated from these limits.
    if (!coversJoints(lower) || !coversJoints(upper)) return static_cast<int>(rs::ErrResolveResponse);
    for (int i = 0; i < kJoints; ++i) {
      range.rangeValues[i].minValue = lower[i];
      range.rangeValues[i].maxValue = upper[i];
    }
    return 0;
  });
}
