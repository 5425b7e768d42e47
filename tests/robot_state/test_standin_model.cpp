// The stand-in's robot model as programs see it through the SDK: what
// RobotManage changes, RobotState (and RobotManage) read back.
#include <string>
#include <tuple>
#include <vector>

#include "robot_fixture.h"

namespace {

using nlohmann::json;
using quor::common_interface::JointServoModeType;
using quor::common_interface::JointStateType;
using quor::common_interface::OperationalModeType;
using quor::common_interface::RobotControlModeType;
using quor::common_interface::RobotModeType;
using quor::common_interface::SafetyModeType;

using StandinModel = robot_state_tests::RobotFixture;

TEST_F(StandinModel, PowerOnStartUpAndPowerOffAreSeenInTheModes) {
  // A fresh model is powered off: its joints report Poweroff and its robot voltage is 0.
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::PowerOff);
  EXPECT_FALSE(state->isPowerOn());
  EXPECT_EQ(state->getJointState(), std::vector<JointStateType>(6, JointStateType::Poweroff));
  EXPECT_EQ(state->getRobotVoltage(), 0.0);
  // Start-up fails with 1 while unpowered and leaves the mode unchanged.
  EXPECT_EQ(manage->startup(), 1) << "brakes cannot be released without power";
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::PowerOff);

  // Power-on stops at Idle: the joints go Idle and the robot voltage reads 48.0, but the brakes
  // stay on until startup.
  ASSERT_EQ(manage->poweron(), 0);
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::Idle);  // what a power-on hand-shake waits for
  EXPECT_TRUE(state->isPowerOn());
  EXPECT_EQ(state->getJointState(), std::vector<JointStateType>(6, JointStateType::Idle));
  EXPECT_EQ(state->getRobotVoltage(), 48.0);

  // Start-up from Idle gives Running, with every joint servo and the control mode in Position.
  ASSERT_EQ(manage->startup(), 0);
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::Running);
  EXPECT_EQ(state->getJointServoMode(), std::vector<JointServoModeType>(6, JointServoModeType::Position));
  EXPECT_EQ(manage->getRobotControlMode(), RobotControlModeType::Position);
  EXPECT_EQ(manage->poweron(), 0);
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::Running) << "power-on of a running robot changes nothing";

  // Power-off goes straight from Running to PowerOff, with no Idle step in between.
  ASSERT_EQ(manage->poweroff(), 0);
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::PowerOff);
  EXPECT_FALSE(state->isPowerOn());
}

TEST_F(StandinModel, EachRobotHasItsOwnPowerState) {
  // rob2 has its own model: powering rob1 on leaves it off, and its joint ids carry its own name,
  // e.g. "rob2-J1".
  auto second = client.getRobotInterface("rob2");
  ASSERT_EQ(manage->poweron(), 0);
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::Idle);
  EXPECT_EQ(second->getRobotState()->getRobotModeType(), RobotModeType::PowerOff);
  EXPECT_EQ(second->getRobotState()->getJointUniqueIds().at(0), "rob2-J1");
}

TEST_F(StandinModel, DriveModesFollowThePowerState) {
  // Both drive modes are refused with 1 while the robot is powered off.
  EXPECT_EQ(manage->backdrive(true), 1);
  EXPECT_EQ(manage->freedrive(true), 1);
  ASSERT_EQ(manage->poweron(), 0);
  ASSERT_EQ(manage->backdrive(true), 0);
  EXPECT_TRUE(manage->isBackdriveEnabled());
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::BackDrive);
  EXPECT_EQ(manage->startup(), 1) << "no brake release in back-drive";
  // Leaving back-drive returns the robot to Idle, not to Running, so startup is needed again.
  ASSERT_EQ(manage->backdrive(false), 0);
  EXPECT_EQ(state->getRobotModeType(), RobotModeType::Idle);

  ASSERT_EQ(manage->startup(), 0);
  ASSERT_EQ(manage->freedrive(true), 0);
  EXPECT_TRUE(manage->isFreedriveEnabled());
  EXPECT_EQ(manage->getRobotControlMode(), RobotControlModeType::Freedrive);
  ASSERT_EQ(manage->freedrive(false), 0);
  // Six per-axis flags and a three-vector; the model stores the flags as handguide_axes, which are
  // read under the model mutex, and the status reads 1 until exitHandguideMode sets it to 0.
  ASSERT_EQ(manage->handguideMode({1, 1, 1, 0, 0, 0}, {0.0, 0.0, 0.1}), 0);
  EXPECT_EQ(manage->getHandguideStatus(), 1);
  EXPECT_EQ(inModel([](auto& m) { return m.handguide_axes; }), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  ASSERT_EQ(manage->exitHandguideMode(), 0);
  EXPECT_EQ(manage->getHandguideStatus(), 0);

  ASSERT_EQ(manage->freedrive(true), 0);
  ASSERT_EQ(manage->poweroff(), 0);
  EXPECT_FALSE(manage->isFreedriveEnabled()) << "power-off ends every drive mode";
}

TEST_F(StandinModel, AProtectiveStopBlocksStartUpUntilUnlocked) {
  ASSERT_EQ(manage->poweron(), 0);
  // The safety mode is kept as text in the model and turned into the enum by getSafetyModeType;
  // both fields change under one lock, so the server threads never see only one of them changed.
  inModel([](auto& m) {
    m.safety_mode = "ProtectiveStop";
    m.collision_occurred = true;
  });
  EXPECT_EQ(state->getSafetyModeType(), SafetyModeType::ProtectiveStop);
  EXPECT_TRUE(state->isCollisionOccurred());
  EXPECT_EQ(manage->startup(), 1);
  // Unlocking clears both the safety mode (back to Normal) and the collision flag, and only then
  // does start-up succeed.
  ASSERT_EQ(manage->setUnlockProtectiveStop(), 0);
  EXPECT_EQ(state->getSafetyModeType(), SafetyModeType::Normal);
  EXPECT_FALSE(state->isCollisionOccurred());
  EXPECT_EQ(manage->startup(), 0);
}

TEST_F(StandinModel, SettingsReadBack) {
  EXPECT_FALSE(manage->isSimulationEnabled());
  ASSERT_EQ(manage->setSim(true), 0);
  EXPECT_TRUE(manage->isSimulationEnabled());
  ASSERT_EQ(manage->setLinkModeEnable(true), 0);
  EXPECT_TRUE(manage->isLinkModeEnabled());
  // Each mode is set and read back in turn, so a getter that always returns the same value fails
  // on at least one of them.
  for (auto mode : {OperationalModeType::Automatic, OperationalModeType::Disabled, OperationalModeType::Manual}) {
    ASSERT_EQ(manage->setOperationalMode(mode), 0);
    EXPECT_EQ(manage->getOperationalMode(), mode);
  }
  const std::vector<double> joints = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  // The joints are written straight into the model, and the target positions read back the same
  // values as the actual ones.
  inModel([&](auto& m) { m.joint_positions = joints; });
  EXPECT_EQ(state->getJointPositions(), joints);
  EXPECT_EQ(state->getJointTargetPositions(), state->getJointPositions());
}

// The tool pose is the forward kinematics of the joints, with the tool
// offset, whatever changed the joints.
TEST_F(StandinModel, TheToolPoseFollowsTheJoints) {
  // The algorithm and config objects are taken for rob1, the same robot as the state, so
  // forwardKinematics, state->getTcpPose() and the tool offset set below all work on one model.
  auto algorithm = client.getRobotInterface("rob1")->getRobotAlgorithm();
  auto config = client.getRobotInterface("rob1")->getRobotConfig();
  const auto expectNear = [](const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;
  };
  const std::vector<double> joints = {0.1, -0.5, 1.0, -0.4, 1.2, 0.3};
  inModel([&](auto& m) { m.joint_positions = joints; });
  const std::vector<double> flange = state->getTcpPose();
  // With no tool offset set yet, the TCP pose equals the forward kinematics of these joints, to
  // 1e-12 per component.
  expectNear(flange, std::get<0>(algorithm->forwardKinematics(joints)));
  ASSERT_EQ(config->setTcpOffset({0.0, 0.0, 0.1, 0.0, 0.0, 0.0}), 0);
  // Forward kinematics is recomputed after the offset is set, so it includes the 0.1 tool offset;
  // every pose getter must match it, and EXPECT_NE checks that the offset really moved the pose.
  const std::vector<double> with_tool = std::get<0>(algorithm->forwardKinematics(joints));
  expectNear(state->getTcpPose(), with_tool);
  expectNear(state->getToolPose(), with_tool);
  expectNear(state->getTcpTargetPose(), with_tool);
  EXPECT_NE(with_tool, flange);
}

TEST_F(StandinModel, Recording) {
  // With nothing recording, pause and stop are refused with 1, and an empty file name is refused
  // with 5.
  EXPECT_EQ(manage->pauseRecord(true), 1);
  EXPECT_EQ(manage->stopRecord(), 1);
  EXPECT_EQ(manage->startRecord(""), 5);
  ASSERT_EQ(manage->startRecord("run.rec"), 0);
  EXPECT_EQ(manage->pauseRecord(true), 0);
  EXPECT_TRUE(inModel([](auto& m) { return m.record_paused; }));
  // Stopping clears the stored file name, and each interface-board restart adds one to a counter
  // in the model.
  EXPECT_EQ(manage->stopRecord(), 0);
  EXPECT_TRUE(inModel([](auto& m) { return m.record_file.empty(); }));
  EXPECT_EQ(manage->restartInterfaceBoard(), 0);
  EXPECT_EQ(inModel([](auto& m) { return m.interface_board_restarts; }), 1);
}

// Requests of the wrong shape (other clients, hand-made texts) get an error
// object and leave the model as it was.
TEST_F(StandinModel, MalformedParametersAreRefusedWithInvalidParams) {
  // Each request breaks one rule: an integer where a boolean is expected, params missing, params
  // as an array, an object whose members do not fit the method (pauseRecord), a lowercase mode
  // name, a fractional axis flag, a string inside the feature vector, and a null file name.
  const char* requests[] = {
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.setSim","params":{"enable":1}})",
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.setSim"})",
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.setSim","params":[true]})",
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.pauseRecord","params":{"enable":true}})",
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.setOperationalMode","params":{"mode":"manual"}})",
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.handguideMode",
          "params":{"freeAxes":[1.5],"feature":[]}})",
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.handguideMode",
          "params":{"freeAxes":[1],"feature":["x"]}})",
      R"({"id":"1","jsonrpc":"2.0","method":"rob1.RobotManage.startRecord","params":{"file_name":null}})",
  };
  for (const char* request : requests) {
    SCOPED_TRACE(request);
    // handle() takes the raw text; the answer is framed, so the JSON starts at the first '{'.
    const std::string bytes = rpc().handle(request).bytes;
    const json answer = json::parse(bytes.substr(bytes.find('{')));
    EXPECT_EQ(answer.at("error").at("code"), -32602);
  }
  // None of the refused requests changed the model: simulation is still off and the operational
  // mode is still Manual.
  EXPECT_FALSE(manage->isSimulationEnabled());
  EXPECT_EQ(manage->getOperationalMode(), OperationalModeType::Manual);
}

}  // namespace
