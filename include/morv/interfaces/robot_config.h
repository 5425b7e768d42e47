// RobotConfig: the configuration interface of one robot arm. Obtained from
// RobotInterface::getRobotConfig(); its remote names are
// "<robot>.RobotConfig.<method>".
//
// Every method sends exactly one request and waits for its answer
// [Blocking] (up to the RpcClient's request timeout, plus 100 ms for the
// channel's lock). It computes, checks and caches nothing: values, units and
// ranges are the controller's. Any failure raises MorvException: a JSON-RPC
// error object keeps its code, every other failure (channel, result of the
// wrong shape) carries -1; the message is the method name, "-" and the reason.
// Safe to call from any thread; calls of one RpcClient run one at a time.
//
// Setters return the controller's status: 0 on success, else its code.
#pragma once

#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "morv/core/export.h"
#include "morv/core/safety_parameters.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT RobotConfig {
  QUOR_INTERFACE_SHAPE(RobotConfig)

  // --- identity, cycle time, slow-down fractions [Blocking] ---------------
  int getDof();
  std::string getName();
  /// Control cycle time (lower-case "t" in the name, also on the wire).
  double getCycletime();
  int setSlowDownFraction(int level, double fraction);
  double getSlowDownFraction(int level);
  std::string getRobotType();
  std::string getRobotSubType();
  std::string getControlBoxType();

  // --- default motion values [Blocking] -----------------------------------
  double getDefaultToolAcc();
  double getDefaultToolSpeed();
  double getDefaultJointAcc();
  double getDefaultJointSpeed();

  // --- mounting, collision, home position, free drive [Blocking] ----------
  int setMountingPose(const std::vector<double>& pose);
  std::vector<double> getMountingPose();
  int setCollisionLevel(int level);
  int getCollisionLevel();
  int setCollisionStopType(int type);
  int getCollisionStopType();
  int setHomePosition(const std::vector<double>& positions);
  std::vector<double> getHomePosition();
  int setFreedriveDamp(const std::vector<double>& damp);
  std::vector<double> getFreedriveDamp();

  // --- force sensors at the tool and at the base [Blocking] ---------------
  std::vector<std::string> getTcpForceSensorNames();
  int selectTcpForceSensor(const std::string& name);
  bool hasTcpForceSensor();
  int setTcpForceOffset(const std::vector<double>& force_offset);
  std::vector<double> getTcpForceOffset();
  std::vector<std::string> getBaseForceSensorNames();
  int selectBaseForceSensor(const std::string& name);
  bool hasBaseForceSensor();
  int setBaseForceOffset(const std::vector<double>& force_offset);
  std::vector<double> getBaseForceOffset();

  // --- persistent and hardware parameters, kinematics [Blocking] ----------
  /// The text is passed through unchanged.
  int setPersistentParameters(const std::string& param);
  /// Sends the whole map as one object under "param".
  int setKinematicsCompensate(const std::unordered_map<std::string, std::vector<double>>& param);
  int setHardwareCustomParameters(const std::string& param);
  std::string getHardwareCustomParameters(const std::string& param);
  int setRobotZero();
  /// Kinematic parameters by name, one value per joint (the controller's
  /// names; "a", "d", "alpha" and "theta" among them).
  std::unordered_map<std::string, std::vector<double>> getKinematicsParam(bool real);
  /// The kinematic parameters compensated for `ref_temperature`.
  std::unordered_map<std::string, std::vector<double>> getKinematicsCompensate(double ref_temperature);

  // --- safety parameters [Blocking] ---------------------------------------
  unsigned int getSafetyParametersCheckSum();
  /// Sends the whole record, crc32 as the caller set it, under "parameters".
  int confirmSafetyParameters(const RobotSafetyParameterRange& parameters);
  /// The controller's checksum of `parameters`; none is computed here.
  unsigned int calcSafetyParametersCheckSum(const RobotSafetyParameterRange& parameters);

  // --- joint and tool limits, tool-space test [Blocking] ------------------
  std::vector<double> getJointMaxPositions();
  std::vector<double> getJointMinPositions();
  std::vector<double> getJointMaxSpeeds();
  std::vector<double> getJointMaxAccelerations();
  std::vector<double> getTcpMaxSpeeds();
  std::vector<double> getTcpMaxAccelerations();
  bool toolSpaceInRange(const std::vector<double>& pose);

  // --- payload, tool, gravity [Blocking] ----------------------------------
  /// Mass and its vectors, sent as "m", "cog", "aom" and "inertia".
  int setPayload(double m, const std::vector<double>& cog, const std::vector<double>& aom,
                 const std::vector<double>& inertia);
  /// (m, cog, aom, inertia), as setPayload takes them.
  std::tuple<double, std::vector<double>, std::vector<double>, std::vector<double>> getPayload();
  std::vector<double> getTcpOffset();
  std::vector<double> getGravity();
  int setGravity(const std::vector<double>& gravity);
  /// Tool-centre-point offset from the flange (x, y, z, rx, ry, rz).
  int setTcpOffset(const std::vector<double>& offset);
  /// Mass, centre of mass and inertia of the tool ("m", "com", "inertial").
  int setToolInertial(double m, const std::vector<double>& com, const std::vector<double>& inertial);

  // --- firmware, tool force sensor pose [Blocking] ------------------------
  /// The firmware image as text ("fw").
  int firmwareUpdate(const std::string& fw);
  /// (stage text, progress) of a firmware update.
  std::tuple<std::string, double> getFirmwareUpdateProcess();
  int setTcpForceSensorPose(const std::vector<double>& sensor_pose);
  std::vector<double> getTcpForceSensorPose();
};

}  // namespace common_interface
}  // namespace quor
