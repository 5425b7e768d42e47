// The global move profile, the waypoint list and the arrival wait.
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "motion_fixture.h"
#include "motion_support.h"

namespace legacy_test {
namespace {

using morv_robot_namespace::JointVelcAccParam;
using morv_robot_namespace::MoveRelative;
using morv_robot_namespace::wayPoint_S;
using quor::common_interface::MorvException;
using quor::legacy::jointList;

// NaN is used below to show that the range checks refuse values that are not numbers.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using LegacyProfile = LegacyMotion;

// Init resets joint acc and velc to 25, line acc and velc to 3, blend radius and loop times to 0,
// clears the waypoints and turns relative move off with unit quaternions. The jerk ratio, playback
// cycle and angle acceleration stay as set.
TEST_F(LegacyProfile, InitGivesWorkingValuesAndKeepsTheStoredOnes) {
  service.robotServiceSetJerkAccRatio(0.7);
  service.robotServiceSetTrackPlaybackCycle(0.3);
  service.robotServiceSetGlobalMoveEndMaxAngleAcc(1.5);
  service.robotServiceSetGlobalBlendRadius(0.02f);
  service.robotServiceSetGlobalCircularLoopTimes(4);
  service.robotServiceAddGlobalWayPoint(waypointOf({1, 2, 3, 4, 5, 6}));
  MoveRelative relative{};
  relative.enable = true;
  relative.relativePosition[2] = 0.1f;
  service.robotServiceSetMoveRelativeParam(relative);

  ASSERT_EQ(service.robotServiceInitGlobalMoveProfile(), 0);
  JointVelcAccParam acc{}, velc{};
  service.robotServiceGetGlobalMoveJointMaxAcc(acc);
  service.robotServiceGetGlobalMoveJointMaxVelc(velc);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(acc.values[i], 25.0);
    EXPECT_EQ(velc.values[i], 25.0);
  }
  double value = 0;
  service.robotServiceGetGlobalMoveEndMaxLineAcc(value);
  EXPECT_EQ(value, 3.0);
  service.robotServiceGetGlobalMoveEndMaxLineVelc(value);
  EXPECT_EQ(value, 3.0);
  EXPECT_EQ(service.robotServiceGetGlobalBlendRadius(), 0.0f);
  EXPECT_EQ(service.robotServiceGetGlobalCircularLoopTimes(), 0);
  // The vector starts with two elements, so finding it empty shows the getter replaces its
  // contents.
  std::vector<wayPoint_S> waypoints(2);
  service.robotServiceGetGlobalWayPointVector(waypoints);
  EXPECT_TRUE(waypoints.empty());
  EXPECT_FALSE(impl().relativeMove.enable);
  EXPECT_EQ(impl().relativeMove.relativeOrientation.w, 1.0);
  EXPECT_EQ(impl().moveTool.toolOrientation.w, 1.0);
  // Kept.
  service.robotServiceGetJerkAccRatio(value);
  EXPECT_EQ(value, 0.7);
  EXPECT_EQ(service.robotServiceGetTrackPlaybackCycle(), 0.3);
  service.robotServiceGetGlobalMoveEndMaxAngleAcc(value);
  EXPECT_EQ(value, 1.5);
}

TEST_F(LegacyProfile, SettersCheckAbsoluteValues) {
  struct Case {
    const char* name;
    std::function<int()> set;
    std::function<double()> get;
    int result;
    const char* text;  // nullptr: none
  };
  auto lineVelc = [this] {
    double v = 0;
    service.robotServiceGetGlobalMoveEndMaxLineVelc(v);
    return v;
  };
  auto angleAcc = [this] {
    double v = 0;
    service.robotServiceGetGlobalMoveEndMaxAngleAcc(v);
    return v;
  };
  auto jointAcc5 = [this] {
    JointVelcAccParam v{};
    service.robotServiceGetGlobalMoveJointMaxAcc(v);
    return v.values[5];
  };
  auto jointVelc0 = [this] {
    JointVelcAccParam v{};
    service.robotServiceGetGlobalMoveJointMaxVelc(v);
    return v.values[0];
  };
  // The limits are checked on absolute values: -2 m/s passes, while 2.0000001 and NaN are refused.
  // An angle acc of 3 is refused, -180 and 180 pass as joint acc, and 181 and -181 are refused.
  const Case cases[] = {
      {"line velc -2", [this] { return service.robotServiceSetGlobalMoveEndMaxLineVelc(-2.0); }, lineVelc, 0, nullptr},
      {"line velc over", [this] { return service.robotServiceSetGlobalMoveEndMaxLineVelc(2.0000001); }, lineVelc,
       10018, "moveMaxVelc is greater than 2m/s!"},
      {"line velc NaN", [this] { return service.robotServiceSetGlobalMoveEndMaxLineVelc(kNaN); }, lineVelc, 10018,
       "moveMaxVelc is greater than 2m/s!"},
      {"angle acc 3", [this] { return service.robotServiceSetGlobalMoveEndMaxAngleAcc(3.0); }, angleAcc, 10018,
       "moveMaxAcc is greater than 2m/s2!"},
      {"joint acc 181",
       [this] { return service.robotServiceSetGlobalMoveJointMaxAcc({{10, 10, 10, 10, 10, 181}}); }, jointAcc5, 10018,
       "moveMaxAcc is greater than 180°/s2!"},
      {"joint acc -180..180",
       [this] { return service.robotServiceSetGlobalMoveJointMaxAcc({{-180, 0, 0, 0, 0, 180}}); }, jointAcc5, 0,
       nullptr},
      {"joint velc -181", [this] { return service.robotServiceSetGlobalMoveJointMaxVelc({{-181, 0, 0, 0, 0, 0}}); },
       jointVelc0, 10018, "moveMaxVelc is greater than 180°/s!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is read before each case so that a refused set can be shown to leave it unchanged.
    const double before = c.get();
    out.clear();
    EXPECT_EQ(c.set(), c.result);
    if (c.text) {
      EXPECT_EQ(out.text(), std::string(c.text) + "\n");
      // NaN never equals itself, so a NaN that was already stored counts as unchanged through the
      // isnan branch.
      EXPECT_TRUE(c.get() == before || (std::isnan(c.get()) && std::isnan(before)));
    } else {
      EXPECT_EQ(out.text(), "");
    }
  }
  // After the table, the values that were accepted (-2 and -180/180) are still stored.
  double v = 0;
  service.robotServiceGetGlobalMoveEndMaxLineVelc(v);
  EXPECT_EQ(v, -2.0);
  JointVelcAccParam acc{};
  service.robotServiceGetGlobalMoveJointMaxAcc(acc);
  EXPECT_EQ(acc.values[0], -180.0);
  EXPECT_EQ(acc.values[5], 180.0);
}

// The documented maximum 0.05 is accepted although the float nearest to it
// is a little above 0.05 as a double; the next float above is refused.
TEST_F(LegacyProfile, BlendRadiusAcceptsItsDocumentedMaximum) {
  const float above = std::nextafter(0.05f, 1.0f);
  for (float ok : {0.04f, 0.0f, 0.05f}) {
    EXPECT_EQ(service.robotServiceSetGlobalBlendRadius(ok), 0) << ok;
    EXPECT_EQ(service.robotServiceGetGlobalBlendRadius(), ok);
  }
  for (float bad : {above, 0.06f, -0.01f, std::numeric_limits<float>::quiet_NaN()}) {
    out.clear();
    EXPECT_EQ(service.robotServiceSetGlobalBlendRadius(bad), 10018) << bad;
    EXPECT_EQ(out.text(), "Blend Radius is out of range!\n");
    // After each refusal, the last accepted value, 0.05f, is still stored.
    EXPECT_EQ(service.robotServiceGetGlobalBlendRadius(), 0.05f);
  }
}

TEST_F(LegacyProfile, StoredOnlySettings) {
  service.robotServiceSetArrivalAheadDistanceMode(0.2);
  // The distance mode stores 0.2 and turns arrival-ahead on. NoArrivalAhead turns it off, the time
  // and blend modes do not turn it back on, and the distance stays 0.2.
  EXPECT_TRUE(impl().arrivalAheadEnabled);
  EXPECT_EQ(service.robotServiceSetNoArrivalAhead(), 0);
  EXPECT_EQ(service.robotServiceSetArrivalAheadTimeMode(0.5), 0);
  EXPECT_EQ(service.robotServiceSetArrivalAheadBlendDistanceMode(0.1), 0);
  EXPECT_FALSE(impl().arrivalAheadEnabled);
  EXPECT_EQ(impl().arrivalAheadTime, 0.5);
  EXPECT_EQ(impl().arrivalAheadBlendDistance, 0.1);
  EXPECT_EQ(impl().arrivalAheadDistance, 0.2);
  // None of these setters sends a request to the controller.
  EXPECT_TRUE(sent().empty());
}

TEST_F(LegacyProfile, RelativeParamWithoutFrameIsInTheBase) {
  morv_robot_namespace::CoordCalibrateByJointAngleAndTool coord{};
  coord.coordType = 2;
  coord.calibrateMethod = 3;
  MoveRelative relative{};
  relative.enable = true;
  EXPECT_EQ(service.robotServiceSetMoveRelativeParam(relative, coord), 0);
  EXPECT_EQ(impl().relativeMoveCoord.coordType, 2);
  EXPECT_EQ(service.robotServiceSetMoveRelativeParam(relative), 0);
  // The overload without a frame sets coordType back to 0 but keeps calibrateMethod 3 from the
  // earlier call.
  EXPECT_EQ(impl().relativeMoveCoord.coordType, 0);
  EXPECT_EQ(impl().relativeMoveCoord.calibrateMethod, 3);
}

TEST_F(LegacyProfile, WaypointFromJointsTakesTheControllersPose) {
  const Joints q = {0.1, -0.5, 1.0, -0.4, 1.2, 0.3};
  ASSERT_EQ(service.robotServiceAddGlobalWayPoint(q.data()), 0);
  std::vector<wayPoint_S> waypoints;
  service.robotServiceGetGlobalWayPointVector(waypoints);
  ASSERT_EQ(waypoints.size(), 1u);
  // Position and roll-pitch-yaw must equal the controller's forward kinematics of q, and the
  // joints must be kept exactly.
  const Joints pose = poseOf(q);
  const wayPoint_S& wp = waypoints[0];
  EXPECT_TRUE(near({wp.position.x, wp.position.y, wp.position.z}, {pose[0], pose[1], pose[2]}));
  morv_robot_namespace::Rpy angles{};
  quor::legacy::quaternionToRPY(wp.orientation, angles);
  EXPECT_TRUE(near({angles.rx, angles.ry, angles.rz}, {pose[3], pose[4], pose[5]}, 1e-5));
  EXPECT_TRUE(near(jointList(wp), q, 0.0));

  // With the forward-kinematics answer pinned to the pose and 1, adding a waypoint returns 10001
  // and the list keeps its single waypoint.
  pin("RobotAlgorithm.forwardKinematics", json::array({pose, 1}));
  EXPECT_EQ(service.robotServiceAddGlobalWayPoint(q.data()), 10001);
  service.robotServiceGetGlobalWayPointVector(waypoints);
  EXPECT_EQ(waypoints.size(), 1u);
}

TEST(LegacyJointDistance, EuclideanOrMinusOne) {
  // sqrt(1 + 4 + 4) = 3; lists of different lengths give -1, and two empty lists give 0.
  EXPECT_EQ(quor::legacy::jointDistance({0, 0, 0}, {1, 2, 2}), 3.0);
  EXPECT_EQ(quor::legacy::jointDistance(Joints(6, 0.0), Joints(5, 0.0)), -1.0);
  EXPECT_EQ(quor::legacy::jointDistance({}, {}), 0.0);
}

// ---- waitarrive ----

TEST_F(LegacyProfile, WaitArriveOnAnEmptyQueue) {
  // On an empty queue the wait makes six getExecId calls and four hooked sleeps, 200 ms in all.
  EXPECT_EQ(service.waitarrive(), 0);
  EXPECT_EQ(sentMethods(), std::vector<std::string>(6, "MotionControl.getExecId"));
  EXPECT_EQ(hooked->sleeps(), 4);
  EXPECT_EQ(hooked->slept(), Ms(200));
}

TEST_F(LegacyProfile, WaitArriveEndsWhenTheMotionEnds) {
  ASSERT_EQ(jointMove({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, true), 0);
  // The motion had an id at once and was polled until it ended.
  EXPECT_GT(hooked->sleeps(), 0);
  // When the blocking move returns, getExecId reports -1.
  EXPECT_EQ(impl().rpcClient->getRobotInterface("rob1")->getMotionControl()->getExecId(), -1);
}

TEST_F(LegacyProfile, RobotMessageBeforeTheMotionAppearsInterruptsTheWait) {
  ASSERT_GE(standin.waitOutputChannel({"R1_message"}), 0);
  // The hook runs at each sleep; at the first it sends an INFO message with code 30001 and waits
  // for eventInterruptCode, so waitarrive returns -1 after that one sleep.
  hooked->setHook([this](int n) {
    if (n != 1) return;
    const json message = {
        {"timestamp", 0}, {"level", "INFO"}, {"code", 30001}, {"source", ""}, {"args", json::array()}};
    ASSERT_TRUE(standin.sendMessages(json::array({message})));
    ASSERT_TRUE(eventually([this] { return impl().eventInterruptCode.load() != 0; }));
  });
  EXPECT_EQ(service.waitarrive(), -1);
  EXPECT_EQ(hooked->sleeps(), 1);
}

// A lost link during the wait is a failure, not an arrival.
TEST_F(LegacyProfile, WaitArriveReportsALostLink) {
  // A 60 s motion keeps the wait polling when the connections drop at the first sleep, so the move
  // fails with 10004 and err names getExecId.
  setMotionDuration(Ms(60000));
  hooked->setHook([this](int n) {
    if (n == 1) standin.controller().server().dropConnections();
  });
  const int result = jointMove({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, true);
  EXPECT_EQ(result, 10004) << err.text();
  EXPECT_TRUE(err.contains("getExecId")) << err.text();
}

TEST_F(LegacyProfile, WaitArriveEndsAfterItsLimit) {
  setMotionDuration(Ms(60000));
  // With the first limit at one second, the 60 s motion ends with 10007 after at least 1 s and
  // under 2 s of hooked sleep.
  ServiceInterfaceAccess::setWaitLimits(service, std::chrono::seconds(1), std::chrono::seconds(30));
  EXPECT_EQ(jointMove({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, true), 10007);
  EXPECT_GE(hooked->slept(), std::chrono::seconds(1));
  EXPECT_LT(hooked->slept(), std::chrono::seconds(2));
}

TEST_F(LegacyProfile, ProfileChangesFromAnotherThreadDuringABlockingMove) {
  std::atomic<bool> moving{true};
  // This thread changes the blend radius and the joint velocity limits every millisecond while the
  // blocking move runs; i % 50 keeps every value within 180, and the move must still return 0.
  std::thread changer([&] {
    for (int i = 0; moving; ++i) {
      service.robotServiceSetGlobalBlendRadius(i % 2 ? 0.01f : 0.02f);
      service.robotServiceSetGlobalMoveJointMaxVelc({{20, 20, 20, 20, 20, static_cast<double>(i % 50)}});
      std::this_thread::sleep_for(Ms(1));
    }
  });
  EXPECT_EQ(jointMove({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, true), 0);
  moving = false;
  changer.join();
}

}  // namespace
}  // namespace legacy_test
