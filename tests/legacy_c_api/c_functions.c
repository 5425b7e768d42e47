/* Every rs_ function declared for C, by address. Built as C99. */
#include "c_checks.h"
#include "morv/legacy/rs_api.h"

/* Stringizes the name and casts the address to the common CApiFunction type, so functions of every
   signature fit one array. A pointer taken from the table has to be cast back to the function's
   own type before a call, since calling through CApiFunction is undefined in C. The trailing comma
   lets entries follow one another with no separator. */
#define ENTRY(function) {#function, (CApiFunction)function},

/* Each ENTRY takes the address of a declared function, so a declaration the library does not
   define makes the test program fail to link instead of failing at run time. Readers stop at the
   final {NULL, NULL} row. A function added to rs_api.h needs an ENTRY here, before that row, for
   the table to keep matching the declarations the suite parses from the header. */
const CApiEntry c_api_functions[] = {
    /* Contexts and login */
    ENTRY(rs_initialize) ENTRY(rs_uninitialize) ENTRY(rs_create_context) ENTRY(rs_destory_context)
    ENTRY(rs_login) ENTRY(rs_logout) ENTRY(rs_get_login_status)
    /* Callbacks and error texts */
    ENTRY(rs_setcallback_realtime_joint_status) ENTRY(rs_setcallback_realtime_roadpoint)
    ENTRY(rs_setcallback_realtime_end_speed) ENTRY(rs_setcallback_robot_event) ENTRY(rs_setcallback_movep_step_num)
    ENTRY(rs_setcallback_robot_loginfo) ENTRY(rs_get_error_information_by_errcode)
    /* Local conversions and the context's frame */
    ENTRY(rs_base_to_base_additional_tool) ENTRY(rs_rpy_to_quaternion) ENTRY(rs_quaternion_to_rpy)
    ENTRY(rs_get_rotate_target_waypiont) ENTRY(rs_set_user_coord) ENTRY(rs_set_base_coord)
    ENTRY(rs_get_socket_status)
    /* Move profile and waypoints */
    ENTRY(rs_init_global_move_profile) ENTRY(rs_set_global_joint_maxacc) ENTRY(rs_set_global_joint_maxvelc)
    ENTRY(rs_get_global_joint_maxacc) ENTRY(rs_get_global_joint_maxvelc) ENTRY(rs_set_global_end_max_line_acc)
    ENTRY(rs_set_global_end_max_line_velc) ENTRY(rs_get_global_end_max_line_acc)
    ENTRY(rs_get_global_end_max_line_velc) ENTRY(rs_set_global_end_max_angle_acc)
    ENTRY(rs_set_global_end_max_angle_velc) ENTRY(rs_get_global_end_max_angle_acc)
    ENTRY(rs_get_global_end_max_angle_velc) ENTRY(rs_remove_all_waypoint) ENTRY(rs_add_waypoint)
    ENTRY(rs_set_blend_radius) ENTRY(rs_set_circular_loop_times) ENTRY(rs_set_track_playback_cycle)
    ENTRY(rs_set_relative_offset_on_base) ENTRY(rs_set_relative_offset_on_user) ENTRY(rs_set_no_arrival_ahead)
    ENTRY(rs_set_arrival_ahead_distance) ENTRY(rs_set_arrival_ahead_time) ENTRY(rs_set_arrival_ahead_blend)
    ENTRY(rs_set_teach_coord)
    /* Moves */
    ENTRY(rs_move_joint) ENTRY(rs_move_joint_ex) ENTRY(rs_follow_mode_move_joint) ENTRY(rs_move_line)
    ENTRY(rs_move_line_ex) ENTRY(rs_move_rotate) ENTRY(rs_move_rotate_to_waypoint)
    ENTRY(rs_get_rotateaxis_user_to_Base) ENTRY(rs_move_track) ENTRY(rs_move_line_to) ENTRY(rs_move_joint_to)
    ENTRY(rs_teach_move_start)
    ENTRY(rs_teach_move_stop) ENTRY(rs_move_stop) ENTRY(rs_move_fast_stop) ENTRY(rs_move_pause)
    ENTRY(rs_move_continue)
    /* Calibrations */
    ENTRY(rs_check_user_coord) ENTRY(rs_user_coord_calibrate) ENTRY(rs_tool_calibration)
    /* Offline track and CAN bus */
    ENTRY(rs_clear_offline_track) ENTRY(rs_append_offline_track_waypoint) ENTRY(rs_append_offline_track_file)
    ENTRY(rs_startup_offline_track) ENTRY(rs_stop_offline_track) ENTRY(rs_startup_excit_traj_track)
    ENTRY(rs_enter_tcp2canbus_mode) ENTRY(rs_leave_tcp2canbus_mode) ENTRY(rs_set_waypoint_to_canbus)
    ENTRY(rs_set_waypoints_to_canbus)
    /* Kinematics and user frames */
    ENTRY(rs_forward_kin) ENTRY(rs_inverse_kin) ENTRY(rs_inverse_kin_closed_form) ENTRY(rs_base_to_user)
    ENTRY(rs_user_to_base) ENTRY(rs_get_target_waypoint_by_position)
    ENTRY(rs_set_robot_joint_motion_range)
    /* Tool, robot control and status */
    ENTRY(rs_set_tool_kinematics_param) ENTRY(rs_set_tool_end_param) ENTRY(rs_set_none_tool_kinematics_param)
    ENTRY(rs_get_tool_kinematics_param) ENTRY(rs_set_tool_dynamics_param) ENTRY(rs_set_none_tool_dynamics_param)
    ENTRY(rs_get_tool_dynamics_param) ENTRY(rs_robot_startup) ENTRY(rs_robot_shutdown) ENTRY(rs_robot_control)
    ENTRY(rs_collision_recover) ENTRY(rs_get_robot_state) ENTRY(rs_set_work_mode) ENTRY(rs_get_work_mode)
    ENTRY(rs_set_collision_class) ENTRY(rs_set_collision_class2) ENTRY(rs_get_collision_class)
    ENTRY(rs_get_device_info) ENTRY(rs_is_have_real_robot) ENTRY(rs_is_online_mode) ENTRY(rs_is_online_master_mode)
    ENTRY(rs_get_joint_status) ENTRY(rs_get_current_waypoint) ENTRY(rs_get_diagnosis_info)
    ENTRY(rs_get_robot_end_speed) ENTRY(rs_project_startup) ENTRY(rs_project_stop) ENTRY(rs_set_client_status_pause)
    ENTRY(rs_set_client_status_continue) ENTRY(rs_set_client_status_stop) ENTRY(rs_set_client_status_run)
    ENTRY(rs_set_robot_kesp_stop)
    /* Board and tool I/O */
    ENTRY(rs_set_board_io_status_by_name) ENTRY(rs_set_board_io_status_by_addr)
    ENTRY(rs_get_board_io_status_by_name) ENTRY(rs_get_board_io_status_by_addr) ENTRY(rs_set_tool_power_type)
    ENTRY(rs_get_tool_power_type) ENTRY(rs_get_tool_power_voltage) ENTRY(rs_set_tool_io_type)
    ENTRY(rs_get_tool_io_status) ENTRY(rs_set_tool_do_status)
    /* Parameters */
    ENTRY(rs_set_robot_recognition_param) ENTRY(rs_get_robot_recognition_param) ENTRY(rs_set_robot_safety_config)
    ENTRY(rs_set_robot_base_parameters) ENTRY(rs_get_robot_base_parameters) ENTRY(rs_set_robot_joints_parameter)
    ENTRY(rs_get_robot_joints_parameter) ENTRY(rs_set_regulate_speed_param) ENTRY(rs_get_regulate_speed_param)
    ENTRY(rs_enable_regulate_speed_mode)
    /* No effect */
    ENTRY(rs_enable_push_realtime_end_speed) ENTRY(rs_enable_push_realtime_joint_status)
    ENTRY(rs_enable_push_realtime_roadpoint) ENTRY(rs_set_reduce_para) ENTRY(rs_enter_reduce_mode)
    ENTRY(rs_exit_reduce_mode) ENTRY(rs_enable_force_control_mode) ENTRY(rs_get_force_control_mode_explore_force_param)
    ENTRY(rs_get_gravity_component) ENTRY(rs_get_realtime_force_data) ENTRY(rs_get_robot_refresh_robot_arm_paramter)
    ENTRY(rs_get_robot_safety_config) ENTRY(rs_get_robot_safety_status) ENTRY(rs_move_cached_track)
    ENTRY(rs_parse_file_as_roadpoint_collection) ENTRY(rs_parse_roadpoint_file_and_cache_result)
    ENTRY(rs_set_force_control_mode_explore_force_param)
    {NULL, NULL}};
