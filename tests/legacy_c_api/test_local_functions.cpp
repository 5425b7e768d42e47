// rs_ functions that work on the context alone: the frame, the rotation
// target, conversions, fixed results and the pointers they need.
#include <cmath>
#include <cstring>

#include "c_api_fixture.h"

namespace c_api_test {
namespace {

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

  ASSERT_EQ(rs_get_rotate_target_waypiont(handle, &source, axis, 0.5, &source), 0);  // in place
  EXPECT_EQ(source.orientation.w, 0.5);
  EXPECT_EQ(source.position.x, 1.0);
}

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

TEST_F(CApi, ConversionsNeedAKnownHandleOnly) {
  const RsHandle handle = create();
  const rs::Rpy yaw{0, 0, M_PI / 2};
  rs::Ori ori{};
  ASSERT_EQ(rs_rpy_to_quaternion(handle, &yaw, &ori), 0);
  EXPECT_NEAR(ori.w, std::cos(M_PI / 4), 1e-12);
  EXPECT_NEAR(ori.z, std::sin(M_PI / 4), 1e-12);
  rs::Rpy back{};
  ASSERT_EQ(rs_quaternion_to_rpy(handle, &ori, &back), 0);
  EXPECT_NEAR(back.rz, M_PI / 2, 1e-6);

  const rs::Pos flange{1, 0, 0};
  const rs::ToolInEndDesc tool{{0, 0, 0.5}, {1, 0, 0, 0}};
  rs::Pos tcp{};
  rs::Ori tcpOri{};
  ASSERT_EQ(rs_base_to_base_additional_tool(handle, &flange, &ori, &tool, &tcp, &tcpOri), 0);
  EXPECT_NEAR(tcp.x, 1.0, 1e-12);
  EXPECT_NEAR(tcp.z, 0.5, 1e-12);
}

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
  for (int result : notImplemented) EXPECT_EQ(result, 30000);
}

TEST_F(CApi, ANullPointerTheCallNeedsGives1002) {
  const RsHandle handle = create();
  rs::Pos pos{};
  rs::Ori ori{1, 0, 0, 0};
  rs::Rpy rpy{};
  rs::ToolInEndDesc tool{};
  rs::wayPoint_S waypoint{};
  const double axis[3] = {0, 0, 1};
  double values[12] = {};
  rs::MoveProfile_t profile{};
  rs::CoordCalibrateByJointAngleAndTool coord{};
  rs::RsIkSolutions solutions{};
  rs::ToolDynamicsParam dynamics{};
  const struct {
    const char* name;
    int result;
  } cases[] = {
      {"rs_login host", rs_login(handle, nullptr, 30000)},
      {"rs_get_login_status", rs_get_login_status(handle, nullptr)},
      {"rs_get_socket_status", rs_get_socket_status(handle, nullptr)},
      {"rs_set_user_coord", rs_set_user_coord(handle, nullptr)},
      {"rs_rpy_to_quaternion in", rs_rpy_to_quaternion(handle, nullptr, &ori)},
      {"rs_rpy_to_quaternion out", rs_rpy_to_quaternion(handle, &rpy, nullptr)},
      {"rs_quaternion_to_rpy in", rs_quaternion_to_rpy(handle, nullptr, &rpy)},
      {"rs_quaternion_to_rpy out", rs_quaternion_to_rpy(handle, &ori, nullptr)},
      {"additional tool position", rs_base_to_base_additional_tool(handle, nullptr, &ori, &tool, &pos, &ori)},
      {"additional tool tool", rs_base_to_base_additional_tool(handle, &pos, &ori, nullptr, &pos, &ori)},
      {"additional tool out", rs_base_to_base_additional_tool(handle, &pos, &ori, &tool, &pos, nullptr)},
      {"rs_get_rotate_target_waypiont source", rs_get_rotate_target_waypiont(handle, nullptr, axis, 0.5, &waypoint)},
      {"rs_get_rotate_target_waypiont axis", rs_get_rotate_target_waypiont(handle, &waypoint, nullptr, 0.5, &waypoint)},
      {"rs_get_rotate_target_waypiont target", rs_get_rotate_target_waypiont(handle, &waypoint, axis, 0.5, nullptr)},
      {"rs_set_global_joint_maxacc", rs_set_global_joint_maxacc(handle, nullptr)},
      {"rs_get_global_joint_maxvelc", rs_get_global_joint_maxvelc(handle, nullptr)},
      {"rs_get_global_end_max_line_acc", rs_get_global_end_max_line_acc(handle, nullptr)},
      {"rs_add_waypoint", rs_add_waypoint(handle, nullptr)},
      {"rs_set_relative_offset_on_user coord", rs_set_relative_offset_on_user(handle, nullptr, &coord)},
      {"rs_set_teach_coord", rs_set_teach_coord(handle, nullptr)},
      {"rs_move_joint", rs_move_joint(handle, nullptr, false)},
      {"rs_move_joint_ex profile", rs_move_joint_ex(handle, nullptr, values, false)},
      {"rs_move_line_ex joints", rs_move_line_ex(handle, &profile, nullptr, false)},
      {"rs_follow_mode_move_joint", rs_follow_mode_move_joint(handle, nullptr)},
      {"rs_move_rotate axis", rs_move_rotate(handle, &coord, nullptr, 0.5, false)},
      {"rs_get_rotateaxis_user_to_Base out", rs_get_rotateaxis_user_to_Base(handle, &ori, axis, nullptr)},
      {"rs_user_coord_calibrate out", rs_user_coord_calibrate(handle, &coord, values, nullptr, values)},
      {"rs_tool_calibration points", rs_tool_calibration(handle, nullptr, &tool)},
      {"rs_append_offline_track_file", rs_append_offline_track_file(handle, nullptr)},
      {"rs_forward_kin waypoint", rs_forward_kin(handle, values, nullptr)},
      {"rs_inverse_kin start", rs_inverse_kin(handle, nullptr, &pos, &ori, &waypoint)},
      {"rs_inverse_kin_closed_form out", rs_inverse_kin_closed_form(handle, &pos, &ori, nullptr)},
      {"rs_inverse_kin_closed_form position", rs_inverse_kin_closed_form(handle, nullptr, &ori, &solutions)},
      {"rs_user_to_base tool", rs_user_to_base(handle, &pos, &ori, &coord, nullptr, &pos, &ori)},
      {"target by position", rs_get_target_waypoint_by_position(handle, &waypoint, &coord, &pos, &tool, nullptr)},
      {"rs_is_online_mode", rs_is_online_mode(handle, nullptr)},
      {"rs_set_board_io_status_by_name", rs_set_board_io_status_by_name(handle, 5, nullptr, 1.0)},
      {"rs_get_board_io_status_by_addr", rs_get_board_io_status_by_addr(handle, 4, 0, nullptr)},
      {"rs_get_tool_power_type", rs_get_tool_power_type(handle, nullptr)},
      {"rs_get_tool_io_status value", rs_get_tool_io_status(handle, "T_DI/O_00", nullptr)},
      {"rs_set_tool_do_status", rs_set_tool_do_status(handle, nullptr, 0)},
      {"rs_get_board_io_config", rs_get_board_io_config(handle, 4, nullptr)},
      {"rs_set_robot_safety_config", rs_set_robot_safety_config(handle, nullptr)},
      {"rs_get_robot_recognition_param", rs_get_robot_recognition_param(handle, 0, nullptr)},
      {"rs_set_regulate_speed_param", rs_set_regulate_speed_param(handle, nullptr)},
      {"rs_set_robot_joint_motion_range", rs_set_robot_joint_motion_range(handle, nullptr)},
      {"rs_set_tool_kinematics_param", rs_set_tool_kinematics_param(handle, nullptr)},
      {"rs_get_tool_dynamics_param", rs_get_tool_dynamics_param(handle, nullptr)},
      {"rs_robot_startup state", rs_robot_startup(handle, &dynamics, 6, true, true, 1, nullptr)},
      {"rs_get_robot_state", rs_get_robot_state(handle, nullptr)},
      {"rs_get_work_mode", rs_get_work_mode(handle, nullptr)},
      {"rs_get_collision_class", rs_get_collision_class(handle, nullptr)},
      {"rs_get_device_info", rs_get_device_info(handle, nullptr)},
      {"rs_is_have_real_robot", rs_is_have_real_robot(handle, nullptr)},
      {"rs_get_current_waypoint", rs_get_current_waypoint(handle, nullptr)},
      {"rs_get_diagnosis_info", rs_get_diagnosis_info(handle, nullptr)},
      {"rs_get_robot_end_speed", rs_get_robot_end_speed(handle, nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, 1002) << c.name;
  EXPECT_TRUE(rs_get_dynidentify_results(handle, nullptr));
  // Where the method itself defines the null case, its result stays.
  EXPECT_EQ(rs_get_joint_status(handle, nullptr), -1);
  EXPECT_EQ(rs_set_waypoint_to_canbus(handle, nullptr), -1);
}

}  // namespace
}  // namespace c_api_test
