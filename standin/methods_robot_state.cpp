#include <string>
#include <utility>
#include <vector>

#include "catalog.h"
#include "robot_handlers.h"
#include "robot_power.h"

namespace morv_standin {
namespace {

constexpr int kJoints = 6;

json perJoint(const json& value) { return json(std::vector<json>(kJoints, value)); }
json zeros(int count) { return json(std::vector<double>(static_cast<std::size_t>(count), 0.0)); }

json jointIds(const RobotModel& r) {
  json ids = json::array();
  for (int i = 1; i <= kJoints; ++i) ids.push_back(r.name + "-J" + std::to_string(i));
  return ids;
}

using Reading = json (*)(const RobotModel&);

// Every query in its declared order, answered from the model.
const std::pair<const char*, Reading> kQueries[] = {
    // Modes and flags
    {"getRobotModeType", [](const RobotModel& r) { return json(r.robot_mode); }},
    {"getSafetyModeType", [](const RobotModel& r) { return json(r.safety_mode); }},
    {"isPowerOn", [](const RobotModel& r) { return json(isPowered(r)); }},
    {"isSteady", [](const RobotModel&) { return json(true); }},  // moves jump: never moving
    {"isCollisionOccurred", [](const RobotModel& r) { return json(r.collision_occurred); }},
    {"isWithinSafetyLimits", [](const RobotModel& r) { return json(r.safety_mode != "Violation"); }},
    // Cartesian state
    {"getTcpPose", [](const RobotModel& r) { return json(r.tcp_pose); }},
    {"getTargetTcpPose", [](const RobotModel& r) { return json(r.tcp_pose); }},
    {"getToolPose", [](const RobotModel& r) { return json(r.tcp_pose); }},
    {"getTcpSpeed", [](const RobotModel&) { return zeros(6); }},
    {"getTcpForce", [](const RobotModel&) { return zeros(6); }},
    {"getElbowPosistion", [](const RobotModel&) { return zeros(3); }},
    {"getElbowVelocity", [](const RobotModel&) { return zeros(3); }},
    {"getBaseForce", [](const RobotModel&) { return zeros(6); }},
    {"getTcpTargetPose", [](const RobotModel& r) { return json(r.tcp_pose); }},
    {"getTcpTargetSpeed", [](const RobotModel&) { return zeros(6); }},
    {"getTcpTargetForce", [](const RobotModel&) { return zeros(6); }},
    // Joint state and sensor readings
    {"getJointState", [](const RobotModel& r) { return perJoint(jointState(r)); }},
    {"getJointServoMode", [](const RobotModel& r) { return perJoint(jointServoMode(r)); }},
    {"getJointPositions", [](const RobotModel& r) { return json(r.joint_positions); }},
    {"getJointSpeeds", [](const RobotModel&) { return zeros(kJoints); }},
    {"getJointAccelerations", [](const RobotModel&) { return zeros(kJoints); }},
    {"getJointTorqueSensors", [](const RobotModel&) { return zeros(kJoints); }},
    {"getBaseForceSensor", [](const RobotModel&) { return zeros(6); }},
    {"getTcpForceSensors", [](const RobotModel&) { return zeros(6); }},
    {"getJointCurrents", [](const RobotModel& r) { return perJoint(isRunning(r) ? 0.4 : 0.0); }},
    {"getJointVoltages", [](const RobotModel& r) { return perJoint(isPowered(r) ? 48.0 : 0.0); }},
    {"getJointTemperatures", [](const RobotModel&) { return perJoint(32.5); }},
    // Hardware identity and versions
    {"getJointUniqueIds", [](const RobotModel& r) { return jointIds(r); }},
    {"getJointFirmwareVersions", [](const RobotModel&) { return perJoint(1003000); }},
    {"getJointHardwareVersions", [](const RobotModel&) { return perJoint(2); }},
    {"getMasterBoardUniqueId", [](const RobotModel& r) { return json(r.name + "-MB"); }},
    {"getMasterBoardFirmwareVersion", [](const RobotModel&) { return json(2001000); }},
    {"getMasterBoardHardwareVersion", [](const RobotModel&) { return json(3); }},
    {"getSlaveBoardUniqueId", [](const RobotModel& r) { return json(r.name + "-SB"); }},
    {"getSlaveBoardFirmwareVersion", [](const RobotModel&) { return json(2001000); }},
    {"getSlaveBoardHardwareVersion", [](const RobotModel&) { return json(3); }},
    {"getToolUniqueId", [](const RobotModel& r) { return json(r.name + "-TL"); }},
    {"getToolFirmwareVersion", [](const RobotModel&) { return json(1002000); }},
    {"getToolHardwareVersion", [](const RobotModel&) { return json(1); }},
    {"getPedestalUniqueId", [](const RobotModel& r) { return json(r.name + "-PD"); }},
    {"getPedestalFirmwareVersion", [](const RobotModel&) { return json(1001000); }},
    {"getPedestalHardwareVersion", [](const RobotModel&) { return json(1); }},
    // Joint targets: moves jump, so targets are the readings
    {"getJointTargetPositions", [](const RobotModel& r) { return json(r.joint_positions); }},
    {"getJointTargetSpeeds", [](const RobotModel&) { return zeros(kJoints); }},
    {"getJointTargetAccelerations", [](const RobotModel&) { return zeros(kJoints); }},
    {"getJointTargetTorques", [](const RobotModel&) { return zeros(kJoints); }},
    {"getJointTargetCurrents", [](const RobotModel& r) { return perJoint(isRunning(r) ? 0.4 : 0.0); }},
    // Control box and supply
    {"getControlBoxTemperature", [](const RobotModel&) { return json(38.5); }},
    {"getControlBoxHumidity", [](const RobotModel&) { return json(35.0); }},
    {"getMainVoltage", [](const RobotModel&) { return json(230.0); }},
    {"getMainCurrent", [](const RobotModel& r) { return json(isPowered(r) ? 1.6 : 0.3); }},
    {"getRobotVoltage", [](const RobotModel& r) { return json(isPowered(r) ? 48.0 : 0.0); }},
    {"getRobotCurrent", [](const RobotModel& r) { return json(isRunning(r) ? 2.4 : isPowered(r) ? 1.0 : 0.0); }},
};

}  // namespace

void addRobotStateMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  for (const auto& query : kQueries) {
    const Reading read = query.second;
    addRobotMethod(service, robot, "RobotState", query.first,
                   [read](RobotModel& r, const json&) { return MethodResult(read(r)); });
  }
}

}  // namespace morv_standin
