// The little state the stand-in keeps per robot, so that what a program
// sets reads back and examples see a plausible robot. It is not a
// simulation: moves jump to their targets, readings are what was set.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace morv_standin {

struct RobotModel {
  explicit RobotModel(std::string robot_name) : name(std::move(robot_name)) {}

  std::mutex mutex;  // guards everything below; method handlers lock it
  std::string name;
  std::vector<double> joint_positions = std::vector<double>(6, 0.0);
  std::vector<double> tcp_pose = std::vector<double>(6, 0.0);
  std::vector<double> tcp_offset = std::vector<double>(6, 0.0);

  // --- RobotState and RobotManage --------------------------------------------
  // Power (rules in robot_power.h): PowerOff -poweron-> Idle -startup->
  // Running; poweroff from any mode back to PowerOff, ending every drive mode.
  // backdrive(true) turns a powered robot to BackDrive, backdrive(false) back
  // to Idle. poweron and startup are refused (result 1) while the safety mode
  // is a stop or a fault; tests put the robot there by setting safety_mode,
  // and setUnlockProtectiveStop ends a protective stop. Modes are kept as
  // their wire names. Joint states, servo modes, the control mode, voltages
  // and currents follow the power state; speeds and forces are zero and
  // targets equal the readings, since moves jump to their targets. The
  // remaining flags and the recording are stored and read back.
  std::string robot_mode = "PowerOff";
  std::string safety_mode = "Normal";
  std::string operational_mode = "Manual";
  bool collision_occurred = false;
  bool simulation = false;
  bool freedrive = false;
  bool backdrive = false;
  bool handguiding = false;
  std::vector<int> handguide_axes;
  std::vector<double> handguide_feature;
  bool link_mode = false;
  std::string record_file;  // empty: not recording
  bool record_paused = false;
  int interface_board_restarts = 0;
};

}  // namespace morv_standin
