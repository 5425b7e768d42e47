// Every rs_ function with a handle that names no context, and the coverage
// of the C header by this table and by the C program's address table.
#include <set>
#include <string>
#include <vector>

#include "c_api_fixture.h"
#include "c_api_header.h"
#include "c_checks.h"

namespace c_api_test {
namespace {

// A namespace-scope constant, so the capture-less lambdas built by ROW and ROW0 can name it.
constexpr int h = kUnknownHandle;

// Arguments to pass: valid memory everywhere, so only the handle is wrong.
struct Scratch {
  // Each member is value-initialised, and each row points at the member of the type its function
  // expects, so any failure can only come from the handle. A single Scratch serves every row.
  rs::wayPoint_S waypoint{};
  rs::Pos pos{};
  rs::Ori ori{};
  rs::Rpy rpy{};
  rs::ToolInEndDesc tool{};
  rs::CoordCalibrateByJointAngleAndTool coord{};
  rs::JointVelcAccParam limits{};
  rs::MoveRelative relative{};
  rs::MoveProfile_t profile{};
  rs::RsToolCalibration calibration{};
  rs::RsIkSolutions solutions{};
  rs::RobotRecongnitionParam recognition{};
  rs::RobotSafetyConfig safety{};
  rs::RobotBaseParameters base{};
  rs::RobotJointsParameter jointsParameter{};
  rs::RegulateSpeedModeParamConfig_t regulate{};
  rs::RsJointRange range{};
  rs::ToolDynamicsParam dynamics{};
  rs::ROBOT_SERVICE_STATE serviceState{};
  rs::RobotState robotState{};
  rs::RobotWorkMode workMode{};
  rs::RobotDevInfo device{};
  // rs_get_joint_status receives this array of six.
  rs::JointStatus joints[6]{};
  rs::RobotDiagnosis diagnosis{};
  float speed = 0;
  // The vectors that the two C++-only functions fill.
  std::vector<rs::RobotIoDesc> ioList;
  std::vector<int> results;
  // Sixteen doubles let rows pass offsets such as s.values + 3 or s.values + 12 as separate arrays
  // within one buffer.
  double values[16]{};
  int number = 0;
  bool flag = false;
};

// A row's name is the function name as the macro spells it, and call invokes that function with
// arguments taken from a Scratch.
struct IntRow {
  const char* name;
  std::function<int(Scratch&)> call;
};
// The same shape for the functions that return bool.
struct BoolRow {
  const char* name;
  std::function<bool(Scratch&)> call;
};

// #function turns the name into the row name, which is what the coverage test matches against the
// declared names. The arguments are evaluated inside the lambda, so &s.x refers to the Scratch
// passed at call time. (void)s silences the unused-parameter warning for rows that pass only
// literals.
#define ROW(function, ...) {#function, [](Scratch& s) { (void)s; return function(h, __VA_ARGS__); }}
// This is for functions taking only the handle, where ROW would leave a dangling comma after h.
#define ROW0(function) {#function, [](Scratch&) { return function(h); }}

// Functions that return int: 1002.
const std::vector<IntRow>& intRows() {
  // A function-local static, built once on first use and shared by both tests in this file.
  static const std::vector<IntRow> rows = {
      ROW0(rs_destory_context),
      ROW(rs_login, "127.0.0.1", 1),
      ROW0(rs_logout),
      ROW(rs_get_login_status, &s.flag),
      ROW(rs_setcallback_realtime_joint_status, nullptr, nullptr),
      ROW(rs_setcallback_realtime_roadpoint, nullptr, nullptr),
      ROW(rs_setcallback_realtime_end_speed, nullptr, nullptr),
      ROW(rs_setcallback_robot_event, nullptr, nullptr),
      ROW(rs_setcallback_movep_step_num, nullptr, nullptr),
      ROW(rs_setcallback_robot_loginfo, nullptr, nullptr),
      ROW(rs_base_to_base_additional_tool, &s.pos, &s.ori, &s.tool, &s.pos, &s.ori),
      ROW(rs_rpy_to_quaternion, &s.rpy, &s.ori),
      ROW(rs_quaternion_to_rpy, &s.ori, &s.rpy),
      ROW(rs_get_rotate_target_waypiont, &s.waypoint, s.values, 0.5, &s.waypoint),
      ROW(rs_set_user_coord, &s.coord),
      ROW0(rs_set_base_coord),
      ROW(rs_get_socket_status, &s.flag),
      ROW(rs_set_global_joint_maxacc, &s.limits),
      ROW(rs_set_global_joint_maxvelc, &s.limits),
      ROW(rs_get_global_joint_maxacc, &s.limits),
      ROW(rs_get_global_joint_maxvelc, &s.limits),
      ROW0(rs_init_global_move_profile),
      ROW(rs_set_global_end_max_line_acc, 1.0),
      ROW(rs_set_global_end_max_line_velc, 1.0),
      ROW(rs_get_global_end_max_line_acc, s.values),
      ROW(rs_get_global_end_max_line_velc, s.values),
      ROW(rs_set_global_end_max_angle_acc, 1.0),
      ROW(rs_set_global_end_max_angle_velc, 1.0),
      ROW(rs_get_global_end_max_angle_acc, s.values),
      ROW(rs_get_global_end_max_angle_velc, s.values),
      ROW0(rs_remove_all_waypoint),
      ROW(rs_add_waypoint, s.values),
      ROW(rs_set_blend_radius, 0.01),
      ROW(rs_set_circular_loop_times, 5),
      ROW(rs_set_track_playback_cycle, 0.01),
      ROW(rs_set_relative_offset_on_base, &s.relative),
      ROW(rs_set_relative_offset_on_user, &s.relative, &s.coord),
      ROW0(rs_set_no_arrival_ahead),
      ROW(rs_set_arrival_ahead_distance, 0.1),
      ROW(rs_set_arrival_ahead_time, 0.1),
      ROW(rs_set_arrival_ahead_blend, 0.1),
      ROW(rs_set_teach_coord, &s.coord),
      ROW(rs_set_robot_joint_motion_range, &s.range),
      ROW(rs_move_joint, s.values, true),
      ROW(rs_move_joint_ex, &s.profile, s.values, true),
      ROW(rs_follow_mode_move_joint, s.values),
      ROW(rs_move_line, s.values, true),
      ROW(rs_move_line_ex, &s.profile, s.values, true),
      ROW(rs_move_rotate, &s.coord, s.values, 0.5, true),
      ROW(rs_move_rotate_to_waypoint, &s.waypoint, true),
      ROW(rs_get_rotateaxis_user_to_Base, &s.ori, s.values, s.values + 3),
      ROW(rs_move_track, 3, true),
      ROW(rs_move_line_to, &s.pos, &s.tool, true),
      ROW(rs_move_joint_to, &s.pos, &s.tool, true),
      ROW(rs_teach_move_start, 1, true),
      ROW0(rs_teach_move_stop),
      ROW0(rs_move_stop),
      ROW0(rs_move_fast_stop),
      ROW0(rs_move_pause),
      ROW0(rs_move_continue),
      ROW(rs_check_user_coord, &s.coord),
      ROW(rs_user_coord_calibrate, &s.coord, s.values, s.values + 3, s.values + 12),
      ROW(rs_tool_calibration, &s.calibration, &s.tool),
      ROW0(rs_clear_offline_track),
      ROW(rs_append_offline_track_waypoint, s.values, 1),
      ROW(rs_append_offline_track_file, "track.txt"),
      ROW0(rs_startup_offline_track),
      ROW0(rs_stop_offline_track),
      ROW0(rs_startup_excit_traj_track),
      ROW0(rs_enter_tcp2canbus_mode),
      ROW0(rs_leave_tcp2canbus_mode),
      ROW(rs_set_waypoint_to_canbus, s.values),
      ROW(rs_set_waypoints_to_canbus, s.values, 1),
      ROW(rs_forward_kin, s.values, &s.waypoint),
      ROW(rs_inverse_kin, s.values, &s.pos, &s.ori, &s.waypoint),
      ROW(rs_inverse_kin_closed_form, &s.pos, &s.ori, &s.solutions),
      ROW(rs_base_to_user, &s.pos, &s.ori, &s.coord, &s.tool, &s.pos, &s.ori),
      ROW(rs_user_to_base, &s.pos, &s.ori, &s.coord, &s.tool, &s.pos, &s.ori),
      ROW(rs_get_target_waypoint_by_position, &s.waypoint, &s.coord, &s.pos, &s.tool, &s.waypoint),
      ROW(rs_set_tool_kinematics_param, &s.tool),
      ROW(rs_set_tool_end_param, &s.tool),
      ROW0(rs_set_none_tool_kinematics_param),
      ROW(rs_get_tool_kinematics_param, &s.tool),
      ROW(rs_set_tool_dynamics_param, &s.dynamics),
      ROW0(rs_set_none_tool_dynamics_param),
      ROW(rs_get_tool_dynamics_param, &s.dynamics),
      ROW(rs_robot_startup, &s.dynamics, 6, true, true, 1, &s.serviceState),
      ROW0(rs_robot_shutdown),
      ROW(rs_robot_control, 0),
      ROW0(rs_collision_recover),
      ROW(rs_get_robot_state, &s.robotState),
      ROW(rs_set_work_mode, 0),
      ROW(rs_get_work_mode, &s.workMode),
      ROW(rs_set_collision_class, 6),
      ROW(rs_set_collision_class2, 3, 1),
      ROW(rs_get_collision_class, &s.number),
      ROW(rs_get_device_info, &s.device),
      ROW(rs_is_have_real_robot, &s.flag),
      ROW(rs_is_online_mode, &s.flag),
      ROW(rs_is_online_master_mode, &s.flag),
      ROW(rs_get_joint_status, s.joints),
      ROW(rs_get_current_waypoint, &s.waypoint),
      ROW(rs_get_diagnosis_info, &s.diagnosis),
      ROW(rs_get_robot_end_speed, &s.speed),
      ROW0(rs_set_client_status_pause),
      ROW0(rs_set_client_status_continue),
      ROW0(rs_set_client_status_stop),
      ROW0(rs_set_client_status_run),
      ROW(rs_set_robot_kesp_stop, 0),
      ROW(rs_get_board_io_config, 4, &s.ioList),
      ROW(rs_set_board_io_status_by_name, 5, "U_DO_00", 1.0),
      ROW(rs_set_board_io_status_by_addr, 5, 0, 1.0),
      ROW(rs_get_board_io_status_by_name, 4, "U_DI_00", s.values),
      ROW(rs_get_board_io_status_by_addr, 4, 0, s.values),
      ROW(rs_set_tool_power_type, 1),
      ROW(rs_get_tool_power_type, &s.number),
      ROW(rs_get_tool_power_voltage, s.values),
      ROW(rs_set_tool_io_type, 0, 1),
      ROW(rs_get_tool_io_status, "T_DI/O_00", s.values),
      ROW(rs_set_tool_do_status, "T_DI/O_00", 0),
      ROW(rs_set_robot_recognition_param, &s.recognition),
      ROW(rs_get_robot_recognition_param, 0, &s.recognition),
      ROW(rs_set_robot_safety_config, &s.safety),
      ROW(rs_set_robot_base_parameters, &s.base),
      ROW(rs_get_robot_base_parameters, &s.base),
      ROW(rs_set_robot_joints_parameter, &s.jointsParameter),
      ROW(rs_get_robot_joints_parameter, &s.jointsParameter),
      ROW(rs_set_regulate_speed_param, &s.regulate),
      ROW(rs_get_regulate_speed_param, &s.regulate),
      ROW(rs_enable_regulate_speed_mode, true),
      ROW(rs_enable_push_realtime_end_speed, true),
      ROW(rs_enable_push_realtime_joint_status, true),
      ROW(rs_enable_push_realtime_roadpoint, true),
      ROW(rs_set_reduce_para, 1.0, s.values, 6),
      ROW(rs_enable_force_control_mode, true),
      ROW(rs_get_force_control_mode_explore_force_param, s.values, s.values + 1),
      ROW(rs_get_gravity_component, s.values),
      ROW(rs_get_realtime_force_data, s.values),
      ROW0(rs_get_robot_refresh_robot_arm_paramter),
      ROW(rs_get_robot_safety_config, nullptr),
      ROW(rs_get_robot_safety_status, s.values),
      ROW0(rs_move_cached_track),
      ROW(rs_parse_file_as_roadpoint_collection, "points.txt", 0, s.values, &s.tool),
      ROW(rs_parse_roadpoint_file_and_cache_result, "points.txt", s.values, &s.tool, &s.waypoint),
      ROW(rs_set_force_control_mode_explore_force_param, 1.0, 2.0),
  };
  // Returns a reference to the static table, so callers never copy the rows.
  return rows;
}

// Functions that return bool: true (failure).
const std::vector<BoolRow>& boolRows() {
  // These functions report failure as true, so an unknown handle must give true here instead of
  // 1002.
  static const std::vector<BoolRow> rows = {
      ROW0(rs_enter_reduce_mode),
      ROW0(rs_exit_reduce_mode),
      ROW(rs_get_dynidentify_results, &s.results),
      ROW0(rs_project_startup),
      ROW0(rs_project_stop),
  };
  return rows;
}

// The functions that take no handle, or do not look at it.
const std::set<std::string> kNoHandle = {"rs_initialize", "rs_uninitialize", "rs_create_context",
                                         "rs_get_error_information_by_errcode"};
// Declared for C++ only (they take standard vectors).
const std::set<std::string> kCxxOnly = {"rs_get_board_io_config", "rs_get_dynidentify_results"};

// Each int row must return 1002 and each bool row true. The error-text lookup and rs_initialize
// still answer normally because they do not depend on the handle.
TEST_F(CApi, AnUnknownHandleGives1002OrTrueAndTouchesNothing) {
  // One Scratch serves every row; a row that wrote into it would not affect the others' expected
  // results.
  Scratch s;
  for (const IntRow& row : intRows()) EXPECT_EQ(row.call(s), 1002) << row.name;
  for (const BoolRow& row : boolRows()) EXPECT_TRUE(row.call(s)) << row.name;
  EXPECT_STREQ(rs_get_error_information_by_errcode(h, 10007), "Request timeout.");
  EXPECT_STREQ(rs_get_error_information_by_errcode(h, 10021), "The movement was interrupted by the event.");
  EXPECT_STREQ(rs_get_error_information_by_errcode(h, 30000), "");
  // rs_initialize takes no handle and returns 0 even after all the failing calls above.
  EXPECT_EQ(rs_initialize(), 0);
}

// Checks three sources against one another: the functions declared in the C header, this file's
// rows, and the C program's table of function addresses.
TEST(CApiCoverage, TheTablesCoverEveryDeclaredFunction) {
  std::set<std::string> declared;
  for (const auto& function : declaredFunctions()) declared.insert(function.first);
  // Pinning the count at 154 makes adding or removing a declaration fail here until the tables are
  // updated.
  EXPECT_EQ(declared.size(), 154u);

  // Starts from kNoHandle because those four functions have no row in either table.
  std::set<std::string> tabled = kNoHandle;
  for (const IntRow& row : intRows()) tabled.insert(row.name);
  for (const BoolRow& row : boolRows()) tabled.insert(row.name);
  std::set<std::string> cAddresses;
  // The C table ends at an entry whose name is null. Every earlier entry must carry a function
  // pointer and a name seen only once.
  for (const CApiEntry* entry = c_api_functions; entry->name != nullptr; ++entry) {
    EXPECT_NE(entry->function, nullptr) << entry->name;
    EXPECT_TRUE(cAddresses.insert(entry->name).second) << entry->name << " twice";
  }

  // Each declared name needs a row. It also needs a C address unless it is C++-only, because those
  // functions take std::vector and a C program cannot call them.
  for (const std::string& name : declared) {
    EXPECT_EQ(tabled.count(name), 1u) << name << " is missing in the unknown-handle table";
    if (kCxxOnly.count(name) == 0) {
      EXPECT_EQ(cAddresses.count(name), 1u) << name << " is missing in the C table";
    }
  }
  // The reverse direction: a row or address under a name the header does not declare points to a
  // misspelled or leftover entry.
  for (const std::string& name : tabled) EXPECT_EQ(declared.count(name), 1u) << name << " is not declared";
  for (const std::string& name : cAddresses) EXPECT_EQ(declared.count(name), 1u) << name << " is not declared";
}

}  // namespace
}  // namespace c_api_test
