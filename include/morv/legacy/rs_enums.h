// Enumerations of the legacy interface (ServiceInterface and the rs_ C API).
//
// All of them are plain enums with a fixed `int` underlying type, so that
// their size is that of an int on every compiler: they cross the exported
// interface by value and inside records. They live in morv_robot_namespace,
// apart from the enums of the modern interface in quor::common_interface
// (the legacy `RobotState` below is unrelated to the interface class
// quor::common_interface::RobotState).
#pragma once

namespace morv_robot_namespace {

/// Robot model, as reported by the controller's robot type text at login.
/// The enumerator names carry the model text after "RobotType_".
enum RobotType : int {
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
};

/// Level handed to the legacy log callback.
enum LOG_LEVEL : int {
  LL_INFO = 0,
  LL_DEBUG = 1,
  LL_WARNING = 2,
  LL_ERROR = 3,
  LL_CRITICAL = 4,
};

enum RobotWorkMode : int {
  RobotModeSimulation = 0,
  RobotModeReal = 1,
};

/// State of the program on the controller (not the interface class
/// quor::common_interface::RobotState).
enum RobotState : int {
  RobotStopped = 0,
  RobotRunning = 1,
  RobotPaused = 2,
};

/// Argument of rootServiceRobotControl. Values 0 to 15 are accepted; the
/// RobotControlNoEffect* values are accepted and do nothing.
enum RobotControlCommand : int {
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
};

enum RobotMoveControlCommand : int {
  MoveStop = 0,
  MovePause = 1,
  MoveContinue = 2,
};

/// Direction of a teach jog: a joint, a move along or a rotation about an
/// axis of the teach frame.
enum teach_mode : int {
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
};

/// Track kinds of the track move; other values are not implemented.
enum move_track : int {
  TrackLines = 3,
  TrackJointSpline = 10,
  TrackArc = 11,
  TrackCircle = 12,
};

/// Output of the legacy start-up: the robot mode it ended in.
enum ROBOT_SERVICE_STATE : int {
  ROBOT_SERVICE_IDLE = 0,
  ROBOT_SERVICE_BOOTING = 1,
  ROBOT_SERVICE_RUNNING = 2,
  ROBOT_SERVICE_POWER_OFF = 4,
  ROBOT_SERVICE_NO_CONTROLLER = 7,
};

/// Orientation method of the tool calibration. The calibration accepts the
/// value and does not use it; the enumerators only name the usual choices.
enum ToolKinematicsOriCalibrateMathod : int {
  ToolOriCalibrateXOXY = 0,
  ToolOriCalibrateYOYZ = 1,
  ToolOriCalibrateZOZX = 2,
};

/// Excitation trajectory kind; accepted and unused (the operation is not
/// implemented).
enum Robot_Dyn_identify_traj : int {
  Robot_Dyn_identify_traj_none = 0,
  Robot_Dyn_identify_traj_robot = 1,
  Robot_Dyn_identify_traj_tool = 2,
};

/// Firmware update command; accepted and unused.
enum update_board_firmware_cmd : int {
  update_board_firmware_none = 0,
  update_board_firmware_master = 1,
  update_board_firmware_slave = 2,
};

/// Kind of a board or tool I/O. 2 and 3 are refused by every I/O operation.
enum RobotIoType : int {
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
};

/// Supply voltage of the tool.
enum ToolPowerType : int {
  OUT_0V = 0,
  OUT_12V = 1,
  OUT_24V = 2,
};

/// Direction of a tool digital I/O: 0 input, any other value output.
enum ToolIOType : int {
  IO_IN = 0,
  IO_OUT = 1,
};

enum ToolDigitalIOAddr : int {
  TOOL_DIGITAL_IO_0 = 0,
  TOOL_DIGITAL_IO_1 = 1,
  TOOL_DIGITAL_IO_2 = 2,
  TOOL_DIGITAL_IO_3 = 3,
};

/// State written to a tool digital output: 0 switches it on, any other
/// value off.
enum IO_STATUS : int {
  IO_STATUS_ON = 0,
  IO_STATUS_OFF = 1,
};

static_assert(sizeof(RobotType) == 4 && sizeof(RobotIoType) == 4 && sizeof(IO_STATUS) == 4,
              "legacy enums are int-sized");

}  // namespace morv_robot_namespace
