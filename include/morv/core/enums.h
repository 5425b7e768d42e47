// Enumerations of the client API. On the wire (JSON-RPC and real-time
// packages) an enumerator travels as its name, never as its number; the name
// tables live with the JSON conversions inside the library.
//
// Most enumerations are scoped because they share enumerator names
// (Running, Idle, PowerOn, ...). TaskFrameType and TraceLevel are plain
// enumerations that convert to int implicitly; their upper-case enumerators
// (NONE, ERROR, DEBUG, ...) are the names the controller uses, so the build
// must not define macros of those names.
#pragma once

namespace quor {
namespace common_interface {

/// Mode of the robot as a whole. "Maintaince" is the controller's spelling.
enum class RobotModeType : int {
  NoController = -1,
  Disconnected = 0,
  ConfirmSafety = 1,
  Booting = 2,
  PowerOff = 3,
  PowerOn = 4,
  Idle = 5,
  BrakeReleasing = 6,
  BackDrive = 7,
  Running = 8,
  Maintaince = 9,
  Error = 10,
};

/// Safety state of the robot.
enum class SafetyModeType : int {
  Undefined = 0,
  Normal = 1,
  ReducedMode = 2,
  Recovery = 3,
  Violation = 4,
  ProtectiveStop = 5,
  SafeguardStop = 6,
  SystemEmergencyStop = 7,
  RobotEmergencyStop = 8,
  Fault = 9,
};

/// Operational mode chosen on the teach pendant.
enum class OperationalModeType : int {
  Disabled = 0,
  Automatic = 1,
  Manual = 2,
};

/// Control mode the robot currently runs in.
enum class RobotControlModeType : int {
  Unknown = 0,
  Position = 1,
  Speed = 2,
  Servo = 3,
  Freedrive = 4,
  Force = 5,
  Torque = 6,
  Collision = 7,
};

/// Execution state of the controller's runtime machine.
enum class RuntimeState : int {
  Running = 0,
  Retracting = 1,
  Pausing = 2,
  Paused = 3,
  Stepping = 4,
  Stopping = 5,
  Stopped = 6,
  Aborting = 7,
};

/// State of one joint (there is no value 1).
enum class JointStateType : int {
  Poweroff = 0,
  Idle = 2,
  Fault = 3,
  Running = 4,
  Bootload = 5,
};

/// Servo mode of one joint.
enum class JointServoModeType : int {
  Unknown = -1,
  Open = 0,
  Current = 1,
  Velocity = 2,
  Position = 3,
  Torque = 4,
};

/// Action bound to a configurable standard input.
enum class StandardInputAction : int {
  Default = 0,
  Handguide = 1,
  GoHome = 2,
  StartProgram = 3,
  StopProgram = 4,
  PauseProgram = 5,
  PopupDismiss = 6,
  PowerOn = 7,
  PowerOff = 8,
  ResumeProgram = 9,
  SlowDown1 = 10,
  SlowDown2 = 11,
  SafeStop = 12,
  RunningGuard = 13,
  MoveToFirstPoint = 14,
};

/// Run state signalled on a configurable standard output. Values 8 and 9
/// have two names each; on the wire they are written as
/// "InternalEmergencyStop" and "ExternalEmergencyStop".
enum class StandardOutputRunState : int {
  None = 0,
  StopLow = 1,
  StopHigh = 2,
  RunningHigh = 3,
  PausedHigh = 4,
  AtHome = 5,
  Handguiding = 6,
  PowerOn = 7,
  RobotEmergencyStop = 8,
  SystemEmergencyStop = 9,
  InternalEmergencyStop = 8,
  ExternalEmergencyStop = 9,
};

/// Task frame of force control (plain enumeration).
enum TaskFrameType : int {
  NONE = 0,
  POINT_FORCE = 1,
  FRAME_FORCE = 2,
  MOTION_FORCE = 3,
  TOOL_FORCE = 4,
};

/// Level of a controller message (plain enumeration).
enum TraceLevel : int {
  FATAL = 0,
  ERROR = 1,
  WARNING = 2,
  INFO = 3,
  DEBUG = 4,
};

/// Shape of one enveloping body of a TrajConfig (there is no value 0).
enum class EnvelopingShape : int {
  Cube = 1,
  Column = 2,
  Stl = 3,
};

/// Axis set moved by a payload identification trajectory.
enum class MoveAxis : int {
  Joint_2_6 = 0,
  Joint_3_6 = 1,
  Joint_4_6 = 2,
  Joint_4_5_6 = 3,
};

// The four enumerations below never cross the wire; they exist for the
// Python module and have no JSON form.

/// Function assigned to a configurable safety input.
enum class SafetyInputAction : int {
  Unassigned = 0,
  EmergencyStop = 1,
  SafeguardStop = 2,
  SafeguardReset = 3,
  ThreePositionSwitch = 4,
  OperationalMode = 5,
  HandGuide = 6,
  ReducedMode = 7,
  AutomaticModeSafeguardStop = 8,
  AutomaticModeSafeguardReset = 9,
};

/// State signalled on a configurable safety output.
enum class SafetyOutputRunState : int {
  Unassigned = 0,
  SystemEmergencyStop = 1,
  NotSystemEmergencyStop = 2,
  RobotMoving = 3,
  RobotNotMoving = 4,
  ReducedMode = 5,
  NotReducedMode = 6,
  SafeHome = 7,
  RobotNotStopping = 8,
};

/// State of force control. "Stropping" is the API's spelling.
enum class ForceControlState : int {
  Stopped = 0,
  Starting = 1,
  Stropping = 2,
  Running = 3,
};

/// Reference frame kind.
enum class RefFrameType : int {
  None = 0,
  Tool = 1,
  Path = 2,
  Base = 3,
};

}  // namespace common_interface
}  // namespace quor
