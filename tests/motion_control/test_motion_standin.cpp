// The stand-in's motion model as the examples and the legacy API use it:
// execution ids of queued moves, joint positions at the targets, splines,
// path buffers, settings that read back, and one large request.
#include <chrono>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "motion_fixture.h"

namespace {

using motion_test::MotionFixture;
using Clock = std::chrono::steady_clock;

const std::vector<double> kTarget = {0.1, -0.2, 1.5, 0.3, 1.57, -0.4};

class MotionModelTest : public MotionFixture {
 protected:
  /// Every move runs this long (tests that look at a running move use a
  /// long one and end it with a stop).
  void setMotionDuration(std::chrono::milliseconds d) {
    std::lock_guard<std::mutex> guard(robot().mutex);
    robot().motion_duration = d;
  }
  std::vector<double> jointPositions() {
    std::lock_guard<std::mutex> guard(robot().mutex);
    return robot().joint_positions;
  }
};

TEST_F(MotionModelTest, AQueuedMoveRunsUnderItsIdAndEndsAtItsTarget) {
  EXPECT_EQ(motion->getExecId(), -1);
  // A move long enough to be running on any machine.
  setMotionDuration(std::chrono::seconds(60));
  EXPECT_EQ(motion->moveJoint(kTarget, 1.0, 1.0, 0.0, 0.0), 0);
  EXPECT_EQ(motion->getExecId(), 1);
  EXPECT_EQ(motion->getQueueSize(), 1);
  EXPECT_EQ(jointPositions(), kTarget);
  // Its time run out, it has ended by itself, at its target.
  {
    std::lock_guard<std::mutex> guard(robot().mutex);
    ASSERT_EQ(robot().motions.size(), 1u);
    robot().motions.front().end = Clock::now();
  }
  EXPECT_EQ(motion->getExecId(), -1);
  EXPECT_EQ(motion->getQueueSize(), 0);
  EXPECT_EQ(jointPositions(), kTarget);
}

TEST_F(MotionModelTest, MovesRunOneAfterAnotherAndStopsEndThem) {
  setMotionDuration(std::chrono::seconds(60));
  const std::vector<double> first(6, 0.5);
  ASSERT_EQ(motion->moveJoint(first, 1.0, 1.0, 0.0, 0.0), 0);
  ASSERT_EQ(motion->moveLine({0.4, 0.0, 0.3, 3.14, 0.0, 0.0}, 1.0, 0.2, 0.0, 0.0), 0);
  ASSERT_EQ(motion->moveJoint(kTarget, 1.0, 1.0, 0.0, 0.0), 0);
  EXPECT_EQ(motion->getExecId(), 1);
  EXPECT_EQ(motion->getQueueSize(), 3);
  EXPECT_EQ(motion->getTrajectoryQueueSize(), 3);
  EXPECT_GT(motion->getMotionLeftTime(3), motion->getMotionLeftTime(1));
  EXPECT_EQ(motion->getDuration(2), 60.0);
  EXPECT_EQ(motion->getFuturePathPointsJoint(), (std::vector<std::vector<double>>{first, kTarget}));
  EXPECT_EQ(jointPositions(), kTarget);
  EXPECT_EQ(motion->stopJoint(2.0), 0);
  EXPECT_EQ(motion->getExecId(), -1);
  EXPECT_EQ(motion->getMotionLeftTime(3), 0.0);
  // Ids keep counting after a stop.
  ASSERT_EQ(motion->moveJoint(first, 1.0, 1.0, 0.0, 0.0), 0);
  EXPECT_EQ(motion->getExecId(), 4);
  EXPECT_EQ(motion->stopMove(true, true), 0);
  EXPECT_EQ(motion->getExecId(), -1);
}

TEST_F(MotionModelTest, UnusableArgumentsAreRefusedWithAStatusAndQueueNothing) {
  EXPECT_EQ(motion->moveJoint({1.0, 2.0}, 1.0, 1.0, 0.0, 0.0), 5);
  EXPECT_EQ(motion->moveLine({}, 1.0, 1.0, 0.0, 0.0), 5);
  EXPECT_EQ(motion->setSpeedFraction(1.5), 5);
  EXPECT_EQ(motion->servoJoint(kTarget, 1, 1, 0.01, 0.1, 300), 1);  // servo mode is off
  EXPECT_EQ(motion->getExecId(), -1);
  EXPECT_EQ(jointPositions(), std::vector<double>(6, 0.0));
  // A value the stand-in cannot read (NaN goes out as null) is an error object.
  motion_test::expectFailure(
      [&] { motion->moveJoint(kTarget, std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0, 0.0); }, -32602,
      "moveJoint", "Invalid params");
}

TEST_F(MotionModelTest, AnEmptySplinePointEndsTheSplineAndLetsItRun) {
  setMotionDuration(std::chrono::seconds(60));
  const std::vector<double> mid(6, 0.25);
  ASSERT_EQ(motion->moveSpline(mid, 1.0, 1.0, 0.0), 0);
  ASSERT_EQ(motion->moveSpline(kTarget, 1.0, 1.0, 0.0), 0);
  EXPECT_EQ(motion->getExecId(), -1);
  EXPECT_EQ(jointPositions(), std::vector<double>(6, 0.0));
  ASSERT_EQ(motion->moveSpline({}, 1.0, 1.0, 0.0), 0);
  EXPECT_EQ(motion->getExecId(), 1);
  EXPECT_EQ(jointPositions(), kTarget);
  // Ending again with no points queues nothing.
  ASSERT_EQ(motion->moveSpline({}, 1.0, 1.0, 0.0), 0);
  EXPECT_EQ(motion->getQueueSize(), 1);
}

TEST_F(MotionModelTest, PathBuffersBecomeValidAfterEvaluation) {
  setMotionDuration(std::chrono::seconds(60));
  EXPECT_EQ(motion->pathBufferValid("track"), false);
  EXPECT_EQ(motion->pathBufferAppend("track", {kTarget}), 5);  // not allocated
  ASSERT_EQ(motion->pathBufferAlloc("track", 2, 100), 0);
  EXPECT_EQ(motion->pathBufferEval("track", {}, {}, 0.01), 1);  // no waypoints yet
  ASSERT_EQ(motion->pathBufferAppend("track", {std::vector<double>(6, 0.1), kTarget}), 0);
  EXPECT_EQ(motion->pathBufferValid("track"), false);
  EXPECT_EQ(motion->movePathBuffer("track"), 1);
  ASSERT_EQ(motion->pathBufferEval("track", {}, {}, 0.01), 0);
  EXPECT_EQ(motion->pathBufferValid("track"), true);
  EXPECT_EQ(motion->pathBufferList(), std::vector<std::string>{"track"});
  ASSERT_EQ(motion->movePathBuffer("track"), 0);
  EXPECT_EQ(motion->getExecId(), 1);
  EXPECT_EQ(jointPositions(), kTarget);
  // Appending again needs a new evaluation.
  ASSERT_EQ(motion->pathBufferAppend("track", {kTarget}), 0);
  EXPECT_EQ(motion->pathBufferValid("track"), false);
  EXPECT_EQ(motion->pathBufferFree("track"), 0);
  EXPECT_EQ(motion->pathBufferFree("track"), 5);
  EXPECT_TRUE(motion->pathBufferList().empty());
}

TEST_F(MotionModelTest, SettingsReadBack) {
  ASSERT_EQ(motion->setSpeedFraction(0.3), 0);
  EXPECT_EQ(motion->getSpeedFraction(), 0.3);
  ASSERT_EQ(motion->setEqradius(0.7), 0);
  EXPECT_EQ(motion->getEqradius(), 0.7);
  ASSERT_EQ(motion->speedFractionCritical(true), 0);
  EXPECT_TRUE(motion->isSpeedFractionCritical());
  ASSERT_EQ(motion->setServoMode(true), 0);
  EXPECT_TRUE(motion->isServoModeEnabled());
  ASSERT_EQ(motion->servoJoint(kTarget, 1, 1, 0.01, 0.1, 300), 0);
  EXPECT_EQ(motion->getPauseJointPositions(), kTarget);
  const std::vector<double> mount = {0.1, 0.2, 0.3, 0.0, 0.0, 1.0};
  ASSERT_EQ(motion->setWorkObjectHold("conveyor", mount), 0);
  EXPECT_EQ(motion->getWorkObjectHold(), std::make_tuple(std::string("conveyor"), mount));
}

// Joints and tool pose never part: a joint move's pose is the forward
// kinematics of its target, a Cartesian move reaches its pose by the
// joints nearest the current ones, and a pose out of reach is refused with
// nothing changed. The robot is steady exactly when no move runs.
TEST_F(MotionModelTest, JointsAndPoseStayTogetherAndMovesAreNotSteady) {
  auto algorithm = client.getRobotInterface("rob1")->getRobotAlgorithm();
  auto state = client.getRobotInterface("rob1")->getRobotState();
  const std::vector<double> start = {0.1, -0.5, 1.0, -0.4, 1.2, 0.3};
  const std::vector<double> other = {0.3, -0.7, 1.2, -0.6, 1.0, 0.5};
  const auto pose_of = [&](const std::vector<double>& q) { return std::get<0>(algorithm->forwardKinematics(q)); };
  const auto expect_near = [](const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << i;
  };
  setMotionDuration(std::chrono::seconds(60));
  {
    std::lock_guard<std::mutex> guard(robot().mutex);
    robot().tcp_offset = {0.0, 0.0, 0.1, 0.0, 0.0, 0.0};
  }

  EXPECT_TRUE(state->isSteady());
  ASSERT_EQ(motion->moveJoint(start, 1.0, 1.0, 0.0, 0.0), 0);
  EXPECT_FALSE(state->isSteady()) << "a move runs";
  expect_near(state->getTcpPose(), pose_of(start));
  ASSERT_EQ(motion->moveLine(pose_of(other), 1.0, 1.0, 0.0, 0.0), 0);
  expect_near(jointPositions(), other);
  ASSERT_EQ(motion->moveCircle(pose_of(start), pose_of(start), 1.0, 1.0, 0.0, 0.0), 0);
  expect_near(jointPositions(), start);
  ASSERT_EQ(motion->moveSpline(other, 1.0, 1.0, 0.0), 0);
  ASSERT_EQ(motion->moveSpline({}, 1.0, 1.0, 0.0), 0);
  expect_near(state->getTcpPose(), pose_of(other));
  EXPECT_EQ(motion->getQueueSize(), 4);

  // Out of reach: refused, nothing queued, the arm stays.
  const std::vector<double> far = {5.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(motion->moveLine(far, 1.0, 1.0, 0.0, 0.0), 23);
  EXPECT_EQ(motion->followLine(far), 23);
  EXPECT_EQ(motion->getQueueSize(), 4);
  expect_near(jointPositions(), other);
  expect_near(state->getTcpPose(), pose_of(other));

  ASSERT_EQ(motion->stopJoint(2.0), 0);
  EXPECT_EQ(motion->getExecId(), -1);
  EXPECT_TRUE(state->isSteady());
}

// Whatever the parameters, the stand-in answers with an error object and
// its model stays as it was.
TEST_F(MotionModelTest, MalformedParametersAnswerInvalidParams) {
  const char* const cases[] = {
      "getDuration", R"({"id":1e300})",
      "getDuration", R"({"id":18446744073709551615})",
      "getDuration", R"({"id":2.5})",
      "setCirclePathMode", R"({"mode":-2147483649})",
      "moveJoint", R"("q")",
      "moveJoint", R"({"q":[0,0,0,0,0,0],"a":1.0,"v":1.0,"blend_radius":0.0})",
      "pathBufferAppend", R"({"name":"b","waypoints":[[1,"a"]]})",
      "moveCircle2", R"({"param":[1,2]})",
      "moveSpiral", R"({"param":{"frame":[0,0,0,0,0,0]},"blend_radius":0.0,"v":1.0,"a":1.0,"t":0.0})",
      "weaveStart", R"({"params":{"type":"sine"}})",
      "getExecId", R"(null)",
  };
  for (std::size_t i = 0; i + 1 < std::size(cases); i += 2) {
    SCOPED_TRACE(std::string(cases[i]) + " " + cases[i + 1]);
    const std::string request = std::string(R"({"id":"x","jsonrpc":"2.0","method":"rob1.MotionControl.)") +
                                cases[i] + R"(","params":)" + cases[i + 1] + "}";
    const std::string answer = rpc().handle(request).bytes;
    if (std::string(cases[i]) == "getExecId") {
      EXPECT_NE(answer.find(R"("result":-1)"), std::string::npos) << answer;  // takes no parameters
    } else {
      EXPECT_NE(answer.find(R"("code":-32602)"), std::string::npos) << answer;
    }
  }
  EXPECT_EQ(motion->getExecId(), -1);
  EXPECT_TRUE(motion->pathBufferList().empty());
}

// About 400 kB of request: it arrives whole (every waypoint, in order) and
// the link serves the next request normally.
TEST_F(MotionModelTest, ALargePathBufferAppendArrivesWhole) {
  constexpr int kCount = 5000;
  std::vector<std::vector<double>> waypoints;
  for (int i = 0; i < kCount; ++i) {
    waypoints.push_back({i * 1e-4, -i * 1e-4, 0.123456789012345, 1.0 / (i + 1), 3.0, -1.5e-7 * i});
  }
  ASSERT_EQ(motion->pathBufferAlloc("big", 0, kCount), 0);
  ASSERT_EQ(motion->pathBufferAppend("big", waypoints), 0);
  {
    std::lock_guard<std::mutex> guard(robot().mutex);
    ASSERT_EQ(robot().path_buffers.count("big"), 1u);
    EXPECT_EQ(robot().path_buffers["big"].waypoints, waypoints);
  }
  EXPECT_GT(rpc().requests().back().size(), 400000u);
  EXPECT_EQ(motion->pathBufferEval("big", {}, {}, 0.005), 0);
  EXPECT_TRUE(motion->pathBufferValid("big"));
}

}  // namespace
