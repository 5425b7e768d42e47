// RobotState: the status of one robot, from RobotInterface::getRobotState().
//
// Every query sends one request without parameters and returns the
// controller's answer as it comes: lists are neither length-checked nor
// converted (units are the controller's). Nothing is cached.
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

class MORV_EXPORT RobotState {
  QUOR_INTERFACE_SHAPE(RobotState)

  // --- Modes and flags ------------------------------------------------------
  // Enum results never fail: a name the table lacks reads as its first entry
  // (NoController, Undefined).
  RobotModeType getRobotModeType();
  SafetyModeType getSafetyModeType();
  bool isPowerOn();
  bool isSteady();
  bool isCollisionOccurred();
  bool isWithinSafetyLimits();

  // --- Cartesian state: TCP, tool, elbow and base ----------------------------
  std::vector<double> getTcpPose();
  std::vector<double> getTargetTcpPose();
  std::vector<double> getToolPose();
  std::vector<double> getTcpSpeed();
  std::vector<double> getTcpForce();
  /// The controller's spelling.
  std::vector<double> getElbowPosistion();
  std::vector<double> getElbowVelocity();
  std::vector<double> getBaseForce();
  /// A query of its own, not the same as getTargetTcpPose().
  std::vector<double> getTcpTargetPose();
  std::vector<double> getTcpTargetSpeed();
  std::vector<double> getTcpTargetForce();

  // --- Joint state and sensor readings ---------------------------------------
  // Unknown element names read as Poweroff / Unknown.
  std::vector<JointStateType> getJointState();
  std::vector<JointServoModeType> getJointServoMode();
  std::vector<double> getJointPositions();
  std::vector<double> getJointSpeeds();
  std::vector<double> getJointAccelerations();
  std::vector<double> getJointTorqueSensors();
  std::vector<double> getBaseForceSensor();
  std::vector<double> getTcpForceSensors();
  std::vector<double> getJointCurrents();
  std::vector<double> getJointVoltages();
  std::vector<double> getJointTemperatures();

  // --- Hardware identity and versions ----------------------------------------
  std::vector<std::string> getJointUniqueIds();
  std::vector<int> getJointFirmwareVersions();
  std::vector<int> getJointHardwareVersions();
  std::string getMasterBoardUniqueId();
  int getMasterBoardFirmwareVersion();
  int getMasterBoardHardwareVersion();
  std::string getSlaveBoardUniqueId();
  int getSlaveBoardFirmwareVersion();
  int getSlaveBoardHardwareVersion();
  std::string getToolUniqueId();
  int getToolFirmwareVersion();
  int getToolHardwareVersion();
  std::string getPedestalUniqueId();
  int getPedestalFirmwareVersion();
  int getPedestalHardwareVersion();

  // --- Joint targets -----------------------------------------------------------
  std::vector<double> getJointTargetPositions();
  std::vector<double> getJointTargetSpeeds();
  std::vector<double> getJointTargetAccelerations();
  std::vector<double> getJointTargetTorques();
  std::vector<double> getJointTargetCurrents();

  // --- Control box and supply ------------------------------------------------
  double getControlBoxTemperature();
  double getControlBoxHumidity();
  double getMainVoltage();
  double getMainCurrent();
  double getRobotVoltage();
  double getRobotCurrent();
};

}  // namespace common_interface
}  // namespace quor
