// What the C99 part of this suite hands to the C++ tests.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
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

/// A C program's session against a controller at `host` and base `port`:
/// create, login, callbacks, logout, destroy. 0 when every step did what it
/// should, else the number of the first step that did not (its result goes
/// to stderr).
int run_c_client(const char* host, int port);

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
