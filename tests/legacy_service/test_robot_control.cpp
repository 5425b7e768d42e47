// Power, brakes, start-up and shut-down, tool load and tool centre point,
// work mode, collision class and program state against the stand-in.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "robot_control_fixture.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using json = nlohmann::json;
using morv_standin::MethodResult;

rs::ToolDynamicsParam sampleLoad() {
  // Every field gets its own value, so the byte comparisons and the JSON checks catch a field that
  // is swapped or dropped.
  rs::ToolDynamicsParam load{};
  load.positionX = 0.01;
  load.positionY = -0.02;
  load.positionZ = 0.15;
  load.payload = 2.5;
  for (int i = 0; i < 6; ++i) load.toolInertia.values[i] = 0.001 * (i + 1);
  return load;
}

// Compares the whole objects byte for byte, which covers every field in one check.
bool sameBytes(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

/// Gives the move profile's joint accelerations a value the start-up resets.
void disturbMoveProfile(ServiceInterface& service) {
  rs::JointVelcAccParam acc{};
  // 10 differs from the start-up's 25, so a reset shows up.
  for (double& value : acc.values) value = 10.0;
  ASSERT_EQ(service.robotServiceSetGlobalMoveJointMaxAcc(acc), 0);
}

/// Whether the profile holds the start-up's values (joint limits 25).
bool moveProfileInitialised(ServiceInterface& service) {
  rs::JointVelcAccParam acc{};
  service.robotServiceGetGlobalMoveJointMaxAcc(acc);
  // Exact equality is required; 25 is set, not computed.
  return std::all_of(std::begin(acc.values), std::end(acc.values), [](double v) { return v == 25.0; });
}

// ---- Power, brakes, start-up and shut-down ----

TEST_F(LegacyControl, PowerAndBrakeReleaseFollowTheRobotsPowerModel) {
  EXPECT_EQ(service.robotServicePowerControl(true), 0);
  EXPECT_EQ(robotMode(), "Idle");
  EXPECT_EQ(service.robotServiceReleaseBrake(), 0);
  EXPECT_EQ(robotMode(), "Running");
  EXPECT_EQ(service.robotServicePowerControl(false), 0);
  EXPECT_EQ(robotMode(), "PowerOff");

  setSafetyMode("ProtectiveStop");  // the stand-in refuses with 1
  EXPECT_EQ(service.robotServicePowerControl(true), 1);
  EXPECT_EQ(service.robotServiceReleaseBrake(), 1);
}

TEST_F(LegacyControl, RobotControlCommandsReturnTheAnswerOfTheirCall) {
  const struct {
    rs::RobotControlCommand command;
    const char* method;
  } cases[] = {{rs::ReleaseBrake, "RobotManage.startup"},
               {rs::PowerOff, "RobotManage.poweroff"},
               {rs::ForceControlOff, "ForceControl.fcDisable"},
               {rs::ForceControlOn, "ForceControl.fcEnable"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // A result of 7 from the mapped call must come back unchanged, and each command makes exactly
    // one call.
    standin.rpc().setResult(robotMethod(c.method), 7);  // a refusal must not read as done
    EXPECT_EQ(service.rootServiceRobotControl(c.command), 7);
    EXPECT_EQ(callCount(robotMethod(c.method)), 1u);
  }
}

TEST_F(LegacyControl, RobotControlFlagsAndValuesWithoutEffect) {
  const std::size_t before = standin.rpc().requestCount();
  ServiceInterfaceImpl& self = impl();
  // The startup flag commands change only local fields and send nothing.
  EXPECT_EQ(service.rootServiceRobotControl(rs::ClearStartupFlagA), 0);
  EXPECT_FALSE(self.startupFlagA);
  EXPECT_EQ(service.rootServiceRobotControl(rs::ClearStartupFlagB), 0);
  EXPECT_FALSE(self.startupFlagB);
  EXPECT_EQ(service.rootServiceRobotControl(rs::SetStartupFlagA), 0);
  EXPECT_TRUE(self.startupFlagA);
  EXPECT_EQ(service.rootServiceRobotControl(rs::SetStartupFlagB), 0);
  EXPECT_TRUE(self.startupFlagB);
  // These values are accepted with 0 and do nothing; 16, 255 and -1 give -1.
  for (int value : {2, 3, 6, 7, 10, 11, 14, 15}) {
    EXPECT_EQ(service.rootServiceRobotControl(static_cast<rs::RobotControlCommand>(value)), 0) << value;
  }
  for (int value : {16, 255, -1}) {
    EXPECT_EQ(service.rootServiceRobotControl(static_cast<rs::RobotControlCommand>(value)), -1) << value;
  }
  EXPECT_EQ(standin.rpc().requestCount(), before) << "nothing is sent";
}

TEST_F(LegacyControl, StartupFromPowerOffToRunning) {
  disturbMoveProfile(service);
  const std::size_t before = standin.rpc().requestCount();
  const rs::ToolDynamicsParam load = sampleLoad();
  rs::ROBOT_SERVICE_STATE state = rs::ROBOT_SERVICE_POWER_OFF;
  // The arguments, in order: load, collision class 7, flags A and B false, value 42, state out,
  // wait true.
  EXPECT_EQ(service.rootServiceRobotStartup(load, 7, false, false, 42, state, true), 0) << err.text();
  EXPECT_EQ(state, rs::ROBOT_SERVICE_RUNNING);
  EXPECT_EQ(robotMode(), "Running");

  const std::vector<std::string> expected = {
      "RobotState.getRobotModeType", "RobotManage.poweron",          "RobotManage.startup",
      "RobotState.getRobotModeType", "RobotState.getRobotModeType",  "RobotState.getRobotModeType",
      "RobotConfig.setToolInertial", "RobotConfig.setCollisionLevel", "RobotState.getRobotModeType"};
  // sequence() keeps only these methods from the requests after `before`: a mode read, power-on
  // and start-up, three mode reads before Running, then tool load and collision class, and a final
  // mode read.
  EXPECT_EQ(sequence(before, {"RobotState.getRobotModeType", "RobotManage.poweron", "RobotManage.startup",
                              "RobotConfig.setToolInertial", "RobotConfig.setCollisionLevel"}),
            expected);
  EXPECT_EQ(calls(robotMethod("RobotConfig.setCollisionLevel")).back(), json({{"level", 7}}));
  rs::ToolDynamicsParam stored{};
  service.robotServiceGetToolDynamicsParam(stored);
  EXPECT_TRUE(sameBytes(&stored, &load, sizeof load));
  EXPECT_FALSE(impl().startupFlagA);
  EXPECT_FALSE(impl().startupFlagB);
  EXPECT_EQ(impl().startupValue, 42);
  EXPECT_EQ(impl().collisionClass, 7);
  // The start-up resets the joint accelerations from 10 to 25.
  EXPECT_TRUE(moveProfileInitialised(service));
  EXPECT_EQ(clock->slept(), Ms(0));
}

TEST_F(LegacyControl, StartupReportsTheModeItEndsIn) {
  // Running until the start-up sets the collision class; the mode under
  // test from then on.
  auto pinned = std::make_shared<std::string>();
  auto afterCollisionClass = std::make_shared<std::atomic<bool>>(false);
  standin.rpc().addMethod(robotMethod("RobotConfig.setCollisionLevel"), [afterCollisionClass](const json&) {
    afterCollisionClass->store(true);
    return MethodResult(json(0));
  });
  standin.rpc().addMethod(robotMethod("RobotState.getRobotModeType"), [pinned, afterCollisionClass](const json&) {
    return MethodResult(json(afterCollisionClass->load() ? *pinned : "Running"));
  });

  const int unchanged = 99;
  const struct {
    const char* mode;
    int state;
    // A null text means nothing is printed; the modes without a matching state print a line and
    // leave state at 99.
    const char* text;
  } cases[] = {{"NoController", rs::ROBOT_SERVICE_NO_CONTROLLER, nullptr},
               {"Disconnected", unchanged, "Robot mode is disconnected"},
               {"ConfirmSafety", unchanged, "Robot mode is ConfirmSafety"},
               {"Booting", rs::ROBOT_SERVICE_BOOTING, nullptr},
               {"PowerOff", rs::ROBOT_SERVICE_POWER_OFF, nullptr},
               {"PowerOn", unchanged, "Robot mode is PowerOn"},
               {"Idle", rs::ROBOT_SERVICE_IDLE, nullptr},
               {"BrakeReleasing", unchanged, "Robot mode is BrakeReleasing"},
               {"BackDrive", unchanged, "Robot mode is BackDrive"},
               {"Running", rs::ROBOT_SERVICE_RUNNING, nullptr},
               {"Maintaince", unchanged, "Robot mode is Maintaince"},
               {"Error", unchanged, "Robot mode is error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    *pinned = c.mode;
    afterCollisionClass->store(false);
    out.clear();
    auto state = static_cast<rs::ROBOT_SERVICE_STATE>(unchanged);
    // The wait is off here, so no polling mixes into the result.
    EXPECT_EQ(service.rootServiceRobotStartup(sampleLoad(), 6, true, true, 1, state, false), 0);
    EXPECT_EQ(static_cast<int>(state), c.state);
    EXPECT_EQ(out.text(), c.text ? std::string(c.text) + "\n" : std::string());
  }
}

TEST_F(LegacyControl, StartupWithRefusedBrakeReleaseRunsEveryOtherStep) {
  standin.rpc().setResult(robotMethod("RobotManage.startup"), 1);
  disturbMoveProfile(service);
  const std::size_t modeReads = callCount(robotMethod("RobotState.getRobotModeType"));
  rs::ROBOT_SERVICE_STATE state = rs::ROBOT_SERVICE_POWER_OFF;
  // A refused start-up still runs every other step and returns ErrFailed, with flag A false and
  // flag B true set from the arguments.
  EXPECT_EQ(service.rootServiceRobotStartup(sampleLoad(), 3, false, true, 5, state, true), rs::ErrFailed);
  // Four mode reads, with no sleep, show that a refused start-up skips the wait.
  EXPECT_EQ(callCount(robotMethod("RobotState.getRobotModeType")) - modeReads, 4u) << "no polling";
  EXPECT_EQ(clock->slept(), Ms(0));
  EXPECT_EQ(callCount(robotMethod("RobotConfig.setToolInertial")), 1u);
  EXPECT_EQ(calls(robotMethod("RobotConfig.setCollisionLevel")), std::vector<json>{json({{"level", 3}})});
  EXPECT_FALSE(impl().startupFlagA);
  EXPECT_TRUE(impl().startupFlagB);
  EXPECT_EQ(impl().startupValue, 5);
  EXPECT_TRUE(moveProfileInitialised(service));
  // Powered on but never started, the state reads Idle.
  EXPECT_EQ(state, rs::ROBOT_SERVICE_IDLE) << "powered on, never started";
}

TEST_F(LegacyControl, StartupThatNeverRunsGivesFailedAfterFiveThousandPolls) {
  // The instant clock lets the wait run its 5000 polls without real time passing.
  const auto instant = useInstantClock();
  standin.rpc().setResult(robotMethod("RobotState.getRobotModeType"), "Idle");
  const std::size_t modeReads = callCount(robotMethod("RobotState.getRobotModeType"));
  rs::ROBOT_SERVICE_STATE state = rs::ROBOT_SERVICE_POWER_OFF;
  EXPECT_EQ(service.rootServiceRobotStartup(sampleLoad(), 6, true, true, 1, state, true), rs::ErrFailed);
  // 5000 ms over 5000 polls makes 1 ms per poll; the other four mode reads are the ones outside
  // the wait.
  EXPECT_EQ(instant->slept(), Ms(5000));
  EXPECT_EQ(callCount(robotMethod("RobotState.getRobotModeType")) - modeReads, 5000u + 4u);
  EXPECT_EQ(callCount(robotMethod("RobotConfig.setCollisionLevel")), 1u) << "the steps after the wait still run";
  EXPECT_EQ(state, rs::ROBOT_SERVICE_IDLE);
}

TEST_F(LegacyControl, ShutdownStopsTheProgramAndPowersOff) {
  ASSERT_EQ(service.robotServiceRobotHandShake(false), 0);
  // KespStop(0) starts a program, so the shutdown has a program to stop.
  ASSERT_EQ(service.robotServiceSetRobotKespStop(0), 0);  // a program runs
  const std::size_t before = standin.rpc().requestCount();
  EXPECT_EQ(service.robotServiceRobotShutdown(false), 0);
  EXPECT_EQ(robotMode(), "PowerOff");
  const std::vector<std::string> requests = standin.rpc().requests();
  // Without the wait, shutdown is exactly RuntimeMachine.stop then poweroff, with no mode reads.
  ASSERT_EQ(requests.size() - before, 2u) << "no mode reads without waiting";
  EXPECT_EQ(json::parse(requests[before]).value("method", ""), "RuntimeMachine.stop");
  EXPECT_EQ(json::parse(requests[before + 1]).value("method", ""), robotMethod("RobotManage.poweroff"));
  rs::RobotState program = rs::RobotRunning;
  service.robotServiceGetRobotCurrentState(program);
  EXPECT_EQ(program, rs::RobotStopped);

  ASSERT_EQ(service.robotServicePowerControl(true), 0);
  EXPECT_EQ(service.robotServiceRobotShutdown(true), 0);
  EXPECT_EQ(robotMode(), "PowerOff");
  EXPECT_EQ(clock->slept(), Ms(0));
}

TEST_F(LegacyControl, ShutdownReportsARefusedPowerOffAtOnce) {
  standin.rpc().setResult(robotMethod("RobotManage.poweroff"), 1);
  const std::size_t modeReads = callCount(robotMethod("RobotState.getRobotModeType"));
  EXPECT_EQ(service.robotServiceRobotShutdown(false), 1);
  // A refused power-off returns 1 at once even when waiting, with no mode reads.
  EXPECT_EQ(service.robotServiceRobotShutdown(true), 1);
  EXPECT_EQ(callCount(robotMethod("RobotState.getRobotModeType")), modeReads) << "nothing to wait for";
  EXPECT_EQ(clock->slept(), Ms(0));
}

TEST_F(LegacyControl, ShutdownThatNeverReachesPowerOffGivesFailed) {
  const auto instant = useInstantClock();
  standin.rpc().setResult(robotMethod("RobotState.getRobotModeType"), "Idle");
  EXPECT_EQ(service.robotServiceRobotShutdown(true), rs::ErrFailed);
  // Stuck in Idle, the shutdown wait takes 10000 polls at 1 ms each before giving ErrFailed.
  EXPECT_EQ(instant->slept(), Ms(10000));
  EXPECT_EQ(callCount(robotMethod("RobotState.getRobotModeType")), 10000u);
}

// ---- Tool load and tool centre point ----

TEST_F(LegacyControl, ToolLoadIsSentAndKept) {
  const rs::ToolDynamicsParam load = sampleLoad();
  EXPECT_EQ(service.robotServiceSetToolDynamicsParam(load), 0);
  const json expected = {{"m", 2.5},
                         {"com", {0.01, -0.02, 0.15}},
                         {"inertial", {0.001, 0.002, 0.003, 0.004, 0.005, 0.006}}};
  EXPECT_EQ(calls(robotMethod("RobotConfig.setToolInertial")).back(), expected);

  // The none setter sends zero mass, centre and inertia but leaves the stored copy as it was.
  EXPECT_EQ(service.robotServiceSetNoneToolDynamicsParam(), 0);
  const json none = {{"m", 0.0}, {"com", {0.0, 0.0, 0.0}}, {"inertial", std::vector<double>(6, 0.0)}};
  EXPECT_EQ(calls(robotMethod("RobotConfig.setToolInertial")).back(), none);
  rs::ToolDynamicsParam stored{};
  EXPECT_EQ(service.robotServiceGetToolDynamicsParam(stored), 0);
  EXPECT_TRUE(sameBytes(&stored, &load, sizeof load)) << "the none setter leaves the copy";

  // The controller's refusal of 5 is returned unchanged.
  standin.rpc().setResult(robotMethod("RobotConfig.setToolInertial"), 5);
  EXPECT_EQ(service.robotServiceSetToolDynamicsParam(load), 5);
}

TEST_F(LegacyControl, ToolLoadIsKeptWhenTheCallFails) {
  standin.rpc().setError(robotMethod("RobotConfig.setToolInertial"), -32603, "broken");
  rs::ToolDynamicsParam load = sampleLoad();
  load.payload = 9.0;
  // A transport error becomes ErrSendRequest and its message goes to err; the copy is already
  // updated to 9.0.
  EXPECT_EQ(service.robotServiceSetToolDynamicsParam(load), rs::ErrSendRequest);
  EXPECT_TRUE(err.contains("broken"));
  rs::ToolDynamicsParam stored{};
  EXPECT_EQ(service.robotServiceGetToolDynamicsParam(stored), 0);
  EXPECT_EQ(stored.payload, 9.0);
}

TEST_F(LegacyControl, ToolCentrePointIsSentAsPositionAndAnglesAndKept) {
  rs::ToolInEndDesc tool{};
  tool.toolPosition = {0.1, -0.05, 0.2};
  tool.toolOrientation = {0.9238795325112867, 0.0, 0.3826834323650898, 0.0};  // 45 degrees about y
  rs::Rpy rpy{};
  // The expected angles come from the same conversion, so this checks the request layout, not the
  // conversion; the ry check then pins the conversion to π/4.
  ServiceInterface::quaternionToRPY(tool.toolOrientation, rpy);
  EXPECT_EQ(service.robotServiceSetToolKinematicsParam(tool), 0);
  EXPECT_EQ(calls(robotMethod("RobotConfig.setTcpOffset")).back(),
            json({{"offset", {0.1, -0.05, 0.2, rpy.rx, rpy.ry, rpy.rz}}}));
  EXPECT_NEAR(rpy.ry, 0.7853981633974483, 1e-6);
  EXPECT_EQ(clock->slept(), Ms(0)) << "the stand-in reports the offset as set at once";

  EXPECT_EQ(service.robotServiceSetNoneToolKinematicsParam(), 0);
  EXPECT_EQ(calls(robotMethod("RobotConfig.setTcpOffset")).back(), json({{"offset", std::vector<double>(6, 0.0)}}));
  rs::ToolInEndDesc stored{};
  EXPECT_EQ(service.robotServiceGetToolKinematicsParam(stored), 0);
  EXPECT_TRUE(sameBytes(&stored, &tool, sizeof tool)) << "the none setter leaves the copy";
}

TEST_F(LegacyControl, ToolCentrePointNotReportedAsSetGivesMinusOneAfterSevenPolls) {
  // The execution status stays RUNNING for setTcpOffset, so the set is never confirmed.
  standin.rpc().setResult("RuntimeMachine.getExecutionStatus", json::array({"setTcpOffset", "RUNNING"}));
  rs::ToolInEndDesc tool{};
  tool.toolPosition = {0.0, 0.0, 0.3};
  tool.toolOrientation = {1.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(service.robotServiceSetToolKinematicsParam(tool), -1);
  EXPECT_EQ(callCount("RuntimeMachine.getExecutionStatus"), 7u);
  // 7 polls with a sleep of 35 ms in all, then -1; the copy is kept anyway.
  EXPECT_EQ(clock->slept(), Ms(35));
  rs::ToolInEndDesc stored{};
  service.robotServiceGetToolKinematicsParam(stored);
  EXPECT_EQ(stored.toolPosition.z, 0.3) << "kept all the same";
}

// ---- Mode, collision and program state ----

TEST_F(LegacyControl, WorkModeSwitchesSimulation) {
  rs::RobotWorkMode mode = rs::RobotModeSimulation;
  EXPECT_EQ(service.robotServiceGetRobotWorkMode(mode), 0);
  EXPECT_EQ(mode, rs::RobotModeReal);
  EXPECT_EQ(service.robotServiceSetRobotWorkMode(rs::RobotModeSimulation), 0);
  EXPECT_EQ(calls(robotMethod("RobotManage.setSim")).back(), json({{"enable", true}}));
  EXPECT_EQ(service.robotServiceGetRobotWorkMode(mode), 0);
  EXPECT_EQ(mode, rs::RobotModeSimulation);
  EXPECT_EQ(service.robotServiceSetRobotWorkMode(rs::RobotModeReal), 0);
  EXPECT_EQ(calls(robotMethod("RobotManage.setSim")).back(), json({{"enable", false}}));

  const std::size_t before = standin.rpc().requestCount();
  // Mode 2 is neither real nor simulation: it returns 0 and sends nothing.
  EXPECT_EQ(service.robotServiceSetRobotWorkMode(static_cast<rs::RobotWorkMode>(2)), 0);
  EXPECT_EQ(standin.rpc().requestCount(), before);

  standin.rpc().setResult(robotMethod("RobotManage.setSim"), 1);
  EXPECT_EQ(service.robotServiceSetRobotWorkMode(rs::RobotModeSimulation), 1) << "a refused switch is reported";
}

TEST_F(LegacyControl, CollisionClassIsSetReadAndKept) {
  EXPECT_EQ(service.robotServiceSetRobotCollisionClass(4), 0);
  EXPECT_EQ(impl().collisionClass, 4);
  // The copy is cleared so the read has to restore it from the controller.
  impl().collisionClass = 0;
  int level = -1;
  EXPECT_EQ(service.robotServiceGetRobotCollisionCurrentService(level), 0);
  EXPECT_EQ(level, 4);
  EXPECT_EQ(impl().collisionClass, 4);

  standin.rpc().setResult(robotMethod("RobotConfig.setCollisionLevel"), 1);
  EXPECT_EQ(service.robotServiceSetRobotCollisionClass(9), 1) << "a refused class is reported";
  // The copy is stored before the call, so a refused class is kept locally.
  EXPECT_EQ(impl().collisionClass, 9) << "the copy is made first";
}

TEST_F(LegacyControl, CollisionRecoverClearsAProtectiveStop) {
  setSafetyMode("ProtectiveStop");
  EXPECT_EQ(service.robotServiceCollisionRecover(), 0);
  std::lock_guard<std::mutex> guard(standin.robot().mutex);
  EXPECT_EQ(standin.robot().safety_mode, "Normal");
}

TEST_F(LegacyControl, ProgramStateFromTheRuntimeState) {
  const struct {
    const char* runtime;
    rs::RobotState state;
  } cases[] = {{"Running", rs::RobotRunning}, {"Retracting", rs::RobotRunning}, {"Pausing", rs::RobotRunning},
               {"Stepping", rs::RobotRunning}, {"Paused", rs::RobotPaused},     {"Stopping", rs::RobotPaused},
               {"Stopped", rs::RobotStopped},  {"Aborting", rs::RobotStopped}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runtime);
    standin.rpc().setResult("RuntimeMachine.getStatus", c.runtime);
    auto state = static_cast<rs::RobotState>(99);
    EXPECT_EQ(service.robotServiceGetRobotCurrentState(state), 0);
    EXPECT_EQ(state, c.state);
  }
}

TEST_F(LegacyControl, ProgramStartPauseAndStop) {
  rs::RobotState state = rs::RobotStopped;
  // KespStop(0) starts, KespPause(77) pauses and KespStop(1) stops, each reflected in the program
  // state.
  EXPECT_EQ(service.robotServiceSetRobotKespStop(0), 0);
  service.robotServiceGetRobotCurrentState(state);
  EXPECT_EQ(state, rs::RobotRunning);
  EXPECT_EQ(service.robotServiceSetRobotKespPause(77), 0);
  service.robotServiceGetRobotCurrentState(state);
  EXPECT_EQ(state, rs::RobotPaused);
  EXPECT_EQ(service.robotServiceSetRobotKespStop(1), 0);
  service.robotServiceGetRobotCurrentState(state);
  EXPECT_EQ(state, rs::RobotStopped);
  EXPECT_EQ(service.robotServiceSetRobotKespPause(0), 1) << "the controller's refusal passes";

  const std::size_t before = standin.rpc().requestCount();
  // Any other stop value is refused locally with -1 and nothing is sent.
  EXPECT_EQ(service.robotServiceSetRobotKespStop(2), -1);
  EXPECT_EQ(standin.rpc().requestCount(), before);
}

TEST_F(LegacyControl, CommunicationAndRealRobotChecks) {
  const std::size_t before = standin.rpc().requestCount();
  bool ok = false;
  // The communication status reads true without a request.
  EXPECT_EQ(service.robotServiceGetMacCommunicationStatus(ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(standin.rpc().requestCount(), before);

  bool exists = false;
  EXPECT_EQ(service.robotServiceGetIsRealRobotExist(exists), 0);
  EXPECT_TRUE(exists);
  // A Disconnected robot mode makes the real-robot check false.
  setRobotMode("Disconnected");
  EXPECT_EQ(service.robotServiceGetIsRealRobotExist(exists), 0);
  EXPECT_FALSE(exists);
}

// Before a login there is no robot: the calls fail with a legacy code, and
// the setters' copies are still made.
TEST_F(LegacyFixture, ControlWithoutRobotGivesSocketDisconnect) {
  rs::ToolDynamicsParam load{};
  load.payload = 3.0;
  EXPECT_EQ(service.robotServiceSetToolDynamicsParam(load), rs::ErrSocketDisconnect);
  EXPECT_EQ(service.robotServiceSetRobotCollisionClass(5), rs::ErrSocketDisconnect);
  rs::ToolDynamicsParam stored{};
  service.robotServiceGetToolDynamicsParam(stored);
  EXPECT_EQ(stored.payload, 3.0);
  EXPECT_EQ(impl().collisionClass, 5);

  rs::ROBOT_SERVICE_STATE state = rs::ROBOT_SERVICE_IDLE;
  // Start-up, shutdown and control all fail at once without sleeping.
  EXPECT_EQ(service.rootServiceRobotStartup(load, 1, true, true, 1, state, true), rs::ErrSocketDisconnect);
  EXPECT_EQ(service.robotServiceRobotShutdown(true), rs::ErrSocketDisconnect);
  EXPECT_EQ(service.rootServiceRobotControl(rs::PowerOff), rs::ErrSocketDisconnect);
  EXPECT_EQ(clock->slept(), Ms(0));
}

}  // namespace
}  // namespace legacy_test
