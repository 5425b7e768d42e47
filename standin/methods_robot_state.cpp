/*
 * Answers every RobotState query of one robot from a fixed table of name and reading-function
 * pairs, registered in one loop through addRobotMethod. Each reading gets the model and never
 * looks at the request params. Poses, joint positions and the mode strings follow the model.
 * isSteady is true when runningMotionId reports -1 at the current motion clock time. Currents and
 * voltages depend on isRunning and isPowered. Speeds, forces and accelerations are zeros, and the
 * identity, version, temperature and supply figures are constants.
 */
#include <string>
#include <utility>
#include <vector>

#include "catalog.h"
#include "motion_model.h"
#include "robot_handlers.h"
#include "robot_power.h"

namespace morv_standin {
namespace {

// Per-joint answers always have six entries, whatever length joint_positions has.
constexpr int kJoints = 6;

// Repeats one value once per joint; perJoint(32.5) gives six entries of 32.5.
json perJoint(const json& value) { return json(std::vector<json>(kJoints, value)); }
// A list of `count` zeros; zeros(3) gives [0, 0, 0] for the elbow readings.
json zeros(int count) { return json(std::vector<double>(static_cast<std::size_t>(count), 0.0)); }

// IDs are the robot name followed by "-J1" through "-J6"; a robot named "arm" gives "arm-J1" …
// "arm-J6".
json jointIds(const RobotModel& r) {
  json ids = json::array();
  for (int i = 1; i <= kJoints; ++i) ids.push_back(r.name + "-J" + std::to_string(i));
  return ids;
}

using Reading = json (*)(RobotModel&);

// Every query in its declared order, answered from the model.
const std::pair<const char*, Reading> kQueries[] = {
    // Modes and flags
    {"getRobotModeType", [](RobotModel& r) { return json(r.robot_mode); }},
    {"getSafetyModeType", [](RobotModel& r) { return json(r.safety_mode); }},
    {"isPowerOn", [](RobotModel& r) { return json(isPowered(r)); }},
    {"isSteady", [](RobotModel& r) { return json(runningMotionId(r, MotionClock::now()) == -1); }},
    {"isCollisionOccurred", [](RobotModel& r) { return json(r.collision_occurred); }},
    {"isWithinSafetyLimits", [](RobotModel& r) { return json(r.safety_mode != "Violation"); }},
    // Cartesian state
    {"getTcpPose", [](RobotModel& r) { return json(r.tcpPose()); }},
    {"getTargetTcpPose", [](RobotModel& r) { return json(r.tcpPose()); }},
    {"getToolPose", [](RobotModel& r) { return json(r.tcpPose()); }},
    {"getTcpSpeed", [](RobotModel&) { return zeros(6); }},
    {"getTcpForce", [](RobotModel&) { return zeros(6); }},
    {"getElbowPosistion", [](RobotModel&) { return zeros(3); }},
    {"getElbowVelocity", [](RobotModel&) { return zeros(3); }},
    {"getBaseForce", [](RobotModel&) { return zeros(6); }},
    {"getTcpTargetPose", [](RobotModel& r) { return json(r.tcpPose()); }},
    {"getTcpTargetSpeed", [](RobotModel&) { return zeros(6); }},
    {"getTcpTargetForce", [](RobotModel&) { return zeros(6); }},
    // Joint state and sensor readings
    {"getJointState", [](RobotModel& r) { return perJoint(jointState(r)); }},
    {"getJointServoMode", [](RobotModel& r) { return perJoint(jointServoMode(r)); }},
    {"getJointPositions", [](RobotModel& r) { return json(r.joint_positions); }},
    {"getJointSpeeds", [](RobotModel&) { return zeros(kJoints); }},
    {"getJointAccelerations", [](RobotModel&) { return zeros(kJoints); }},
    {"getJointTorqueSensors", [](RobotModel&) { return zeros(kJoints); }},
    {"getBaseForceSensor", [](RobotModel&) { return zeros(6); }},
    {"getTcpForceSensors", [](RobotModel&) { return zeros(6); }},
    {"getJointCurrents", [](RobotModel& r) { return perJoint(isRunning(r) ? 0.4 : 0.0); }},
    {"getJointVoltages", [](RobotModel& r) { return perJoint(isPowered(r) ? 48.0 : 0.0); }},
    {"getJointTemperatures", [](RobotModel&) { return perJoint(32.5); }},
    // Hardware identity and versions
    {"getJointUniqueIds", [](RobotModel& r) { return jointIds(r); }},
    {"getJointFirmwareVersions", [](RobotModel&) { return perJoint(1003000); }},
    {"getJointHardwareVersions", [](RobotModel&) { return perJoint(2); }},
    {"getMasterBoardUniqueId", [](RobotModel& r) { return json(r.name + "-MB"); }},
    {"getMasterBoardFirmwareVersion", [](RobotModel&) { return json(2001000); }},
    {"getMasterBoardHardwareVersion", [](RobotModel&) { return json(3); }},
    {"getSlaveBoardUniqueId", [](RobotModel& r) { return json(r.name + "-SB"); }},
    {"getSlaveBoardFirmwareVersion", [](RobotModel&) { return json(2001000); }},
    {"getSlaveBoardHardwareVersion", [](RobotModel&) { return json(3); }},
    {"getToolUniqueId", [](RobotModel& r) { return json(r.name + "-TL"); }},
    {"getToolFirmwareVersion", [](RobotModel&) { return json(1002000); }},
    {"getToolHardwareVersion", [](RobotModel&) { return json(1); }},
    {"getPedestalUniqueId", [](RobotModel& r) { return json(r.name + "-PD"); }},
    {"getPedestalFirmwareVersion", [](RobotModel&) { return json(1001000); }},
    {"getPedestalHardwareVersion", [](RobotModel&) { return json(1); }},
    // Joint targets: moves jump, so targets are the readings
    {"getJointTargetPositions", [](RobotModel& r) { return json(r.joint_positions); }},
    {"getJointTargetSpeeds", [](RobotModel&) { return zeros(kJoints); }},
    {"getJointTargetAccelerations", [](RobotModel&) { return zeros(kJoints); }},
    {"getJointTargetTorques", [](RobotModel&) { return zeros(kJoints); }},
    {"getJointTargetCurrents", [](RobotModel& r) { return perJoint(isRunning(r) ? 0.4 : 0.0); }},
    // Control box and supply
    {"getControlBoxTemperature", [](RobotModel&) { return json(38.5); }},
    {"getControlBoxHumidity", [](RobotModel&) { return json(35.0); }},
    {"getMainVoltage", [](RobotModel&) { return json(230.0); }},
    {"getMainCurrent", [](RobotModel& r) { return json(isPowered(r) ? 1.6 : 0.3); }},
    {"getRobotVoltage", [](RobotModel& r) { return json(isPowered(r) ? 48.0 : 0.0); }},
    {"getRobotCurrent", [](RobotModel& r) { return json(isRunning(r) ? 2.4 : isPowered(r) ? 1.0 : 0.0); }},
};

}  // namespace

// Registers each table entry under its name in the RobotState group, in table order.
void addRobotStateMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  for (const auto& query : kQueries) {
    // The table holds captureless lambdas converted to function pointers, so each handler captures
    // just one pointer by value.
    const Reading read = query.second;
    // The handler ignores the params and wraps the reading as the method result.
    addRobotMethod(service, robot, "RobotState", query.first,
                   [read](RobotModel& r, const json&) { return MethodResult(read(r)); });
  }
}

}  // namespace morv_standin
