// What the C99 part of this suite hands to the C++ tests.
#pragma once

#include <stddef.h>

#include "morv/legacy/rs_types.h"

#ifdef __cplusplus
extern "C" {
typedef morv_robot_namespace::RealTimeJointStatusCallback CJointCallback;
#else
typedef RealTimeJointStatusCallback CJointCallback;
#endif

// Every legacy record and enum the C API passes, by name.
#define LEGACY_C_TYPES(X)                                                                           \
  X(Pos) X(Ori) X(Rpy) X(wayPoint_S) X(MoveRelative) X(ToolInEndDesc) X(CoordCalibrateByJointAngleAndTool) \
  X(JointVelcAccParam) X(ToolInertia) X(ToolDynamicsParam) X(JointParam) X(ForceSensorData)        \
  X(JointRangeLimit) X(JointRangeOfMotion) X(JointStatus) X(RobotDiagnosis) X(JointVersion)         \
  X(RobotDevInfo) X(JointCommonData) X(RobotDhPara) X(MoveProfile_t) X(RobotIoDesc)                 \
  X(RobotSafetyConfig) X(RobotRecongnitionParam) X(SeamTracking) X(RobotBaseParameters)             \
  X(RobotJointsParameter) X(RegulateSpeedModeParamConfig_t) X(RsJointRange) X(RsToolCalibration)    \
  X(RsIkSolutions) X(RobotType) X(LOG_LEVEL) X(RobotWorkMode) X(RobotState) X(RobotControlCommand)  \
  X(RobotMoveControlCommand) X(teach_mode) X(move_track) X(ROBOT_SERVICE_STATE)                     \
  X(ToolKinematicsOriCalibrateMathod) X(Robot_Dyn_identify_traj) X(update_board_firmware_cmd)        \
  X(RobotIoType) X(ToolPowerType) X(ToolIOType) X(ToolDigitalIOAddr) X(IO_STATUS)

typedef struct CTypeLayout {
  const char* name;
  size_t size;
  size_t alignment;
} CTypeLayout;

/// Sizes and alignments as a C99 compiler sees them; ends with a null name.
extern const CTypeLayout c_type_layouts[];

typedef void (*CApiFunction)(void);
typedef struct CApiEntry {
  const char* name;
  CApiFunction function;
} CApiEntry;

/// The address of every rs_ function a C program can call (taking it makes
/// the link fail when one is missing); ends with a null name.
extern const CApiEntry c_api_functions[];

/// Waits up to about 5 s until *counter (read atomically) reaches `least`;
/// whether it did.
int c_wait_for(const int* counter, int least);
/// Writes which step of `program` gave which result to stderr; returns `step`.
int c_step_failed(const char* program, int step, int result);

/// A C program's session against a controller at `host` and base `port`:
/// create, login, callbacks, logout, destroy. 0 when every step did what it
/// should, else the number of the first step that did not (its result goes
/// to stderr).
int run_c_client(const char* host, int port);

/// What the C++ side does for the programs below: steer the stand-in and the
/// library's waits. `self` is handed back to each function.
typedef struct CHarness {
  void* self;
  /// The next waits of blocking calls on context `handle` hold until release().
  void (*hold_waits)(void* self, int handle);
  /// Returns once a call holds in such a wait.
  void (*await_held)(void* self);
  /// Lets the held calls go on and the robot reach the state they wait for.
  void (*release)(void* self);
  /// Returns once `count` more real-time packages went to the program.
  void (*await_packages)(void* self, int count);
} CHarness;

/// A call blocks on one thread (rs_robot_shutdown, its wait held) while the
/// program ends its context on another, with rs_destory_context or, when
/// `uninitialize`, rs_uninitialize, and frees the callbacks' argument at
/// once; packages keep arriving. No callback may follow, the call finishes
/// with 0 and later calls get 1002. 0, or the number of the failed step.
int run_end_during_call(const char* host, int port, const CHarness* harness, int uninitialize);

/// A callback ends its own context, then waits for a lock that the program
/// holds while it calls rs_get_login_status on another context: the lookup
/// must not wait for the callback. 0, or the number of the failed step.
int run_lookup_beside_ending_callback(const char* host, int port);

/// `cycles` (at most 256) times: two contexts, logged in to base ports
/// `port_a` and `port_b`, whose first joint callbacks each end the other
/// context and then their own. 0, or the number of the failed step.
int run_ending_cycles(const char* host, int port_a, int port_b, int cycles);

/// One way to make and end the objects of run_end_beside_slow_callbacks.
typedef struct CEnder {
  void* self;
  /// Makes an object, logs it in at `host` and base `port` and registers
  /// `callback` with `arg` for its real-time joint status: 0, or the result
  /// of the call that failed.
  int (*begin)(void* self, const char* host, int port, CJointCallback callback, void* arg);
  /// Ends that object on this thread: 0, or the result of the call.
  int (*end)(void* self);
} CEnder;

/// The C API's enders: a context ended by rs_destory_context or, when
/// `uninitialize`, by rs_uninitialize.
CEnder c_context_ender(int uninitialize);

/// `cycles` times: an object made by `ender` at base `port`, whose joint
/// callback takes about 2 ms, is ended from this thread while its packages
/// arrive. When the end returns, the thread that ran the callbacks must have
/// ended and no socket of this process may be left connected to the
/// controller's two ports. 0, or the number of the failed step.
int run_end_beside_slow_callbacks(const char* host, int port, const CEnder* ender, int cycles);

typedef struct CNullRow {
  const char* name; /* "function:argument" */
  int result;
  int expected;
} CNullRow;

/// Calls each rs_ function declared for C once per pointer argument, with
/// that argument null and the others valid, on context `handle`. Writes up
/// to `room` rows and returns how many there are.
size_t c_null_pointer_rows(int handle, CNullRow* rows, size_t room);

#ifdef __cplusplus
}
#endif
