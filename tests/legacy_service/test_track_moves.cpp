// Track moves along the global waypoint list.
#include <atomic>
#include <thread>

#include "motion_fixture.h"

namespace legacy_test {
namespace {

using morv_robot_namespace::move_track;
using morv_robot_namespace::TrackArc;
using morv_robot_namespace::TrackCircle;
using morv_robot_namespace::TrackJointSpline;
using morv_robot_namespace::TrackLines;
using morv_robot_namespace::wayPoint_S;
using quor::common_interface::MorvException;

/// A waypoint at a position with the identity orientation.
wayPoint_S at(double x, double y, double z, const Joints& q = Joints(6, 0.0)) {
  // waypointOf(q) supplies the joint angles; only the position and the quaternion's w are
  // overwritten here.
  wayPoint_S waypoint = waypointOf(q);
  waypoint.position = {x, y, z};
  waypoint.orientation.w = 1.0;
  return waypoint;
}

class LegacyTracks : public LegacyMotion {
 protected:
  void armAtZeros() {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().joint_positions = Joints(6, 0.0);
  }
  void add(const std::vector<wayPoint_S>& waypoints) {
    // Waypoints are appended in the given order, which is the order the track visits them.
    for (const wayPoint_S& waypoint : waypoints) service.robotServiceAddGlobalWayPoint(waypoint);
  }
  /// The inverse kinematics answers `joints` (the arm stands at zeros).
  void solveTo(const Joints& joints) { pin("RobotAlgorithm.inverseKinematics", json::array({joints, 0})); }
  std::vector<std::string> motionMethods() {
    std::vector<std::string> methods;
    for (const std::string& m : sentMethods()) {
      // rfind with start 0 is a starts-with test, so moveLine, moveSpline and moveCircle count,
      // but getExecId and kinematics requests do not.
      if (m.rfind("MotionControl.move", 0) == 0) methods.push_back(m);
    }
    return methods;
  }
};

TEST_F(LegacyTracks, UnknownKindOrEmptyLines) {
  // An unknown kind and an empty spline give 30000, while an empty line track succeeds with 0;
  // none of the three sends a request.
  EXPECT_EQ(service.robotServiceTrackMove(static_cast<move_track>(4), true), 30000);
  EXPECT_EQ(service.robotServiceTrackMove(TrackLines, true), 0);
  EXPECT_EQ(service.robotServiceTrackMove(TrackJointSpline, true), 30000);
  EXPECT_TRUE(sent().empty());
}

// A refused line does not end the track, but it is reported; only accepted
// moves are awaited.
TEST_F(LegacyTracks, LinesGoOnAfterARefusalAndReportIt) {
  add({at(0.4, 0.1, 0.3), at(0.4, -0.1, 0.3)});
  // This fault answers 3 to the first moveLine only, so the second line is accepted.
  morv_standin::Fault refuse_once;
  refuse_once.result = 3;
  refuse_once.times = 1;
  standin.rpc().script(robotMethod("MotionControl.moveLine"), refuse_once);
  // The track still runs both lines but returns the refusal code 3 rather than 0.
  EXPECT_EQ(service.robotServiceTrackMove(TrackLines, true), 3);
  const std::vector<std::string> methods = sentMethods();
  // There are two conversions and two moves, then one or more getExecId polls while the accepted
  // line is awaited.
  ASSERT_GE(methods.size(), 5u);
  EXPECT_EQ(methods[0], "Math.quaternionToRpy");
  EXPECT_EQ(methods[1], "MotionControl.moveLine");
  EXPECT_EQ(methods[2], "Math.quaternionToRpy");
  EXPECT_EQ(methods[3], "MotionControl.moveLine");
  for (std::size_t i = 4; i < methods.size(); ++i) EXPECT_EQ(methods[i], "MotionControl.getExecId");
  // The orientation arrives as rpy zeros, and a and v carry 3.0.
  const json second = sentOf("MotionControl.moveLine").at(1);
  EXPECT_EQ(second, (json{{"pose", {0.4, -0.1, 0.3, 0.0, 0.0, 0.0}}, {"a", 3.0}, {"v", 3.0},
                          {"blend_radius", 0.0}, {"duration", 0.0}}));
}

TEST_F(LegacyTracks, SplineThroughTheWaypointsThenTheEndMark) {
  const Joints here(6, 0.0);
  // The arm stands at zeros and the inverse kinematics answers zeros, so the start check passes.
  solveTo(here);
  add({at(0.4, 0.0, 0.3, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6})});
  EXPECT_EQ(service.robotServiceTrackMove(TrackJointSpline, false), 0);
  // There is one moveSpline per waypoint, then a closing moveSpline with an empty q as the end
  // mark.
  EXPECT_EQ(motionMethods(), (std::vector<std::string>{"MotionControl.moveSpline", "MotionControl.moveSpline"}));
  EXPECT_EQ(sentOf("MotionControl.moveSpline").at(0),
            (json{{"q", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}}, {"a", 3.0}, {"v", 3.0}, {"duration", 0.0}}));
  EXPECT_EQ(sentOf("MotionControl.moveSpline").at(1).at("q"), json::array());
  EXPECT_EQ(out.text(), "end spline \n");
  // A non-blocking track never polls the execution id.
  EXPECT_TRUE(sentOf("MotionControl.getExecId").empty());

  armAtZeros();
  mark();
  // With moveSpline refused, the first point fails and no end mark follows, so only one request is
  // counted.
  pin("MotionControl.moveSpline", 4);  // a refused point ends the track
  add({at(0.4, 0.0, 0.3)});
  EXPECT_EQ(service.robotServiceTrackMove(TrackJointSpline, true), 4);
  EXPECT_EQ(sentOf("MotionControl.moveSpline").size(), 1u);
  EXPECT_TRUE(sentOf("MotionControl.getExecId").empty());
}

// The arm must stand at the first waypoint: strictly within 1e-4 (spline)
// or 2e-4 (arc) of its inverse kinematics.
TEST_F(LegacyTracks, StartPositionCheck) {
  add({at(0.4, 0.0, 0.3), at(0.3, 0.1, 0.3), at(0.2, 0.0, 0.3)});
  struct Case {
    const char* name;
    Joints solution;
    move_track kind;
    int result;
  };
  // For example, 1.5e-4 is not within 1e-4, so the spline gives 21007, but it is within 2e-4, so
  // the arc moves; exactly 2e-4 fails the strict arc test.
  const Case cases[] = {
      {"spline 1.5e-4", {1.5e-4, 0, 0, 0, 0, 0}, TrackJointSpline, 21007},
      {"arc 1.5e-4", {1.5e-4, 0, 0, 0, 0, 0}, TrackArc, 0},
      {"arc 2e-4", {2e-4, 0, 0, 0, 0, 0}, TrackArc, 21007},
      // A solution that is not six values is no match.
      {"arc, five values", {0, 0, 0, 0, 0}, TrackArc, 21007},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case pins its own solution, resets the arm and marks, so the counts below cover that
    // case alone.
    solveTo(c.solution);
    armAtZeros();
    mark();
    EXPECT_EQ(service.robotServiceTrackMove(c.kind, false), c.result);
    EXPECT_EQ(motionMethods().size(), c.result == 0 ? 1u : 0u);
  }
}

TEST_F(LegacyTracks, StartCheckGivesUpAfterTwelveFailedSolutions) {
  add({at(0.4, 0.0, 0.3), at(0.3, 0.1, 0.3), at(0.2, 0.0, 0.3)});
  // Every inverse kinematics answer carries error -23 and no joints.
  pin("RobotAlgorithm.inverseKinematics", json::array({Joints(), -23}));
  hooked->setHook(nullptr);
  EXPECT_EQ(service.robotServiceTrackMove(TrackCircle, true), 21007);
  // Each of the 12 attempts reads the joint positions and asks the inverse kinematics once.
  EXPECT_EQ(sentOf("RobotAlgorithm.inverseKinematics").size(), 12u);
  EXPECT_EQ(sentOf("RobotState.getJointPositions").size(), 12u);
  EXPECT_TRUE(motionMethods().empty());
  // Eleven sleeps lie between twelve attempts, with none after the last.
  EXPECT_EQ(hooked->sleeps(), 11);
}

TEST_F(LegacyTracks, ArcAndCircleNeedThreeWaypoints) {
  add({at(1, 0, 0), at(0, 1, 0)});
  EXPECT_EQ(service.robotServiceTrackMove(TrackArc, true), 10002);
  // These are appended, so the list holds four waypoints, and the circle is still refused with
  // 10002.
  add({at(-1, 0, 0), at(0, -1, 0)});
  EXPECT_EQ(service.robotServiceTrackMove(TrackCircle, true), 10002);
  EXPECT_TRUE(sent().empty());
}

TEST_F(LegacyTracks, CircleAsTwoArcs) {
  solveTo(Joints(6, 0.0));
  add({at(1, 0, 0), at(0, 1, 0), at(-1, 0, 0)});
  EXPECT_EQ(service.robotServiceTrackMove(TrackCircle, false), 0);
  const std::vector<json> arcs = sentOf("MotionControl.moveCircle");
  ASSERT_EQ(arcs.size(), 2u);
  // The first half goes through P1 to P2.
  EXPECT_EQ(arcs[0].at("via_pose"), json({0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(arcs[0].at("end_pose"), json({-1, 0, 0, 0, 0, 0}));
  // The second via point is computed, so it is compared within 1e-9 rather than exactly.
  EXPECT_TRUE(near(arcs[1].at("via_pose").get<Joints>(), {0, -1, 0, 0, 0, 0}, 1e-9));
  // The second half ends back at P0.
  EXPECT_EQ(arcs[1].at("end_pose"), json({1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(arcs[1].at("blend_radius"), 0.0);
  EXPECT_EQ(arcs[1].at("a"), 3.0);
}

TEST_F(LegacyTracks, CircleRefusals) {
  solveTo(Joints(6, 0.0));
  add({at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)});  // on one line: no circle
  EXPECT_EQ(service.robotServiceTrackMove(TrackCircle, true), 10002);
  EXPECT_TRUE(motionMethods().empty());

  // Clearing is needed, or the three collinear points would stay ahead of the new ones.
  service.robotServiceClearGlobalWayPointVector();
  add({at(1, 0, 0), at(0, 1, 0), at(-1, 0, 0)});
  // When the first half is refused, its code is returned, the second half is never sent and
  // nothing is awaited.
  pin("MotionControl.moveCircle", 6);  // the first half refused: reported, no second half
  mark();
  EXPECT_EQ(service.robotServiceTrackMove(TrackCircle, true), 6);
  EXPECT_EQ(motionMethods(), std::vector<std::string>{"MotionControl.moveCircle"});
  EXPECT_TRUE(sentOf("MotionControl.getExecId").empty());
}

TEST_F(LegacyTracks, AFailedConversionPassesAndReleasesTheList) {
  add({at(1, 0, 0)});
  standin.rpc().setError("Math.quaternionToRpy", -32000, "no");
  EXPECT_THROW(service.robotServiceTrackMove(TrackLines, false), MorvException);
  // Had the exception left the waypoint list locked, this call would block.
  service.robotServiceClearGlobalWayPointVector();  // not locked any more
}

// A stop and a profile change from other threads while a blocking line
// track waits: the stop ends the motion, the track ends.
TEST_F(LegacyTracks, StopAndProfileChangeFromOtherThreadsDuringATrack) {
  // A 60-second motion keeps the blocking track waiting, so only the stops can end it.
  setMotionDuration(Ms(60000));
  add({at(0.4, 0.1, 0.3), at(0.4, -0.1, 0.3)});
  std::atomic<bool> running{true};
  std::thread other([&] {
    // The thread repeats the settings and stops every 2 ms until the track returns.
    while (running) {
      service.robotServiceSetGlobalMoveEndMaxLineVelc(1.0);
      service.robotServiceSetGlobalBlendRadius(0.01f);
      service.robotMoveStop();
      std::this_thread::sleep_for(Ms(2));
    }
  });
  // A stopped track still returns 0.
  EXPECT_EQ(service.robotServiceTrackMove(TrackLines, true), 0);
  // The loop is stopped and the thread joined before the thread object is destroyed, since
  // destroying a joinable std::thread terminates the program.
  running = false;
  other.join();
}

}  // namespace
}  // namespace legacy_test
