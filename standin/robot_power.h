// The stand-in's power and drive-mode rules, shared by the RobotManage
// commands that change the robot's mode and the RobotState queries that
// report it. Every function expects the robot's mutex to be held.
#pragma once

#include <string>

#include "robot_model.h"

namespace morv_standin {

/// Controller results of the modelled commands.
constexpr int kAccepted = 0;
constexpr int kBadState = 1;        // the robot's state does not allow the command
constexpr int kInvalidArgument = 5;

inline bool isPowered(const RobotModel& r) {
  return r.robot_mode == "PowerOn" || r.robot_mode == "Idle" || r.robot_mode == "BrakeReleasing" ||
         r.robot_mode == "BackDrive" || r.robot_mode == "Running";
}

inline bool isRunning(const RobotModel& r) { return r.robot_mode == "Running"; }

/// Stops and faults keep the robot from powering on or starting up.
inline bool safetyBlocksMotion(const RobotModel& r) {
  return r.safety_mode != "Normal" && r.safety_mode != "ReducedMode" && r.safety_mode != "Recovery";
}

/// One wire name per joint, from the power state.
inline const char* jointState(const RobotModel& r) {
  if (!isPowered(r)) return "Poweroff";
  return isRunning(r) ? "Running" : "Idle";
}

inline const char* jointServoMode(const RobotModel& r) { return isRunning(r) ? "Position" : "Open"; }

inline const char* controlMode(const RobotModel& r) {
  if (r.freedrive || r.handguiding) return "Freedrive";
  return isRunning(r) ? "Position" : "Unknown";
}

inline int powerOn(RobotModel& r) {
  if (safetyBlocksMotion(r)) return kBadState;
  if (!isPowered(r)) r.robot_mode = "Idle";
  return kAccepted;
}

/// Releases the brakes of a powered robot.
inline int startUp(RobotModel& r) {
  if (!isPowered(r) || r.backdrive || safetyBlocksMotion(r)) return kBadState;
  r.robot_mode = "Running";
  return kAccepted;
}

inline int powerOff(RobotModel& r) {
  r.robot_mode = "PowerOff";
  r.freedrive = r.backdrive = r.handguiding = false;
  return kAccepted;
}

inline int setBackdrive(RobotModel& r, bool enable) {
  if (enable) {
    if (!isPowered(r)) return kBadState;
    r.freedrive = r.handguiding = false;
    r.robot_mode = "BackDrive";
  } else if (r.backdrive) {
    r.robot_mode = "Idle";
  }
  r.backdrive = enable;
  return kAccepted;
}

/// Free drive and hand-guiding need a running robot; ending them always works.
inline int setFreedrive(RobotModel& r, bool enable) {
  if (enable && !isRunning(r)) return kBadState;
  r.freedrive = enable;
  return kAccepted;
}

inline int unlockProtectiveStop(RobotModel& r) {
  if (r.safety_mode == "ProtectiveStop") r.safety_mode = "Normal";
  r.collision_occurred = false;
  return kAccepted;
}

}  // namespace morv_standin
