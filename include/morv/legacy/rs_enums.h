// Enumerations of the legacy interface (ServiceInterface and the rs_ C API).
//
// All of them are plain enums with a fixed `int` underlying type, so that
// their size is that of an int on every compiler: they cross the exported
// interface by value and inside records. They live in morv_robot_namespace,
// apart from the enums of the modern interface in quor::common_interface
// (the legacy `RobotState` below is unrelated to the interface class
// quor::common_interface::RobotState).
//
// The header is also valid C99, with one definition for both languages:
// C has no namespaces and no fixed underlying type, so there the enums are
// global typedefs of plain enums (int-sized with every C compiler we
// support; the C API suite checks that both languages agree on the sizes).
#pragma once

#ifdef __cplusplus
#define MORV_LEGACY_INT_ENUM : int
namespace morv_robot_namespace {
#else
#define MORV_LEGACY_INT_ENUM
#endif

/// Robot model, as reported by the controller's robot type text at login.
/// The enumerator names carry the model text after "RobotType_".
typedef enum RobotType MORV_LEGACY_INT_ENUM {
  RobotType_morv_ta = 0,
  RobotType_morv_tb = 1,
  RobotType_morv_tc = 2,
  RobotType_THZ = 3,
  RobotType_TH = 4,
  RobotType_TAZ = 5,
  RobotType_TAW = 6,
  RobotType_TCZ = 7,
  RobotType_TF = 8,
  RobotType_TG = 9,
  RobotType_TGPW = 10,
  RobotType_QXA = 11,
  RobotType_QXB = 12,
  RobotType_NRB = 20,
  RobotType_TAQV = 501,
  RobotType_TAA_02 = 502,
  RobotType_TAA_03 = 503,
  RobotType_TG_1500 = 901,
  RobotType_TG_1650_A = 902,
} RobotType;

/// Level handed to the legacy log callback.
typedef enum LOG_LEVEL MORV_LEGACY_INT_ENUM {
  LL_INFO = 0,
  LL_DEBUG = 1,
  LL_WARNING = 2,
  LL_ERROR = 3,
  LL_CRITICAL = 4,
} LOG_LEVEL;

typedef enum RobotWorkMode MORV_LEGACY_INT_ENUM {
  RobotModeSimulation = 0,
  RobotModeReal = 1,
} RobotWorkMode;

/// State of the program on the controller (not the interface class
/// quor::common_interface::RobotState).
typedef enum RobotState MORV_LEGACY_INT_ENUM {
  RobotStopped = 0,
  RobotRunning = 1,
  RobotPaused = 2,
} RobotState;

/// Argument of rootServiceRobotControl. Values 0 to 15 are accepted; the
/// RobotControlNoEffect* values are accepted and do nothing.
typedef enum RobotControlCommand MORV_LEGACY_INT_ENUM {
  ReleaseBrake = 0,
  PowerOff = 1,
  RobotControlNoEffect2 = 2,
  RobotControlNoEffect3 = 3,
  ForceControlOff = 4,
  ForceControlOn = 5,
  RobotControlNoEffect6 = 6,
  RobotControlNoEffect7 = 7,
  SetStartupFlagA = 8,
  ClearStartupFlagA = 9,
  RobotControlNoEffect10 = 10,
  RobotControlNoEffect11 = 11,
  SetStartupFlagB = 12,
  ClearStartupFlagB = 13,
  RobotControlNoEffect14 = 14,
  RobotControlNoEffect15 = 15,
} RobotControlCommand;

typedef enum RobotMoveControlCommand MORV_LEGACY_INT_ENUM {
  MoveStop = 0,
  MovePause = 1,
  MoveContinue = 2,
} RobotMoveControlCommand;

/// Direction of a teach jog: a joint, a move along or a rotation about an
/// axis of the teach frame.
typedef enum teach_mode MORV_LEGACY_INT_ENUM {
  TeachJoint1 = 1,
  TeachJoint2 = 2,
  TeachJoint3 = 3,
  TeachJoint4 = 4,
  TeachJoint5 = 5,
  TeachJoint6 = 6,
  TeachMoveX = 7,
  TeachMoveY = 8,
  TeachMoveZ = 9,
  TeachRotateX = 10,
  TeachRotateY = 11,
  TeachRotateZ = 12,
} teach_mode;

/// Track kinds of the track move; other values are not implemented.
typedef enum move_track MORV_LEGACY_INT_ENUM {
  TrackLines = 3,
  TrackJointSpline = 10,
  TrackArc = 11,
  TrackCircle = 12,
} move_track;

/// Output of the legacy start-up: the robot mode it ended in.
typedef enum ROBOT_SERVICE_STATE MORV_LEGACY_INT_ENUM {
  ROBOT_SERVICE_IDLE = 0,
  ROBOT_SERVICE_BOOTING = 1,
  ROBOT_SERVICE_RUNNING = 2,
  ROBOT_SERVICE_POWER_OFF = 4,
  ROBOT_SERVICE_NO_CONTROLLER = 7,
} ROBOT_SERVICE_STATE;

/// Orientation method of the tool calibration. The calibration accepts the
/// value and does not use it; the enumerators only name the usual choices.
typedef enum ToolKinematicsOriCalibrateMathod MORV_LEGACY_INT_ENUM {
  ToolOriCalibrateXOXY = 0,
  ToolOriCalibrateYOYZ = 1,
  ToolOriCalibrateZOZX = 2,
} ToolKinematicsOriCalibrateMathod;

/// Excitation trajectory kind; accepted and unused (the operation is not
/// implemented).
typedef enum Robot_Dyn_identify_traj MORV_LEGACY_INT_ENUM {
  Robot_Dyn_identify_traj_none = 0,
  Robot_Dyn_identify_traj_robot = 1,
  Robot_Dyn_identify_traj_tool = 2,
} Robot_Dyn_identify_traj;

/// Firmware update command; accepted and unused.
typedef enum update_board_firmware_cmd MORV_LEGACY_INT_ENUM {
  update_board_firmware_none = 0,
  update_board_firmware_master = 1,
  update_board_firmware_slave = 2,
} update_board_firmware_cmd;

/// Kind of a board or tool I/O. 2 and 3 are refused by every I/O operation.
typedef enum RobotIoType MORV_LEGACY_INT_ENUM {
  RobotBoardControllerDI = 0,
  RobotBoardControllerDO = 1,
  RobotBoardControllerAI = 2,
  RobotBoardControllerAO = 3,
  RobotBoardUserDI = 4,
  RobotBoardUserDO = 5,
  RobotBoardUserAI = 6,
  RobotBoardUserAO = 7,
  RobotToolDI = 8,
  RobotToolDO = 9,
  RobotToolAI = 10,
} RobotIoType;

/// Supply voltage of the tool.
typedef enum ToolPowerType MORV_LEGACY_INT_ENUM {
  OUT_0V = 0,
  OUT_12V = 1,
  OUT_24V = 2,
} ToolPowerType;

/// Direction of a tool digital I/O: 0 input, any other value output.
typedef enum ToolIOType MORV_LEGACY_INT_ENUM {
  IO_IN = 0,
  IO_OUT = 1,
} ToolIOType;

typedef enum ToolDigitalIOAddr MORV_LEGACY_INT_ENUM {
  TOOL_DIGITAL_IO_0 = 0,
  TOOL_DIGITAL_IO_1 = 1,
  TOOL_DIGITAL_IO_2 = 2,
  TOOL_DIGITAL_IO_3 = 3,
} ToolDigitalIOAddr;

/// State written to a tool digital output: 0 switches it on, any other
/// value off.
typedef enum IO_STATUS MORV_LEGACY_INT_ENUM {
  IO_STATUS_ON = 0,
  IO_STATUS_OFF = 1,
} IO_STATUS;

#ifdef __cplusplus
static_assert(sizeof(RobotType) == 4 && sizeof(RobotIoType) == 4 && sizeof(IO_STATUS) == 4,
              "legacy enums are int-sized");

}  // namespace morv_robot_namespace
#endif
