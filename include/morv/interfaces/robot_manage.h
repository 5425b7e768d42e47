// RobotManage: power, start-up, drive modes, operational mode, protective
// stop, recording and the interface board of one robot, from
// RobotInterface::getRobotManage().
//
// Every method sends one request and returns the controller's answer
// unchanged (an int result is the controller's code, 0 when accepted); what
// a command does on the robot is the controller's business, and no method
// waits for the robot to get there.
// [Blocking] each call waits for the controller's answer (bounded by the
// client's request timeout) on the caller's thread; any thread may call.
// Throws MorvException: the controller's error code for an error answer,
// -1 for a channel failure or a result of the wrong JSON type.
#pragma once

#include <string>
#include <vector>

#include "morv/core/enums.h"
#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT RobotManage {
  QUOR_INTERFACE_SHAPE(RobotManage)

  // --- Power and start-up ------------------------------------------------------
  int poweron();
  int startup();
  int poweroff();

  // --- Back-drive, free-drive, hand-guiding, simulation ------------------------
  int backdrive(bool enable);
  int freedrive(bool enable);
  /// Sent as "freeAxes" and "feature".
  int handguideMode(const std::vector<int>& freeAxes, const std::vector<double>& feature);
  int exitHandguideMode();
  int getHandguideStatus();
  int getHandguideTrigger();
  int setSim(bool enable);

  // --- Operational and control mode ------------------------------------------
  /// A value outside the table is sent as "Disabled".
  int setOperationalMode(OperationalModeType mode);
  /// An unknown answer reads as Disabled / Unknown, never as an error.
  OperationalModeType getOperationalMode();
  RobotControlModeType getRobotControlMode();

  // --- Mode flags ---------------------------------------------------------------
  bool isSimulationEnabled();
  bool isFreedriveEnabled();
  bool isBackdriveEnabled();

  // --- Protective stop, recording, interface board, link mode -----------------
  int setUnlockProtectiveStop();
  int startRecord(const std::string& file_name);
  int stopRecord();
  int pauseRecord(bool pause);
  int restartInterfaceBoard();
  int setLinkModeEnable(bool enable);
  bool isLinkModeEnabled();
};

}  // namespace common_interface
}  // namespace quor
