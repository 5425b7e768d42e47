// The flat C API of the legacy interface: plain functions named rs_* with C
// linkage over numbered contexts, each context one ServiceInterface plus a
// user frame of its own. Valid C99 and C++.
//
// Contexts. rs_create_context writes a 16-bit handle; every other function
// (but rs_initialize, rs_uninitialize and rs_get_error_information_by_errcode)
// takes it as an int and compares its low 16 bits. At most 32 contexts live
// at once. Handles come from a process-wide counter that is never reset (also
// not by rs_uninitialize); after 65535 it wraps to 0, skipping handles still
// in use.
//
// Results. int functions return 0 on success, or:
//   1001  the context table is full (rs_create_context);
//   1002  the handle names no context, or a pointer the function needs is null;
//   1003  an argument is outside its range;
//   the legacy codes 10000..10024 and 11025..11028 (text:
//   rs_get_error_information_by_errcode), -1 for a failure without a legacy
//   code, 30000 for a function that is not implemented, or a controller
//   result passed through unchanged.
// The few functions that return bool return true for failure, including an
// unknown handle. No C++ exception leaves a function: a client error becomes
// its legacy code (its text goes to the standard error stream); a standard
// range, argument or length error gives 10002; anything else -1.
//
// Threads. Every function may be called from any thread. The context table's
// lock is held only while a handle is looked up, never during the work and
// never while a callback runs, so contexts are independent of each other and
// a lookup never waits for a callback. A call keeps its context alive to its
// end, so destroying a context while another thread uses it is safe: the
// other call finishes on the silent context (see rs_destory_context) and
// later calls get 1002. Calls on one context from several threads are
// serialised per remote request by the RPC link; settings written by the
// setters are plain values without a lock of their own beyond the ones named
// below.
//
// Callbacks (rs_setcallback_*) run on the context's real-time polling thread
// (the log callback on the thread whose call logs), with no library lock
// held; they may call rs_ functions, re-register callbacks and destroy their
// own or other contexts (a context destroyed from its own callback ends once
// that callback has returned). A callback must not block for long: it delays
// the context's real-time data, and an end of the context waits for it.
//
// Blocking. Moves with `block` true wait until the arm has arrived; the
// start-up, shut-down and offline-track start wait for the robot; every
// remote request waits at most the request timeout (1 s after login);
// rs_destory_context, rs_uninitialize and the callback registrations wait for
// a callback in progress, at most 5 s. All other functions return at once.
//
// Lifetime. Call rs_uninitialize before the program exits: unloading the
// library releases only the table itself, not the contexts still in it.
#pragma once

#include "morv/core/export.h"
#include "morv/legacy/rs_types.h"

#ifdef __cplusplus
#include <vector>
#define MORV_LEGACY_NS morv_robot_namespace::
extern "C" {
#else
#define MORV_LEGACY_NS
#endif

/// Handle of a context, as written by rs_create_context.
typedef uint16_t RsHandle;

// ---- Contexts and login -------------------------------------------------

/// Does nothing; returns 0.
MORV_EXPORT int rs_initialize(void);
/// Destroys every context as rs_destory_context does, silencing all of them
/// before it waits for any, and returns 0. The handle counter goes on where
/// it was.
MORV_EXPORT int rs_uninitialize(void);
/// Creates a context and writes its handle. 0; 1001 when 32 contexts exist;
/// 1002 for a null `handle` (nothing created).
MORV_EXPORT int rs_create_context(RsHandle* handle);
/// Destroys a context: 0, or 1002 when the handle names none. When it
/// returns 0:
/// - the handle names no context any more: later calls with it get 1002;
/// - the context is silent: none of its callbacks (real-time, event, log) is
///   called again, also not the rest of a package whose callback destroyed it;
/// - called on a thread that is not running a callback (of any context), it
///   has waited until a callback of the context in progress on another thread
///   returned, for at most 5 s: unless a callback blocks longer, the
///   callbacks' arguments may be freed now. Called from inside a callback, it
///   does not wait for the context's callbacks on other threads (two
///   contexts' callbacks may destroy each other);
/// - a call still running on the context on another thread finishes against
///   the silent context.
/// The context's links close and its threads end before this function
/// returns, unless a call still runs on it or a callback of it still runs
/// (the one that destroyed it, one that a destruction from inside a callback
/// did not wait for, or one that blocked longer than 5 s): then they end as
/// the last of these returns.
MORV_EXPORT int rs_destory_context(int handle);
/// Connects and logs in to the controller at `host` (numeric IPv4) with base
/// port `port` (RPC at port + 4, real-time data at port + 10). The legacy
/// user name and password are a fixed setting of this API and are never
/// sent to the controller. Blocking.
MORV_EXPORT int rs_login(int handle, const char* host, int port);
/// Ends the login; the links stay open. 0.
MORV_EXPORT int rs_logout(int handle);
/// Whether the RPC link is logged in. 0.
MORV_EXPORT int rs_get_login_status(int handle, bool* status);

// ---- Move profile and waypoints ------------------------------------------

MORV_EXPORT int rs_init_global_move_profile(int handle);
MORV_EXPORT int rs_set_global_joint_maxacc(int handle, const MORV_LEGACY_NS JointVelcAccParam* acc);
MORV_EXPORT int rs_set_global_joint_maxvelc(int handle, const MORV_LEGACY_NS JointVelcAccParam* velc);
MORV_EXPORT int rs_get_global_joint_maxacc(int handle, MORV_LEGACY_NS JointVelcAccParam* acc);
MORV_EXPORT int rs_get_global_joint_maxvelc(int handle, MORV_LEGACY_NS JointVelcAccParam* velc);
MORV_EXPORT int rs_set_global_end_max_line_acc(int handle, double acc);
MORV_EXPORT int rs_set_global_end_max_line_velc(int handle, double velc);
MORV_EXPORT int rs_get_global_end_max_line_acc(int handle, double* acc);
MORV_EXPORT int rs_get_global_end_max_line_velc(int handle, double* velc);
MORV_EXPORT int rs_set_global_end_max_angle_acc(int handle, double acc);
MORV_EXPORT int rs_set_global_end_max_angle_velc(int handle, double velc);
MORV_EXPORT int rs_get_global_end_max_angle_acc(int handle, double* acc);
MORV_EXPORT int rs_get_global_end_max_angle_velc(int handle, double* velc);
MORV_EXPORT int rs_remove_all_waypoint(int handle);
/// Appends the waypoint of six joint angles (pose by forward kinematics);
/// the result of the append (10001 when the kinematics fail).
MORV_EXPORT int rs_add_waypoint(int handle, const double joints[6]);
/// 0 < radius <= 0.05, else 1003; then the setter's result.
MORV_EXPORT int rs_set_blend_radius(int handle, double radius);
/// 1 <= times <= 1000, else 1003.
MORV_EXPORT int rs_set_circular_loop_times(int handle, int times);
MORV_EXPORT int rs_set_track_playback_cycle(int handle, double cycle);
MORV_EXPORT int rs_set_relative_offset_on_base(int handle, const MORV_LEGACY_NS MoveRelative* offset);
MORV_EXPORT int rs_set_relative_offset_on_user(int handle, const MORV_LEGACY_NS MoveRelative* offset,
                                               const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord);
MORV_EXPORT int rs_set_no_arrival_ahead(int handle);
MORV_EXPORT int rs_set_arrival_ahead_distance(int handle, double distance);
MORV_EXPORT int rs_set_arrival_ahead_time(int handle, double time);
MORV_EXPORT int rs_set_arrival_ahead_blend(int handle, double distance);
MORV_EXPORT int rs_set_teach_coord(int handle, const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord);
/// Stores the joint limits locally (no controller call); 0.
MORV_EXPORT int rs_set_robot_joint_motion_range(int handle, const MORV_LEGACY_NS RsJointRange* range);

// ---- Moves (blocking when `block` is true) --------------------------------

MORV_EXPORT int rs_move_joint(int handle, const double joints[6], bool block);
MORV_EXPORT int rs_move_joint_ex(int handle, MORV_LEGACY_NS MoveProfile_t* profile, double* joints, bool block);
MORV_EXPORT int rs_follow_mode_move_joint(int handle, double* joints);
MORV_EXPORT int rs_move_line(int handle, const double joints[6], bool block);
MORV_EXPORT int rs_move_line_ex(int handle, MORV_LEGACY_NS MoveProfile_t* profile, double* joints, bool block);
MORV_EXPORT int rs_move_rotate(int handle, const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord,
                               const double axis[3], double angle, bool block);
MORV_EXPORT int rs_move_rotate_to_waypoint(int handle, const MORV_LEGACY_NS wayPoint_S* waypoint, bool block);
MORV_EXPORT int rs_get_rotateaxis_user_to_Base(int handle, const MORV_LEGACY_NS Ori* userOrientation,
                                               const double axisUser[3], double axisBase[3]);
/// No computation: `target` is `source` with the orientation replaced by
/// (angle, axis[0], axis[1], axis[2]) as the older interface did. 0.
MORV_EXPORT int rs_get_rotate_target_waypiont(int handle, const MORV_LEGACY_NS wayPoint_S* source,
                                              const double axis[3], double angle,
                                              MORV_LEGACY_NS wayPoint_S* target);
MORV_EXPORT int rs_move_track(int handle, int track, bool block);
/// Moves to a position given in the context's user frame (rs_set_user_coord).
MORV_EXPORT int rs_move_line_to(int handle, const MORV_LEGACY_NS Pos* position,
                                const MORV_LEGACY_NS ToolInEndDesc* tool, bool block);
MORV_EXPORT int rs_move_joint_to(int handle, const MORV_LEGACY_NS Pos* position,
                                 const MORV_LEGACY_NS ToolInEndDesc* tool, bool block);
MORV_EXPORT int rs_teach_move_start(int handle, int mode, bool direction);
MORV_EXPORT int rs_teach_move_stop(int handle);
MORV_EXPORT int rs_move_stop(int handle);
MORV_EXPORT int rs_move_fast_stop(int handle);
MORV_EXPORT int rs_move_pause(int handle);
MORV_EXPORT int rs_move_continue(int handle);

// ---- The context's user frame and calibration ------------------------------

/// Sets the frame that rs_move_line_to and rs_move_joint_to use.
MORV_EXPORT int rs_set_user_coord(int handle, const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord);
/// Back to the base frame; the frame's method and tool stay.
MORV_EXPORT int rs_set_base_coord(int handle);
MORV_EXPORT int rs_check_user_coord(int handle, const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord);
MORV_EXPORT int rs_user_coord_calibrate(int handle, const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord,
                                        double baseOriginInUser[3], double baseOrientationInUser[9],
                                        double userOriginInBase[3]);
/// `count` 0..4 and `oriCount` 0..3, else 1003.
MORV_EXPORT int rs_tool_calibration(int handle, const MORV_LEGACY_NS RsToolCalibration* points,
                                    MORV_LEGACY_NS ToolInEndDesc* tool);

// ---- Offline track and CAN bus ------------------------------------------

MORV_EXPORT int rs_clear_offline_track(int handle);
/// Appends `count` (0..3000, else 1003) waypoints of six joint angles each.
/// Each keeps the caller's joints; its pose is added by forward kinematics
/// (zero when that fails).
MORV_EXPORT int rs_append_offline_track_waypoint(int handle, const double* joints, int count);
MORV_EXPORT int rs_append_offline_track_file(int handle, const char* path);
MORV_EXPORT int rs_startup_offline_track(int handle);
/// Stops the motion; 0.
MORV_EXPORT int rs_stop_offline_track(int handle);
/// Not implemented: 30000.
MORV_EXPORT int rs_startup_excit_traj_track(int handle);
MORV_EXPORT int rs_enter_tcp2canbus_mode(int handle);
MORV_EXPORT int rs_leave_tcp2canbus_mode(int handle);
/// Streams one position; -1 for a null `joints`.
MORV_EXPORT int rs_set_waypoint_to_canbus(int handle, double* joints);
/// Streams `count` positions of six joint angles each, one after the other.
MORV_EXPORT int rs_set_waypoints_to_canbus(int handle, const double* joints, int count);

// ---- Kinematics, user frames and pose mathematics --------------------------

MORV_EXPORT int rs_forward_kin(int handle, const double joints[6], MORV_LEGACY_NS wayPoint_S* waypoint);
MORV_EXPORT int rs_inverse_kin(int handle, const double start[6], const MORV_LEGACY_NS Pos* position,
                               const MORV_LEGACY_NS Ori* orientation, MORV_LEGACY_NS wayPoint_S* waypoint);
/// All solutions; at most 8 are copied, `count` says how many.
MORV_EXPORT int rs_inverse_kin_closed_form(int handle, const MORV_LEGACY_NS Pos* position,
                                           const MORV_LEGACY_NS Ori* orientation,
                                           MORV_LEGACY_NS RsIkSolutions* solutions);
MORV_EXPORT int rs_base_to_user(int handle, const MORV_LEGACY_NS Pos* flangePosition,
                                const MORV_LEGACY_NS Ori* flangeOrientation,
                                const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord,
                                const MORV_LEGACY_NS ToolInEndDesc* tool, MORV_LEGACY_NS Pos* position,
                                MORV_LEGACY_NS Ori* orientation);
MORV_EXPORT int rs_user_to_base(int handle, const MORV_LEGACY_NS Pos* position, const MORV_LEGACY_NS Ori* orientation,
                                const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord,
                                const MORV_LEGACY_NS ToolInEndDesc* tool, MORV_LEGACY_NS Pos* flangePosition,
                                MORV_LEGACY_NS Ori* flangeOrientation);
MORV_EXPORT int rs_base_to_base_additional_tool(int handle, const MORV_LEGACY_NS Pos* flangePosition,
                                                const MORV_LEGACY_NS Ori* flangeOrientation,
                                                const MORV_LEGACY_NS ToolInEndDesc* tool,
                                                MORV_LEGACY_NS Pos* toolPosition, MORV_LEGACY_NS Ori* toolOrientation);
MORV_EXPORT int rs_get_target_waypoint_by_position(int handle, const MORV_LEGACY_NS wayPoint_S* current,
                                                   const MORV_LEGACY_NS CoordCalibrateByJointAngleAndTool* coord,
                                                   const MORV_LEGACY_NS Pos* target,
                                                   const MORV_LEGACY_NS ToolInEndDesc* tool,
                                                   MORV_LEGACY_NS wayPoint_S* result);
MORV_EXPORT int rs_rpy_to_quaternion(int handle, const MORV_LEGACY_NS Rpy* rpy, MORV_LEGACY_NS Ori* orientation);
MORV_EXPORT int rs_quaternion_to_rpy(int handle, const MORV_LEGACY_NS Ori* orientation, MORV_LEGACY_NS Rpy* rpy);

// ---- Tool, robot control and status ---------------------------------------

/// rs_set_tool_end_param is the same function under its other name.
MORV_EXPORT int rs_set_tool_kinematics_param(int handle, const MORV_LEGACY_NS ToolInEndDesc* tool);
MORV_EXPORT int rs_set_tool_end_param(int handle, const MORV_LEGACY_NS ToolInEndDesc* tool);
MORV_EXPORT int rs_set_none_tool_kinematics_param(int handle);
MORV_EXPORT int rs_get_tool_kinematics_param(int handle, MORV_LEGACY_NS ToolInEndDesc* tool);
MORV_EXPORT int rs_set_tool_dynamics_param(int handle, const MORV_LEGACY_NS ToolDynamicsParam* tool);
MORV_EXPORT int rs_set_none_tool_dynamics_param(int handle);
MORV_EXPORT int rs_get_tool_dynamics_param(int handle, MORV_LEGACY_NS ToolDynamicsParam* tool);
/// Powers on, releases the brakes and waits until the robot runs. Blocking.
MORV_EXPORT int rs_robot_startup(int handle, const MORV_LEGACY_NS ToolDynamicsParam* tool,
                                 unsigned char collisionClass, bool startupFlagA, bool startupFlagB,
                                 int startupValue, MORV_LEGACY_NS ROBOT_SERVICE_STATE* state);
/// Stops the program, powers off and waits for power-off. Blocking.
MORV_EXPORT int rs_robot_shutdown(int handle);
MORV_EXPORT int rs_robot_control(int handle, int command);
MORV_EXPORT int rs_collision_recover(int handle);
MORV_EXPORT int rs_get_robot_state(int handle, MORV_LEGACY_NS RobotState* state);
MORV_EXPORT int rs_set_work_mode(int handle, int mode);
MORV_EXPORT int rs_get_work_mode(int handle, MORV_LEGACY_NS RobotWorkMode* mode);
MORV_EXPORT int rs_set_collision_class(int handle, int collisionClass);
/// Sets collisionClass | (second << 5).
MORV_EXPORT int rs_set_collision_class2(int handle, int collisionClass, int second);
MORV_EXPORT int rs_get_collision_class(int handle, int* collisionClass);
MORV_EXPORT int rs_get_device_info(int handle, MORV_LEGACY_NS RobotDevInfo* info);
MORV_EXPORT int rs_is_have_real_robot(int handle, bool* exists);
MORV_EXPORT int rs_is_online_mode(int handle, bool* online);
MORV_EXPORT int rs_is_online_master_mode(int handle, bool* master);
/// Fills an array of six; -1 for a null `joints`.
MORV_EXPORT int rs_get_joint_status(int handle, MORV_LEGACY_NS JointStatus* joints);
MORV_EXPORT int rs_get_current_waypoint(int handle, MORV_LEGACY_NS wayPoint_S* waypoint);
MORV_EXPORT int rs_get_diagnosis_info(int handle, MORV_LEGACY_NS RobotDiagnosis* diagnosis);
/// The diagnosis record's end speed; the controller does not report it, so
/// this gives 0.0.
MORV_EXPORT int rs_get_robot_end_speed(int handle, float* speed);
/// Always true; 0.
MORV_EXPORT int rs_get_socket_status(int handle, bool* connected);
/// Starts the program: true on failure.
MORV_EXPORT bool rs_project_startup(int handle);
/// Stops the program: true on failure.
MORV_EXPORT bool rs_project_stop(int handle);
MORV_EXPORT int rs_set_client_status_pause(int handle);
/// Resumes the paused program.
MORV_EXPORT int rs_set_client_status_continue(int handle);
MORV_EXPORT int rs_set_client_status_stop(int handle);
/// Not supported by the controller interface: -1.
MORV_EXPORT int rs_set_client_status_run(int handle);
/// 0 starts, 1 stops the program, other values -1.
MORV_EXPORT int rs_set_robot_kesp_stop(int handle, unsigned char command);

// ---- Board and tool I/O ---------------------------------------------------

MORV_EXPORT int rs_set_board_io_status_by_name(int handle, int type, const char* name, double value);
MORV_EXPORT int rs_set_board_io_status_by_addr(int handle, int type, int address, double value);
MORV_EXPORT int rs_get_board_io_status_by_name(int handle, int type, const char* name, double* value);
MORV_EXPORT int rs_get_board_io_status_by_addr(int handle, int type, int address, double* value);
MORV_EXPORT int rs_set_tool_power_type(int handle, int type);
MORV_EXPORT int rs_get_tool_power_type(int handle, int* type);
MORV_EXPORT int rs_get_tool_power_voltage(int handle, double* voltage);
MORV_EXPORT int rs_set_tool_io_type(int handle, int address, int type);
MORV_EXPORT int rs_get_tool_io_status(int handle, const char* name, double* value);
MORV_EXPORT int rs_set_tool_do_status(int handle, const char* name, int status);

// ---- Locally kept parameters -----------------------------------------------

MORV_EXPORT int rs_set_robot_recognition_param(int handle, const MORV_LEGACY_NS RobotRecongnitionParam* param);
/// `unused` is ignored.
MORV_EXPORT int rs_get_robot_recognition_param(int handle, int unused, MORV_LEGACY_NS RobotRecongnitionParam* param);
MORV_EXPORT int rs_set_robot_safety_config(int handle, const MORV_LEGACY_NS RobotSafetyConfig* config);
/// Stores the record; returns 30000 (not applied to the controller).
MORV_EXPORT int rs_set_robot_base_parameters(int handle, const MORV_LEGACY_NS RobotBaseParameters* params);
MORV_EXPORT int rs_get_robot_base_parameters(int handle, MORV_LEGACY_NS RobotBaseParameters* params);
MORV_EXPORT int rs_set_robot_joints_parameter(int handle, const MORV_LEGACY_NS RobotJointsParameter* params);
MORV_EXPORT int rs_get_robot_joints_parameter(int handle, MORV_LEGACY_NS RobotJointsParameter* params);
MORV_EXPORT int rs_set_regulate_speed_param(int handle, const MORV_LEGACY_NS RegulateSpeedModeParamConfig_t* param);
MORV_EXPORT int rs_get_regulate_speed_param(int handle, MORV_LEGACY_NS RegulateSpeedModeParamConfig_t* param);
MORV_EXPORT int rs_enable_regulate_speed_mode(int handle, bool enable);

// ---- Callbacks --------------------------------------------------------------
// A null function keeps the callback registered before (the log callback:
// 10002). The state callbacks run on the context's real-time thread at about
// 50 Hz once logged in; the end-speed callback is never called. Called
// outside a callback, a registration returns once a callback in progress that
// may still use the pair it replaces has returned (at most 5 s), so the
// earlier argument may then be freed; from inside a callback it applies from
// the next package without waiting.

MORV_EXPORT int rs_setcallback_realtime_joint_status(int handle, MORV_LEGACY_NS RealTimeJointStatusCallback callback,
                                                     void* arg);
MORV_EXPORT int rs_setcallback_realtime_roadpoint(int handle, MORV_LEGACY_NS RealTimeRoadPointCallback callback,
                                                  void* arg);
MORV_EXPORT int rs_setcallback_realtime_end_speed(int handle, MORV_LEGACY_NS RealTimeEndSpeedCallback callback,
                                                  void* arg);
MORV_EXPORT int rs_setcallback_robot_event(int handle, MORV_LEGACY_NS RobotEventInfoCallback callback, void* arg);
MORV_EXPORT int rs_setcallback_movep_step_num(int handle, MORV_LEGACY_NS MovepStepNumNotifyCallback callback,
                                              void* arg);
/// Log records of the context's RPC link. The callback runs on the thread
/// whose call logs and must not call rs_ functions of the same context.
MORV_EXPORT int rs_setcallback_robot_loginfo(int handle, MORV_LEGACY_NS LogPrintCallback callback, void* arg);

// ---- Error texts --------------------------------------------------------------

/// Text of a legacy result code, "" for other codes. The handle is not
/// looked at; the text is constant and lives as long as the library.
MORV_EXPORT const char* rs_get_error_information_by_errcode(int handle, int code);

// ---- Kept for older programs: no effect ------------------------------------

/// 0 (1002 for an unknown handle); the arguments are not used.
MORV_EXPORT int rs_enable_push_realtime_end_speed(int handle, bool enable);
MORV_EXPORT int rs_enable_push_realtime_joint_status(int handle, bool enable);
MORV_EXPORT int rs_enable_push_realtime_roadpoint(int handle, bool enable);
MORV_EXPORT int rs_set_reduce_para(int handle, double value, const double* params, int count);
/// false (true for an unknown handle).
MORV_EXPORT bool rs_enter_reduce_mode(int handle);
MORV_EXPORT bool rs_exit_reduce_mode(int handle);
/// Not implemented: 30000 (1002 for an unknown handle); arguments not used.
MORV_EXPORT int rs_enable_force_control_mode(int handle, bool enable);
MORV_EXPORT int rs_get_force_control_mode_explore_force_param(int handle, double* force, double* distance);
MORV_EXPORT int rs_get_gravity_component(int handle, double* component);
MORV_EXPORT int rs_get_realtime_force_data(int handle, double* forces);
MORV_EXPORT int rs_get_robot_refresh_robot_arm_paramter(int handle);
MORV_EXPORT int rs_get_robot_safety_config(int handle, MORV_LEGACY_NS RobotSafetyConfig* config);
MORV_EXPORT int rs_get_robot_safety_status(int handle, void* status);
MORV_EXPORT int rs_move_cached_track(int handle);
MORV_EXPORT int rs_parse_file_as_roadpoint_collection(int handle, const char* path, int type, const double* reference,
                                                      const MORV_LEGACY_NS ToolInEndDesc* tool);
MORV_EXPORT int rs_parse_roadpoint_file_and_cache_result(int handle, const char* path, const double* reference,
                                                         const MORV_LEGACY_NS ToolInEndDesc* tool,
                                                         MORV_LEGACY_NS wayPoint_S* waypoint);
MORV_EXPORT int rs_set_force_control_mode_explore_force_param(int handle, double force, double distance);

#ifdef __cplusplus
// C++ only: these two take standard vectors.

/// Appends the configuration of the board I/O of one kind to `list`.
MORV_EXPORT int rs_get_board_io_config(int handle, int type, std::vector<morv_robot_namespace::RobotIoDesc>* list);
/// Not implemented: true; `results` is left as it is.
MORV_EXPORT bool rs_get_dynidentify_results(int handle, std::vector<int>* results);
}  // extern "C"
#endif

#undef MORV_LEGACY_NS
