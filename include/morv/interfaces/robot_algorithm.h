// RobotAlgorithm: the controller's computations for one robot: force sensor
// calibration, payload and friction identification, work-piece frame
// calibration, dynamics, kinematics and joint paths. Obtained from
// RobotInterface::getRobotAlgorithm(). Nothing is computed here: every
// method sends one request [Blocking] (up to the request timeout) and
// raises MorvException when the remote call fails. An `int` result, or the
// `int` element of a tuple, is the controller's result code (0: success);
// a non-zero code raises nothing.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "morv/core/export.h"
#include "morv/core/records.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT RobotAlgorithm {
  QUOR_INTERFACE_SHAPE(RobotAlgorithm)

  // --- Calibration of a force sensor at the tool --------------------------
  std::tuple<std::vector<double>, std::vector<double>, double, std::vector<double>> calibrateTcpForceSensor(
      const std::vector<std::vector<double>>& forces, const std::vector<std::vector<double>>& poses);
  std::tuple<std::vector<double>, std::vector<double>, double, std::vector<double>, double> calibrateTcpForceSensor2(
      const std::vector<std::vector<double>>& forces, const std::vector<std::vector<double>>& poses);

  // --- Payload identification: start, poll, result, trajectory ------------
  int payloadIdentify(const std::string& data_no_payload, const std::string& data_with_payload);
  int payloadCalculateFinished();
  std::tuple<double, std::vector<double>, std::vector<double>, std::vector<double>> getPayloadIdentifyResult();
  /// Sends the record under the key "TrajConfig", beside "name".
  int generatePayloadIdentifyTraj(const std::string& name, const TrajConfig& TrajConfig);
  int payloadIdentifyTrajGenFinished();

  // --- Friction model, work-piece frame, dynamics ---------------------------
  bool frictionModelIdentify(const std::vector<std::vector<double>>& q, const std::vector<std::vector<double>>& qd,
                             const std::vector<std::vector<double>>& qdd,
                             const std::vector<std::vector<double>>& temp);
  std::tuple<std::vector<double>, int> calibWorkpieceCoordinatePara(const std::vector<std::vector<double>>& q,
                                                                    int type);
  std::tuple<std::vector<double>, int> forwardDynamics(const std::vector<double>& q, const std::vector<double>& torqs);

  // --- Kinematics of the flange and of the tool ----------------------------
  // Poses are x, y, z, rx, ry, rz; the *All variants return every solution.
  std::tuple<std::vector<double>, int> forwardKinematics(const std::vector<double>& q);
  std::tuple<std::vector<double>, int> forwardToolKinematics(const std::vector<double>& q);
  std::tuple<std::vector<double>, int> inverseKinematics(const std::vector<double>& qnear,
                                                         const std::vector<double>& pose);
  std::tuple<std::vector<std::vector<double>>, int> inverseKinematicsAll(const std::vector<double>& pose);
  std::tuple<std::vector<double>, int> inverseToolKinematics(const std::vector<double>& qnear,
                                                             const std::vector<double>& pose);
  std::tuple<std::vector<std::vector<double>>, int> inverseToolKinematicsAll(const std::vector<double>& pose);

  // --- Joint paths through given points (one point per row) ---------------
  std::vector<std::vector<double>> pathMovej(const std::vector<double>& q1, double r1, const std::vector<double>& q2,
                                             double r2, double d);
  std::vector<std::vector<double>> pathBlend3Points(int type, const std::vector<double>& q_start,
                                                    const std::vector<double>& q_via,
                                                    const std::vector<double>& q_to, double r, double d);
};

}  // namespace common_interface
}  // namespace quor
