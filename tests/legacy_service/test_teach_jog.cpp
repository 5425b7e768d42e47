// Teach jogs, their stop, program control and the two stops.
#include <atomic>
#include <thread>

#include "motion_fixture.h"

namespace legacy_test {
namespace {

using morv_robot_namespace::CoordCalibrateByJointAngleAndTool;
using morv_robot_namespace::RobotMoveControlCommand;
using morv_robot_namespace::teach_mode;

class LegacyTeach : public LegacyMotion {
 protected:
  // Sets the end limits that jogs and stops use. Angle acceleration 1.25 serves joint jogs and the
  // joint stop, and line acceleration 0.5 serves line jogs and the line stop. Line speed is 0.25
  // and angle speed 0.75.
  void SetUp() override {
    LegacyMotion::SetUp();
    // Returns early if the base setup already failed, so the service is not used unprepared.
    if (HasFatalFailure()) return;
    service.robotServiceSetGlobalMoveEndMaxAngleAcc(1.25);
    service.robotServiceSetGlobalMoveEndMaxAngleVelc(0.75);
    service.robotServiceSetGlobalMoveEndMaxLineAcc(0.5);
    service.robotServiceSetGlobalMoveEndMaxLineVelc(0.25);
  }
};

TEST_F(LegacyTeach, JogsSendSpeedCommandsOfTheirKind) {
  struct Case {
    int mode;
    bool positive;
    const char* method;
    Joints speeds;
    double acc;
  };
  // Line jogs use the speed from SetUp: 0.25 on a linear axis and 0.75 on a rotation. A false
  // direction negates it, so mode 12 gives -0.75.
  const Case cases[] = {
      {3, false, "MotionControl.speedJoint", {0, 0, -25, 0, 0, 0}, 1.25},
      {6, true, "MotionControl.speedJoint", {0, 0, 0, 0, 0, 25}, 1.25},
      {8, true, "MotionControl.speedLine", {0, 0.25, 0, 0, 0, 0}, 0.5},
      {11, true, "MotionControl.speedLine", {0, 0, 0, 0, 0.75, 0}, 0.5},
      {12, false, "MotionControl.speedLine", {0, 0, 0, 0, 0, -0.75}, 0.5},
      // Another mode: zeros, of the kind started last.
      {13, true, "MotionControl.speedLine", {0, 0, 0, 0, 0, 0}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mark();
    EXPECT_EQ(service.robotServiceTeachStart(static_cast<teach_mode>(c.mode), c.positive), 0);
    const std::vector<Sent> requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, c.method);
    // Joint speeds are sent under "qd" and line speeds under "xd". The accelerations come from
    // SetUp, and t is fixed at 100.
    const char* key = std::string(c.method) == "MotionControl.speedJoint" ? "qd" : "xd";
    EXPECT_EQ(requests[0].params, (json{{key, c.speeds}, {"a", c.acc}, {"t", 100.0}}));
  }
}

TEST_F(LegacyTeach, StopsTheKindStartedLast) {
  mark();
  // Before any jog has started, the stop is a joint stop with acceleration 1.25.
  EXPECT_EQ(service.robotServiceTeachStop(), 0);  // fresh: a joint jog
  service.robotServiceTeachStart(morv_robot_namespace::TeachRotateY, true);
  // teachState records the kind of the last jog started: 1 after a line jog, 0 after a joint jog.
  EXPECT_EQ(impl().teachState, 1);
  EXPECT_EQ(service.robotServiceTeachStop(), 0);
  service.robotServiceTeachStart(morv_robot_namespace::TeachJoint1, true);
  EXPECT_EQ(impl().teachState, 0);
  service.robotServiceTeachStart(static_cast<teach_mode>(0), true);
  EXPECT_EQ(impl().teachState, 0);
  const std::vector<Sent> requests = sent();
  // Five requests in order: the stop, speedLine, stopLine, speedJoint, and then speedJoint again
  // for mode 0, which keeps state 0 and sends six zeros.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].method, "MotionControl.stopJoint");
  EXPECT_EQ(requests[0].params, (json{{"acc", 1.25}}));
  EXPECT_EQ(requests[2].method, "MotionControl.stopLine");
  // The line stop sends the line acceleration 0.5 with a rotational acceleration of 0.
  EXPECT_EQ(requests[2].params, (json{{"acc", 0.5}, {"acc_rot", 0.0}}));
  EXPECT_EQ(requests[4].params.at("qd"), json(Joints(6, 0.0)));
}

// The end frame is no teach frame: a tool jog in it sends nothing.
TEST_F(LegacyTeach, ToolJogInTheEndFrameIsRefused) {
  CoordCalibrateByJointAngleAndTool end{};
  // coordType 1 selects the end frame, which a tool jog refuses.
  end.coordType = 1;
  service.robotServiceSetTeachCoordinateSystem(end);
  mark();
  EXPECT_EQ(service.robotServiceTeachStart(morv_robot_namespace::TeachMoveX, true), 10002);
  EXPECT_EQ(err.text(), "Failed to set teaching coordinate system\n");
  EXPECT_TRUE(sent().empty());
  // Joint jogs do not use the frame.
  EXPECT_EQ(service.robotServiceTeachStart(morv_robot_namespace::TeachJoint2, true), 0);
}

TEST_F(LegacyTeach, MoveControlSendsOneRuntimeRequest) {
  struct Case {
    int command;
    const char* method;
  };
  const Case cases[] = {{1, "RuntimeMachine.pause"}, {2, "RuntimeMachine.resume"}, {0, "RuntimeMachine.stop"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // The controller's result, here 5, is passed back unchanged.
    standin.rpc().setResult(c.method, 5);
    mark();
    EXPECT_EQ(service.rootServiceRobotMoveControl(static_cast<RobotMoveControlCommand>(c.command)), 5);
    EXPECT_EQ(sentMethods(), std::vector<std::string>{c.method});
  }
  mark();
  // Command 3 is refused with 10002 before anything is sent.
  EXPECT_EQ(service.rootServiceRobotMoveControl(static_cast<RobotMoveControlCommand>(3)), 10002);
  EXPECT_TRUE(sent().empty());
}

TEST_F(LegacyTeach, StopsDependOnTheProgramState) {
  struct Case {
    const char* state;
    bool fast;
    std::vector<std::string> methods;
  };
  const Case cases[] = {
      {"Running", false, {"RuntimeMachine.getStatus", "RuntimeMachine.stop"}},
      {"Running", true, {"RuntimeMachine.getStatus", "RuntimeMachine.abort"}},
      {"Paused", false, {"RuntimeMachine.getStatus", "MotionControl.stopJoint"}},
      {"Stopped", true, {"RuntimeMachine.getStatus", "MotionControl.stopJoint"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.fast ? " fast" : ""));
    standin.rpc().setResult("RuntimeMachine.getStatus", c.state);
    mark();
    EXPECT_EQ(c.fast ? service.robotMoveFastStop() : service.robotMoveStop(), 0);
    EXPECT_EQ(sentMethods(), c.methods);
    // When the program is not running, either stop falls back to a joint stop with the joint
    // acceleration 1.25 from SetUp.
    if (c.methods.back() == "MotionControl.stopJoint") {
      EXPECT_EQ(sent().back().params, (json{{"acc", 1.25}}));
    }
  }
}

// A stop from another thread ends a blocking move that waits.
TEST_F(LegacyTeach, StopFromAnotherThreadEndsABlockingMove) {
  // The move lasts a minute unless it is stopped. A return well before that shows that the stop
  // ended it.
  setMotionDuration(Ms(60000));
  std::atomic<bool> moving{true};
  std::thread stopper([&] {
    // Stops keep coming until the move returns, so a stop sent before the move began waiting
    // cannot leave it stuck.
    while (moving) {
      service.robotMoveStop();
      std::this_thread::sleep_for(Ms(2));
    }
  });
  EXPECT_EQ(jointMove({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, true), 0);
  moving = false;
  stopper.join();
}

}  // namespace
}  // namespace legacy_test
