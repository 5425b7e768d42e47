// rs_ functions over the move profile, moves, offline track, CAN streaming
// and kinematics: their own checks and conversions, against the stand-in.
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "c_api_fixture.h"
#include "legacy_service/request_log.h"

namespace c_api_test {
namespace {

using json = nlohmann::json;
using Joints = std::vector<double>;
using legacy_test::paramsOf;

// Logged in, with the global move profile initialized; the fatal failure check skips that step
// when the login already failed.
class CApiMotion : public CApiLoggedIn {
 protected:
  void SetUp() override {
    CApiLoggedIn::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(rs_init_global_move_profile(handle), 0);
  }

  ServiceInterface& service() { return rsContexts().find(handle)->service; }
  quor::legacy::ServiceInterfaceImpl& impl() { return quor::legacy::ServiceInterfaceAccess::impl(service()); }
  // Copies the offline track under the mutex that guards it.
  std::vector<rs::wayPoint_S> offlineTrack() {
    std::lock_guard<std::mutex> lock(impl().offlineTrackMutex);
    return impl().offlineWaypoints;
  }
  /// Answers a method of the first robot with `result` from now on.
  void pin(const std::string& method, const json& result) { standin.rpc().setResult("rob1." + method, result); }
  std::vector<json> sent(const std::string& method) { return paramsOf(standin.rpc(), "rob1." + method); }
};

TEST_F(CApiMotion, BlendRadiusAndLoopTimesOutsideTheirRangesGive1003) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double radius;
    int result;
    float stored;
  };
  // Only radii in (0, 0.05] are taken: 0, 0.06, -0.01 and NaN give 1003 and leave the stored value
  // at the last one accepted, 0.04.
  const Case radii[] = {{0.04, 0, 0.04f}, {0.0, 1003, 0.04f},  {0.06, 1003, 0.04f},
                        {-0.01, 1003, 0.04f}, {nan, 1003, 0.04f}, {0.05, 0, 0.05f}};
  for (const Case& c : radii) {
    EXPECT_EQ(rs_set_blend_radius(handle, c.radius), c.result) << c.radius;
    EXPECT_EQ(service().robotServiceGetGlobalBlendRadius(), c.stored) << c.radius;
  }

  // 0, -1 and 1001 are refused and the stored count stays 0; 1000 is the largest accepted.
  for (int times : {0, -1, 1001}) EXPECT_EQ(rs_set_circular_loop_times(handle, times), 1003) << times;
  EXPECT_EQ(service().robotServiceGetGlobalCircularLoopTimes(), 0);
  EXPECT_EQ(rs_set_circular_loop_times(handle, 1000), 0);
  EXPECT_EQ(service().robotServiceGetGlobalCircularLoopTimes(), 1000);
}

TEST_F(CApiMotion, AWaypointTheKinematicsRefuseIsReportedNotAdded) {
  const double joints[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  EXPECT_EQ(rs_add_waypoint(handle, joints), 0);
  // A forward kinematics answer whose second element is nonzero is a refusal: 10001, and the list
  // keeps its one waypoint.
  pin("RobotAlgorithm.forwardKinematics", json::array({Joints(6, 0.0), 1}));
  EXPECT_EQ(rs_add_waypoint(handle, joints), 10001);
  std::vector<rs::wayPoint_S> list;
  service().robotServiceGetGlobalWayPointVector(list);
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(CApiMotion, OfflineWaypointCountsOutsideTheRangeAppendNothing) {
  std::vector<double> joints(6 * 3001, 0.0);
  // 3001 points or a negative count give 1003, null with points gives 1002, and null with 0 points
  // succeeds; none of them appends or calls forward kinematics.
  EXPECT_EQ(rs_append_offline_track_waypoint(handle, joints.data(), 3001), 1003);
  EXPECT_EQ(rs_append_offline_track_waypoint(handle, joints.data(), -1), 1003);
  EXPECT_EQ(rs_append_offline_track_waypoint(handle, nullptr, 2), 1002);
  EXPECT_EQ(rs_append_offline_track_waypoint(handle, nullptr, 0), 0);
  EXPECT_TRUE(offlineTrack().empty());
  EXPECT_TRUE(sent("RobotAlgorithm.forwardKinematics").empty());
  EXPECT_EQ(rs_set_waypoints_to_canbus(handle, joints.data(), -1), 1003);
}

TEST_F(CApiMotion, OfflineAndStreamedWaypointsKeepTheCallersJointsWhenKinematicsFail) {
  const double joints[12] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, -0.1, -0.2, -0.3, -0.4, -0.5, -0.6};
  ASSERT_EQ(rs_append_offline_track_waypoint(handle, joints, 1), 0);
  const rs::wayPoint_S computed = offlineTrack().at(0);
  EXPECT_NE(computed.position.x, 0.0);  // the pose by forward kinematics

  pin("RobotAlgorithm.forwardKinematics", json::array({Joints(6, 0.0), 1}));
  // With kinematics failing the point is still appended, with the caller's joints and a zeroed
  // pose.
  ASSERT_EQ(rs_append_offline_track_waypoint(handle, joints + 6, 1), 0);
  const rs::wayPoint_S failed = offlineTrack().at(1);
  EXPECT_EQ(failed.jointAngles[0], -0.1);
  EXPECT_EQ(failed.jointAngles[5], -0.6);
  EXPECT_EQ(failed.position.x, 0.0);
  EXPECT_EQ(failed.orientation.w, 0.0);

  // Starting the track sends one pathBufferAppend named rec with the joints of both points,
  // including the failed one.
  ASSERT_EQ(rs_startup_offline_track(handle), 0);
  const std::vector<json> batches = sent("MotionControl.pathBufferAppend");
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].at("name"), "rec");
  EXPECT_EQ(batches[0].at("waypoints"), json::parse("[[0.1,0.2,0.3,0.4,0.5,0.6],[-0.1,-0.2,-0.3,-0.4,-0.5,-0.6]]"));

  pin("MotionControl.servoJoint", 0);  // the stand-in refuses servo targets outside servo mode
  // Streaming to the CAN bus sends one servoJoint per point, each with the caller's joints.
  ASSERT_EQ(rs_set_waypoints_to_canbus(handle, joints, 2), 0);
  const std::vector<json> servo = sent("MotionControl.servoJoint");
  ASSERT_EQ(servo.size(), 2u);
  EXPECT_EQ(servo[0].at("q"), json::parse("[0.1,0.2,0.3,0.4,0.5,0.6]"));
  EXPECT_EQ(servo[1].at("q"), json::parse("[-0.1,-0.2,-0.3,-0.4,-0.5,-0.6]"));

  // A null waypoint gives -1 rather than 1002.
  EXPECT_EQ(rs_set_waypoint_to_canbus(handle, nullptr), -1);
  EXPECT_EQ(rs_stop_offline_track(handle), 0);
  EXPECT_EQ(rs_clear_offline_track(handle), 0);
  EXPECT_TRUE(offlineTrack().empty());
}

TEST_F(CApiMotion, ContinueResumesTheProgram) {
  const auto resumes = [&] { return paramsOf(standin.rpc(), "RuntimeMachine.resume").size(); };
  const auto pauses = [&] { return paramsOf(standin.rpc(), "RuntimeMachine.pause").size(); };
  standin.rpc().setResult("RuntimeMachine.resume", 7);
  // Continue calls RuntimeMachine.resume and returns its result, 7 here, without a pause.
  EXPECT_EQ(rs_set_client_status_continue(handle), 7);
  EXPECT_EQ(resumes(), 1u);
  EXPECT_EQ(pauses(), 0u);
  rs_move_pause(handle);
  EXPECT_EQ(pauses(), 1u);
}

TEST_F(CApiMotion, ToolCalibrationCountsBeyondTheRecordGive1003) {
  rs::RsToolCalibration points{};
  for (auto& p : points.points) p.orientation = {1, 0, 0, 0};
  for (auto& p : points.oriPoints) p.orientation = {1, 0, 0, 0};
  rs::ToolInEndDesc tool{};
  // 5 positions, 4 orientation points or a negative count is beyond the record and gives 1003, and
  // tcpOffsetIdentify is never asked.
  const int counts[][2] = {{5, 3}, {4, 4}, {-1, 0}, {0, -1}};
  for (const auto& c : counts) {
    points.count = c[0];
    points.oriCount = c[1];
    EXPECT_EQ(rs_tool_calibration(handle, &points, &tool), 1003) << c[0] << " " << c[1];
  }
  EXPECT_TRUE(paramsOf(standin.rpc(), "Math.tcpOffsetIdentify").empty());

  points.count = 4;
  points.oriCount = 3;
  // The answer is [offset, 0]; its z of 0.1 becomes the tool's toolPosition.z.
  standin.rpc().setResult("Math.tcpOffsetIdentify", json::array({Joints{0, 0, 0.1, 0, 0, 0}, 0}));
  EXPECT_EQ(rs_tool_calibration(handle, &points, &tool), 0);
  EXPECT_NEAR(tool.toolPosition.z, 0.1, 1e-12);
}

TEST_F(CApiMotion, ClosedFormSolutionsFillAtMostTheEightPlaces) {
  const rs::Pos position{0.3, 0.1, 0.4};
  const rs::Ori orientation{1, 0, 0, 0};
  json ten = json::array();
  for (int i = 0; i < 10; ++i) ten.push_back(Joints{double(i), 1, 2, 3, 4, 5});
  rs::RsIkSolutions solutions{};
  // Ten solutions are cut to the record's eight places; the eighth carries joint 0 = 7 and the
  // requested position.
  pin("RobotAlgorithm.inverseKinematicsAll", json::array({ten, 0}));
  ASSERT_EQ(rs_inverse_kin_closed_form(handle, &position, &orientation, &solutions), 0);
  EXPECT_EQ(solutions.count, 8);
  EXPECT_EQ(solutions.solutions[7].jointAngles[0], 7.0);
  EXPECT_EQ(solutions.solutions[7].position.x, 0.3);

  pin("RobotAlgorithm.inverseKinematicsAll", json::array({json::array({ten[0], ten[1]}), 0}));
  ASSERT_EQ(rs_inverse_kin_closed_form(handle, &position, &orientation, &solutions), 0);
  EXPECT_EQ(solutions.count, 2);

  // A nonzero code, -5 here, is returned as it is, and the solutions keep their earlier count of
  // 2.
  pin("RobotAlgorithm.inverseKinematicsAll", json::array({json::array(), -5}));
  EXPECT_EQ(rs_inverse_kin_closed_form(handle, &position, &orientation, &solutions), -5);
  EXPECT_EQ(solutions.count, 2);
}

TEST_F(CApiMotion, TargetMovesUseTheContextsOwnFrame) {
  const rs::ToolInEndDesc tool{{0, 0, 0}, {1, 0, 0, 0}};
  rs::wayPoint_S here{};
  ASSERT_EQ(rs_get_current_waypoint(handle, &here), 0);
  const rs::Pos target{here.position.x, here.position.y, here.position.z - 0.01};

  rs::CoordCalibrateByJointAngleAndTool endFrame{};
  // While the context's frame is this one, both target moves give 10002 and send no moveLine.
  endFrame.coordType = 1;  // a frame the target computation refuses
  ASSERT_EQ(rs_set_user_coord(handle, &endFrame), 0);
  EXPECT_EQ(rs_move_line_to(handle, &target, &tool, false), 10002);
  EXPECT_EQ(rs_move_joint_to(handle, &target, &tool, false), 10002);
  EXPECT_TRUE(sent("MotionControl.moveLine").empty());

  ASSERT_EQ(rs_set_base_coord(handle), 0);
  // Back in the base frame the same target succeeds and sends one moveLine.
  EXPECT_EQ(rs_move_line_to(handle, &target, &tool, false), 0);
  EXPECT_EQ(sent("MotionControl.moveLine").size(), 1u);
}

TEST_F(CApiMotion, AClientErrorThatPassesTheMethodBecomesItsCode) {
  // The target moves let the errors of their pose reads pass; the C API maps them.
  standin.rpc().setError("rob1.RobotState.getTcpPose", -6, "too slow");
  const rs::Pos target{0.3, 0.1, 0.4};
  const rs::ToolInEndDesc tool{{0, 0, 0}, {1, 0, 0, 0}};
  testing::internal::CaptureStderr();
  // The -6 error of the pose read passes through the move and the C API maps it to 10007, logging
  // its message.
  EXPECT_EQ(rs_move_joint_to(handle, &target, &tool, false), 10007);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("too slow"), std::string::npos);
}

TEST_F(CApiMotion, NotImplementedEntryPoints) {
  testing::internal::CaptureStdout();
  // The unimplemented entry point prints one fixed line to stdout and returns 30000.
  EXPECT_EQ(rs_startup_excit_traj_track(handle), 30000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "startupOfflineExcitTrajService接口尚未实现！\n");
  std::vector<int> results{1, 2, 3};
  testing::internal::CaptureStdout();
  // rs_get_dynidentify_results returns true and leaves the caller's vector as it was.
  EXPECT_TRUE(rs_get_dynidentify_results(handle, &results));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(results, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace c_api_test
