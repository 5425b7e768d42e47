// rs_ functions that work on the context alone: the frame, the rotation
// target, conversions, fixed results and the pointers they need.
#include <cmath>
#include <cstring>

#include "c_api_fixture.h"

namespace c_api_test {
namespace {

// The rotate target keeps the angle in orientation.w and the axis in x, y and z instead of a
// quaternion, and copies the position and joint angles as they are.
TEST_F(CApi, TheRotateTargetCarriesAngleAndAxisInTheQuaternionsPlace) {
  const RsHandle handle = create();
  rs::wayPoint_S source{};
  source.position = {1, 2, 3};
  source.orientation = {1, 0, 0, 0};
  for (int i = 0; i < 6; ++i) source.jointAngles[i] = 0.1 * i;
  const double axis[3] = {0, 0, 1};
  rs::wayPoint_S target{};
  ASSERT_EQ(rs_get_rotate_target_waypiont(handle, &source, axis, 0.5, &target), 0);
  EXPECT_EQ(target.orientation.w, 0.5);
  EXPECT_EQ(target.orientation.x, 0.0);
  EXPECT_EQ(target.orientation.y, 0.0);
  EXPECT_EQ(target.orientation.z, 1.0);
  EXPECT_EQ(target.position.z, 3.0);
  EXPECT_EQ(std::memcmp(target.jointAngles, source.jointAngles, sizeof source.jointAngles), 0);

  // Source and target may be the same record.
  ASSERT_EQ(rs_get_rotate_target_waypiont(handle, &source, axis, 0.5, &source), 0);  // in place
  EXPECT_EQ(source.orientation.w, 0.5);
  EXPECT_EQ(source.position.x, 1.0);
}

// rs_set_base_coord clears userCoordSet, the frame type and its joint angles, but keeps
// calibrateMethod and the tool.
TEST_F(CApi, BackToTheBaseFrameKeepsMethodAndTool) {
  const RsHandle handle = create();
  rs::CoordCalibrateByJointAngleAndTool coord{};
  coord.coordType = 2;
  coord.calibrateMethod = 1;
  coord.jointAngles[2][5] = 0.7;
  coord.tool.toolPosition = {0, 0, 0.1};
  coord.tool.toolOrientation = {1, 0, 0, 0};
  ASSERT_EQ(rs_set_user_coord(handle, &coord), 0);
  EXPECT_TRUE(rsContexts().find(handle)->frame().userCoordSet);

  ASSERT_EQ(rs_set_base_coord(handle), 0);
  const auto frame = rsContexts().find(handle)->frame();
  EXPECT_FALSE(frame.userCoordSet);
  EXPECT_EQ(frame.userCoord.coordType, 0);
  EXPECT_EQ(frame.userCoord.jointAngles[2][5], 0.0);
  EXPECT_EQ(frame.userCoord.calibrateMethod, 1);
  EXPECT_EQ(frame.userCoord.tool.toolPosition.z, 0.1);
}

// Conversions need no login, only a handle the table knows.
TEST_F(CApi, ConversionsNeedAKnownHandleOnly) {
  const RsHandle handle = create();
  const rs::Rpy yaw{0, 0, M_PI / 2};
  rs::Ori ori{};
  ASSERT_EQ(rs_rpy_to_quaternion(handle, &yaw, &ori), 0);
  // A yaw of pi/2 gives w = cos(pi/4) and z = sin(pi/4), about 0.7071 each.
  EXPECT_NEAR(ori.w, std::cos(M_PI / 4), 1e-12);
  EXPECT_NEAR(ori.z, std::sin(M_PI / 4), 1e-12);
  rs::Rpy back{};
  ASSERT_EQ(rs_quaternion_to_rpy(handle, &ori, &back), 0);
  EXPECT_NEAR(back.rz, M_PI / 2, 1e-6);

  const rs::Pos flange{1, 0, 0};
  const rs::ToolInEndDesc tool{{0, 0, 0.5}, {1, 0, 0, 0}};
  rs::Pos tcp{};
  rs::Ori tcpOri{};
  // The orientation is the 90 degree yaw from above; a tool along z is unchanged by a turn about
  // z, so the flange at (1, 0, 0) puts the tool point at (1, 0, 0.5).
  ASSERT_EQ(rs_base_to_base_additional_tool(handle, &flange, &ori, &tool, &tcp, &tcpOri), 0);
  EXPECT_NEAR(tcp.x, 1.0, 1e-12);
  EXPECT_NEAR(tcp.z, 0.5, 1e-12);
}

// These answer without the robot: the socket is always reported connected, the push and reduce
// settings return 0, and entering or leaving reduce mode returns false.
TEST_F(CApi, FixedResultsForAKnownHandle) {
  const RsHandle handle = create();
  bool connected = false;
  EXPECT_EQ(rs_get_socket_status(handle, &connected), 0);
  EXPECT_TRUE(connected);
  double values[6] = {};
  rs::ToolInEndDesc tool{};
  rs::wayPoint_S waypoint{};
  EXPECT_EQ(rs_enable_push_realtime_end_speed(handle, true), 0);
  EXPECT_EQ(rs_enable_push_realtime_joint_status(handle, false), 0);
  EXPECT_EQ(rs_enable_push_realtime_roadpoint(handle, true), 0);
  EXPECT_EQ(rs_set_reduce_para(handle, 1.0, values, 6), 0);
  EXPECT_FALSE(rs_enter_reduce_mode(handle));
  EXPECT_FALSE(rs_exit_reduce_mode(handle));
  const int notImplemented[] = {
      rs_enable_force_control_mode(handle, true),
      rs_get_force_control_mode_explore_force_param(handle, values, values + 1),
      rs_get_gravity_component(handle, values),
      rs_get_realtime_force_data(handle, values),
      rs_get_robot_refresh_robot_arm_paramter(handle),
      rs_get_robot_safety_config(handle, nullptr),
      rs_get_robot_safety_status(handle, nullptr),
      rs_move_cached_track(handle),
      rs_parse_file_as_roadpoint_collection(handle, nullptr, 0, nullptr, nullptr),
      rs_parse_roadpoint_file_and_cache_result(handle, "points.txt", values, &tool, &waypoint),
      rs_set_force_control_mode_explore_force_param(handle, 1.0, 2.0),
  };
  // 30000 is the result every unimplemented entry point gives here.
  for (int result : notImplemented) EXPECT_EQ(result, 30000);
}

}  // namespace
}  // namespace c_api_test
