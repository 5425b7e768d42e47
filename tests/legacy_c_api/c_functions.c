/* Every rs_ function declared for C, by address. Built as C99. */
#include "c_checks.h"
#include "morv/legacy/rs_api.h"

#define ENTRY(function) {#function, (CApiFunction)function},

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
    /* No effect */
    ENTRY(rs_enable_push_realtime_end_speed) ENTRY(rs_enable_push_realtime_joint_status)
    ENTRY(rs_enable_push_realtime_roadpoint) ENTRY(rs_set_reduce_para) ENTRY(rs_enter_reduce_mode)
    ENTRY(rs_exit_reduce_mode) ENTRY(rs_enable_force_control_mode) ENTRY(rs_get_force_control_mode_explore_force_param)
    ENTRY(rs_get_gravity_component) ENTRY(rs_get_realtime_force_data) ENTRY(rs_get_robot_refresh_robot_arm_paramter)
    ENTRY(rs_get_robot_safety_config) ENTRY(rs_get_robot_safety_status) ENTRY(rs_move_cached_track)
    ENTRY(rs_parse_file_as_roadpoint_collection) ENTRY(rs_parse_roadpoint_file_and_cache_result)
    ENTRY(rs_set_force_control_mode_explore_force_param)
    {NULL, NULL}};
