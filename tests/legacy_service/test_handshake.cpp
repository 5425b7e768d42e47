// The power-on hand-shake: power on, up to ten checks for Idle one second
// apart (test time), start up.
#include <atomic>

#include "legacy_fixture.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using nlohmann::json;

// Tests of robotServiceRobotHandShake on the logged-in fixture. out and err hold the printed text,
// and clock sums the test-time sleeps.
class HandShake : public LegacyLoggedIn {
 protected:
  /// The robot reports PowerOn for the first `calls` mode queries, then Idle.
  void idleAfter(int calls) {
    // Held by a shared_ptr captured by value, so the handler keeps the counter alive after
    // idleAfter returns.
    auto asked = std::make_shared<std::atomic<int>>(0);
    standin.rpc().addMethod(robotMethod("RobotState.getRobotModeType"), [asked, calls](const json&) {
      // fetch_add returns the earlier count. With calls = 2, queries 0 and 1 answer PowerOn and
      // query 2 answers Idle.
      return morv_standin::MethodResult(json(asked->fetch_add(1) < calls ? "PowerOn" : "Idle"));
    });
  }
  int requestsOf(const std::string& method) {
    int n = 0;
    // Compares the JSON method with the full robot name. The bool result adds 0 or 1 to the count.
    for (const auto& text : standin.rpc().requests()) n += json::parse(text).at("method") == robotMethod(method);
    return n;
  }
};

TEST_F(HandShake, IdleInTheThirdCheckThenStartUp) {
  idleAfter(2);
  out.clear();
  EXPECT_EQ(service.robotServiceRobotHandShake(true), 0);
  EXPECT_EQ(out.text(),
            "Robot power on failed!\nRobot power on failed!\npower on success!\nRobot start up success!\n");
  // Two failed checks each sleep one second before the next check: 2 × 1000 ms.
  EXPECT_EQ(clock->slept(), Ms(2000));
  EXPECT_EQ(standin.robot().robot_mode, "Running");
}

TEST_F(HandShake, QuietHandShakeStartsUpWithoutText) {
  idleAfter(1);
  out.clear();
  EXPECT_EQ(service.robotServiceRobotHandShake(false), 0);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(clock->slept(), Ms(1000));
  EXPECT_EQ(requestsOf("RobotManage.startup"), 1);
}

// Mode stays PowerOn, so all ten checks fail. Ten one-second sleeps give 10000 ms for each call,
// measured from `before` because the clock accumulates across both rounds.
TEST_F(HandShake, NeverIdleIsAFailure) {
  standin.rpc().setResult(robotMethod("RobotState.getRobotModeType"), "PowerOn");
  for (bool report : {true, false}) {
    out.clear();
    const auto before = clock->slept();
    EXPECT_EQ(service.robotServiceRobotHandShake(report), rs::ErrFailed) << report;
    EXPECT_EQ(out.count("Robot power on failed!\n"), report ? 10 : 0);
    EXPECT_EQ(clock->slept() - before, Ms(10000));
  }
  EXPECT_EQ(requestsOf("RobotManage.startup"), 0);
}

TEST_F(HandShake, RefusedStartUpReturnsItsCode) {
  standin.rpc().setResult(robotMethod("RobotManage.startup"), 1);
  out.clear();
  EXPECT_EQ(service.robotServiceRobotHandShake(true), 1);
  EXPECT_EQ(out.count("power on success!\n"), 1);
  EXPECT_EQ(out.count("Robot start up failed!\n"), 1);
  EXPECT_EQ(out.count("Robot power on failed!\n"), 9);  // the failed start-up keeps every later check from passing
  EXPECT_EQ(requestsOf("RobotManage.startup"), 1);

  out.clear();
  EXPECT_EQ(service.robotServiceRobotHandShake(false), 1);
  EXPECT_EQ(out.text(), "");
}

// Baseline of the mode queries. A refused power-on must add none.
TEST_F(HandShake, RefusedPowerOnReturnsItsCodeWithoutAskingTheMode) {
  standin.rpc().setResult(robotMethod("RobotManage.poweron"), 5);
  const int modes = requestsOf("RobotState.getRobotModeType");
  EXPECT_EQ(service.robotServiceRobotHandShake(true), 5);
  EXPECT_EQ(service.robotServiceRobotHandShake(false), 5);
  EXPECT_EQ(requestsOf("RobotState.getRobotModeType"), modes);
}

TEST_F(HandShake, FailedCallBecomesALegacyCode) {
  standin.rpc().setError(robotMethod("RobotManage.poweron"), -32000, "denied");
  err.clear();
  EXPECT_EQ(service.robotServiceRobotHandShake(true), rs::ErrSendRequest);
  EXPECT_TRUE(err.contains("poweron")) << err.text();
}

// Not logged in, so the hand-shake ends with ErrSocketDisconnect and prints nothing.
TEST_F(LegacyFixture, HandShakeBeforeLoginHasNoRobot) {
  EXPECT_EQ(service.robotServiceRobotHandShake(true), rs::ErrSocketDisconnect);
  EXPECT_EQ(out.text(), "");
}

}  // namespace
}  // namespace legacy_test
