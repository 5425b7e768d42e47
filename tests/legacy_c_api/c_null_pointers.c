/* Every pointer argument of every rs_ function declared for C, passed as
   NULL once while the others point at valid memory. Built as C99. */
#include <stddef.h>

#include "c_checks.h"
#include "morv/legacy/rs_api.h"

/* One row per pointer argument, named "function:argument". */
#define ROW(function, argument, expected, ...) {#function ":" #argument, function(__VA_ARGS__), expected}

/* Callbacks that do nothing, one for each callback signature the setcallback rows register. This
   lets those rows pass a real function while only their user argument is null. */
static void on_joints(const JointStatus* joints, int count, void* arg) {
  (void)joints;
  (void)count;
  (void)arg;
}
static void on_waypoint(const wayPoint_S* waypoint, void* arg) {
  (void)waypoint;
  (void)arg;
}
static void on_end_speed(double speed, void* arg) {
  (void)speed;
  (void)arg;
}
static void on_event(const RobotEventInfo* event, void* arg) {
  (void)event;
  (void)arg;
}
static void on_step(int step, void* arg) {
  (void)step;
  (void)arg;
}
static void on_log(LOG_LEVEL level, const char* message, void* arg) {
  (void)level;
  (void)message;
  (void)arg;
}

/* All calls are made while the initializer of all is evaluated, so every call runs even when room
   is smaller than the table. C leaves the order of those evaluations unspecified, so no row may
   depend on another row's call having run first. Every call except rs_create_context's uses
   context h, with exactly one pointer argument null. Its return value is stored in the row beside
   the value the row expects. */
size_t c_null_pointer_rows(int h, CNullRow* rows, size_t room) {
  /* Static: zero-initialised scratch records of every kind. */
  static Pos pos;
  /* Static storage gives these records zeroed contents at the first call and addresses that stay
     valid for every row. The rows share them, so anything a call writes through one of them
     remains for later rows and for later calls of this function. */
  static Ori ori;
  static Rpy rpy;
  static wayPoint_S waypoint;
  static ToolInEndDesc tool;
  /* The same record stands in for the user frame in every row that takes one, including rows where
     another argument is the null one. */
  static CoordCalibrateByJointAngleAndTool coord;
  static MoveRelative relative;
  static MoveProfile_t profile;
  /* Serves as the points input of the rs_tool_calibration row whose tool argument is null. */
  static RsToolCalibration calibration;
  static RsIkSolutions solutions;
  /* The non-null tool argument of the rs_robot_startup row whose state argument is the null one. */
  static ToolDynamicsParam dynamics;
  /* Receives the state in the rs_robot_startup row whose tool argument is the null one. */
  static ROBOT_SERVICE_STATE service_state;
  /* Twelve doubles serve as every joint array and three-element vector the rows need. v and v + 3
     give two distinct vectors in one buffer where a call takes two, as in the
     rs_get_rotateaxis_user_to_Base and rs_user_coord_calibrate rows. */
  static double v[12];
  /* Expected values follow the group comments. Most null pointers expect 1002.
     rs_set_waypoint_to_canbus and rs_get_joint_status expect -1, while rs_set_waypoints_to_canbus
     expects 1002. The callbacks' null user argument and rs_set_reduce_para expect 0, and the group
     without effect expects 30000. Arguments not under test get non-null values, such as the
     strings "points.txt", "U_DI_00" and "T_DI/O_00". A row's name is its function and argument
     joined by a colon, for example "rs_login:host". */
  const CNullRow all[] = {
      /* Contexts and login */
      ROW(rs_create_context, handle, 1002, NULL),
      ROW(rs_login, host, 1002, h, NULL, 30000),
      ROW(rs_get_login_status, status, 1002, h, NULL),
      /* Move profile and waypoints */
      ROW(rs_set_global_joint_maxacc, acc, 1002, h, NULL),
      ROW(rs_set_global_joint_maxvelc, velc, 1002, h, NULL),
      ROW(rs_get_global_joint_maxacc, acc, 1002, h, NULL),
      ROW(rs_get_global_joint_maxvelc, velc, 1002, h, NULL),
      ROW(rs_get_global_end_max_line_acc, acc, 1002, h, NULL),
      ROW(rs_get_global_end_max_line_velc, velc, 1002, h, NULL),
      ROW(rs_get_global_end_max_angle_acc, acc, 1002, h, NULL),
      ROW(rs_get_global_end_max_angle_velc, velc, 1002, h, NULL),
      ROW(rs_add_waypoint, joints, 1002, h, NULL),
      ROW(rs_set_relative_offset_on_base, offset, 1002, h, NULL),
      ROW(rs_set_relative_offset_on_user, offset, 1002, h, NULL, &coord),
      ROW(rs_set_relative_offset_on_user, coord, 1002, h, &relative, NULL),
      ROW(rs_set_teach_coord, coord, 1002, h, NULL),
      ROW(rs_set_robot_joint_motion_range, range, 1002, h, NULL),
      /* Moves */
      ROW(rs_move_joint, joints, 1002, h, NULL, false),
      ROW(rs_move_joint_ex, profile, 1002, h, NULL, v, false),
      ROW(rs_move_joint_ex, joints, 1002, h, &profile, NULL, false),
      ROW(rs_follow_mode_move_joint, joints, 1002, h, NULL),
      ROW(rs_move_line, joints, 1002, h, NULL, false),
      ROW(rs_move_line_ex, profile, 1002, h, NULL, v, false),
      ROW(rs_move_line_ex, joints, 1002, h, &profile, NULL, false),
      ROW(rs_move_rotate, coord, 1002, h, NULL, v, 0.5, false),
      ROW(rs_move_rotate, axis, 1002, h, &coord, NULL, 0.5, false),
      ROW(rs_move_rotate_to_waypoint, waypoint, 1002, h, NULL, false),
      ROW(rs_get_rotateaxis_user_to_Base, userOrientation, 1002, h, NULL, v, v + 3),
      ROW(rs_get_rotateaxis_user_to_Base, axisUser, 1002, h, &ori, NULL, v + 3),
      ROW(rs_get_rotateaxis_user_to_Base, axisBase, 1002, h, &ori, v, NULL),
      ROW(rs_get_rotate_target_waypiont, source, 1002, h, NULL, v, 0.5, &waypoint),
      ROW(rs_get_rotate_target_waypiont, axis, 1002, h, &waypoint, NULL, 0.5, &waypoint),
      ROW(rs_get_rotate_target_waypiont, target, 1002, h, &waypoint, v, 0.5, NULL),
      ROW(rs_move_line_to, position, 1002, h, NULL, &tool, false),
      ROW(rs_move_line_to, tool, 1002, h, &pos, NULL, false),
      ROW(rs_move_joint_to, position, 1002, h, NULL, &tool, false),
      ROW(rs_move_joint_to, tool, 1002, h, &pos, NULL, false),
      /* The context's user frame and calibration */
      ROW(rs_set_user_coord, coord, 1002, h, NULL),
      ROW(rs_check_user_coord, coord, 1002, h, NULL),
      ROW(rs_user_coord_calibrate, coord, 1002, h, NULL, v, v + 3, v + 3),
      ROW(rs_user_coord_calibrate, baseOriginInUser, 1002, h, &coord, NULL, v + 3, v),
      ROW(rs_user_coord_calibrate, baseOrientationInUser, 1002, h, &coord, v, NULL, v),
      ROW(rs_user_coord_calibrate, userOriginInBase, 1002, h, &coord, v, v + 3, NULL),
      ROW(rs_tool_calibration, points, 1002, h, NULL, &tool),
      ROW(rs_tool_calibration, tool, 1002, h, &calibration, NULL),
      /* Offline track and CAN bus; a null array is the method's own -1 */
      ROW(rs_append_offline_track_waypoint, joints, 1002, h, NULL, 1),
      ROW(rs_append_offline_track_file, path, 1002, h, NULL),
      ROW(rs_set_waypoint_to_canbus, joints, -1, h, NULL),
      ROW(rs_set_waypoints_to_canbus, joints, 1002, h, NULL, 1),
      /* Kinematics, user frames and pose mathematics */
      ROW(rs_forward_kin, joints, 1002, h, NULL, &waypoint),
      ROW(rs_forward_kin, waypoint, 1002, h, v, NULL),
      ROW(rs_inverse_kin, start, 1002, h, NULL, &pos, &ori, &waypoint),
      ROW(rs_inverse_kin, position, 1002, h, v, NULL, &ori, &waypoint),
      ROW(rs_inverse_kin, orientation, 1002, h, v, &pos, NULL, &waypoint),
      ROW(rs_inverse_kin, waypoint, 1002, h, v, &pos, &ori, NULL),
      ROW(rs_inverse_kin_closed_form, position, 1002, h, NULL, &ori, &solutions),
      ROW(rs_inverse_kin_closed_form, orientation, 1002, h, &pos, NULL, &solutions),
      ROW(rs_inverse_kin_closed_form, solutions, 1002, h, &pos, &ori, NULL),
      ROW(rs_base_to_user, flangePosition, 1002, h, NULL, &ori, &coord, &tool, &pos, &ori),
      ROW(rs_base_to_user, flangeOrientation, 1002, h, &pos, NULL, &coord, &tool, &pos, &ori),
      ROW(rs_base_to_user, coord, 1002, h, &pos, &ori, NULL, &tool, &pos, &ori),
      ROW(rs_base_to_user, tool, 1002, h, &pos, &ori, &coord, NULL, &pos, &ori),
      ROW(rs_base_to_user, position, 1002, h, &pos, &ori, &coord, &tool, NULL, &ori),
      ROW(rs_base_to_user, orientation, 1002, h, &pos, &ori, &coord, &tool, &pos, NULL),
      ROW(rs_user_to_base, position, 1002, h, NULL, &ori, &coord, &tool, &pos, &ori),
      ROW(rs_user_to_base, orientation, 1002, h, &pos, NULL, &coord, &tool, &pos, &ori),
      ROW(rs_user_to_base, coord, 1002, h, &pos, &ori, NULL, &tool, &pos, &ori),
      ROW(rs_user_to_base, tool, 1002, h, &pos, &ori, &coord, NULL, &pos, &ori),
      ROW(rs_user_to_base, flangePosition, 1002, h, &pos, &ori, &coord, &tool, NULL, &ori),
      ROW(rs_user_to_base, flangeOrientation, 1002, h, &pos, &ori, &coord, &tool, &pos, NULL),
      ROW(rs_base_to_base_additional_tool, flangePosition, 1002, h, NULL, &ori, &tool, &pos, &ori),
      ROW(rs_base_to_base_additional_tool, flangeOrientation, 1002, h, &pos, NULL, &tool, &pos, &ori),
      ROW(rs_base_to_base_additional_tool, tool, 1002, h, &pos, &ori, NULL, &pos, &ori),
      ROW(rs_base_to_base_additional_tool, toolPosition, 1002, h, &pos, &ori, &tool, NULL, &ori),
      ROW(rs_base_to_base_additional_tool, toolOrientation, 1002, h, &pos, &ori, &tool, &pos, NULL),
      ROW(rs_get_target_waypoint_by_position, current, 1002, h, NULL, &coord, &pos, &tool, &waypoint),
      ROW(rs_get_target_waypoint_by_position, coord, 1002, h, &waypoint, NULL, &pos, &tool, &waypoint),
      ROW(rs_get_target_waypoint_by_position, target, 1002, h, &waypoint, &coord, NULL, &tool, &waypoint),
      ROW(rs_get_target_waypoint_by_position, tool, 1002, h, &waypoint, &coord, &pos, NULL, &waypoint),
      ROW(rs_get_target_waypoint_by_position, result, 1002, h, &waypoint, &coord, &pos, &tool, NULL),
      ROW(rs_rpy_to_quaternion, rpy, 1002, h, NULL, &ori),
      ROW(rs_rpy_to_quaternion, orientation, 1002, h, &rpy, NULL),
      ROW(rs_quaternion_to_rpy, orientation, 1002, h, NULL, &rpy),
      ROW(rs_quaternion_to_rpy, rpy, 1002, h, &ori, NULL),
      /* Tool, robot control and status; a null joint array is the method's own -1 */
      ROW(rs_set_tool_kinematics_param, tool, 1002, h, NULL),
      ROW(rs_set_tool_end_param, tool, 1002, h, NULL),
      ROW(rs_get_tool_kinematics_param, tool, 1002, h, NULL),
      ROW(rs_set_tool_dynamics_param, tool, 1002, h, NULL),
      ROW(rs_get_tool_dynamics_param, tool, 1002, h, NULL),
      ROW(rs_robot_startup, tool, 1002, h, NULL, 6, true, true, 1, &service_state),
      ROW(rs_robot_startup, state, 1002, h, &dynamics, 6, true, true, 1, NULL),
      ROW(rs_get_robot_state, state, 1002, h, NULL),
      ROW(rs_get_work_mode, mode, 1002, h, NULL),
      ROW(rs_get_collision_class, collisionClass, 1002, h, NULL),
      ROW(rs_get_device_info, info, 1002, h, NULL),
      ROW(rs_is_have_real_robot, exists, 1002, h, NULL),
      ROW(rs_is_online_mode, online, 1002, h, NULL),
      ROW(rs_is_online_master_mode, master, 1002, h, NULL),
      ROW(rs_get_joint_status, joints, -1, h, NULL),
      ROW(rs_get_current_waypoint, waypoint, 1002, h, NULL),
      ROW(rs_get_diagnosis_info, diagnosis, 1002, h, NULL),
      ROW(rs_get_robot_end_speed, speed, 1002, h, NULL),
      ROW(rs_get_socket_status, connected, 1002, h, NULL),
      /* Board and tool I/O */
      ROW(rs_set_board_io_status_by_name, name, 1002, h, 5, NULL, 1.0),
      ROW(rs_get_board_io_status_by_name, name, 1002, h, 4, NULL, v),
      ROW(rs_get_board_io_status_by_name, value, 1002, h, 4, "U_DI_00", NULL),
      ROW(rs_get_board_io_status_by_addr, value, 1002, h, 4, 0, NULL),
      ROW(rs_get_tool_power_type, type, 1002, h, NULL),
      ROW(rs_get_tool_power_voltage, voltage, 1002, h, NULL),
      ROW(rs_get_tool_io_status, name, 1002, h, NULL, v),
      ROW(rs_get_tool_io_status, value, 1002, h, "T_DI/O_00", NULL),
      ROW(rs_set_tool_do_status, name, 1002, h, NULL, 0),
      /* Locally kept parameters */
      ROW(rs_set_robot_recognition_param, param, 1002, h, NULL),
      ROW(rs_get_robot_recognition_param, param, 1002, h, 0, NULL),
      ROW(rs_set_robot_safety_config, config, 1002, h, NULL),
      ROW(rs_set_robot_base_parameters, params, 1002, h, NULL),
      ROW(rs_get_robot_base_parameters, params, 1002, h, NULL),
      ROW(rs_set_robot_joints_parameter, params, 1002, h, NULL),
      ROW(rs_get_robot_joints_parameter, params, 1002, h, NULL),
      ROW(rs_set_regulate_speed_param, param, 1002, h, NULL),
      ROW(rs_get_regulate_speed_param, param, 1002, h, NULL),
      /* Callbacks: the user argument may be null */
      ROW(rs_setcallback_realtime_joint_status, arg, 0, h, on_joints, NULL),
      ROW(rs_setcallback_realtime_roadpoint, arg, 0, h, on_waypoint, NULL),
      ROW(rs_setcallback_realtime_end_speed, arg, 0, h, on_end_speed, NULL),
      ROW(rs_setcallback_robot_event, arg, 0, h, on_event, NULL),
      ROW(rs_setcallback_movep_step_num, arg, 0, h, on_step, NULL),
      ROW(rs_setcallback_robot_loginfo, arg, 0, h, on_log, NULL),
      /* No effect: the arguments are not used */
      ROW(rs_set_reduce_para, params, 0, h, 1.0, NULL, 6),
      ROW(rs_get_force_control_mode_explore_force_param, force, 30000, h, NULL, v),
      ROW(rs_get_force_control_mode_explore_force_param, distance, 30000, h, v, NULL),
      ROW(rs_get_gravity_component, component, 30000, h, NULL),
      ROW(rs_get_realtime_force_data, forces, 30000, h, NULL),
      ROW(rs_get_robot_safety_config, config, 30000, h, NULL),
      ROW(rs_get_robot_safety_status, status, 30000, h, NULL),
      ROW(rs_parse_file_as_roadpoint_collection, path, 30000, h, NULL, 0, v, &tool),
      ROW(rs_parse_file_as_roadpoint_collection, reference, 30000, h, "points.txt", 0, NULL, &tool),
      ROW(rs_parse_file_as_roadpoint_collection, tool, 30000, h, "points.txt", 0, v, NULL),
      ROW(rs_parse_roadpoint_file_and_cache_result, path, 30000, h, NULL, v, &tool, &waypoint),
      ROW(rs_parse_roadpoint_file_and_cache_result, reference, 30000, h, "points.txt", NULL, &tool, &waypoint),
      ROW(rs_parse_roadpoint_file_and_cache_result, tool, 30000, h, "points.txt", v, NULL, &waypoint),
      ROW(rs_parse_roadpoint_file_and_cache_result, waypoint, 30000, h, "points.txt", v, &tool, NULL),
  };
  /* The count comes from the array itself, so a row added to the initializer needs no other
     change. */
  const size_t count = sizeof all / sizeof all[0];
  size_t i;
  /* Copies at most room rows, so rows may be NULL only when room is 0. The full count is returned
     so a caller can detect truncation: with room 10 and a longer table, 10 rows are filled and a
     number above 10 comes back. */
  for (i = 0; i < count && i < room; ++i) rows[i] = all[i];
  return count;
}
