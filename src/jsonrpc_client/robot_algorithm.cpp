#include "morv/interfaces/robot_algorithm.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(RobotAlgorithm)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;

namespace {
using Rows = std::vector<std::vector<double>>;
using Vec = std::vector<double>;
using Calibration = std::tuple<Vec, Vec, double, Vec>;
using Calibration2 = std::tuple<Vec, Vec, double, Vec, double>;
using PayloadResult = std::tuple<double, Vec, Vec, Vec>;
using Solution = std::tuple<Vec, int>;
using Solutions = std::tuple<Rows, int>;
}  // namespace

Calibration RobotAlgorithm::calibrateTcpForceSensor(const Rows& forces, const Rows& poses) {
  return invoke<Calibration>(impl_, "calibrateTcpForceSensor", {{"forces", forces}, {"poses", poses}});
}
Calibration2 RobotAlgorithm::calibrateTcpForceSensor2(const Rows& forces, const Rows& poses) {
  return invoke<Calibration2>(impl_, "calibrateTcpForceSensor2", {{"forces", forces}, {"poses", poses}});
}
int RobotAlgorithm::payloadIdentify(const std::string& data_no_payload, const std::string& data_with_payload) {
  return invoke<int>(impl_, "payloadIdentify",
                     {{"data_no_payload", data_no_payload}, {"data_with_payload", data_with_payload}});
}
int RobotAlgorithm::payloadCalculateFinished() { return invoke<int>(impl_, "payloadCalculateFinished"); }
PayloadResult RobotAlgorithm::getPayloadIdentifyResult() {
  return invoke<PayloadResult>(impl_, "getPayloadIdentifyResult");
}
int RobotAlgorithm::generatePayloadIdentifyTraj(const std::string& name, const TrajConfig& TrajConfig) {
  return invoke<int>(impl_, "generatePayloadIdentifyTraj", {{"name", name}, {"TrajConfig", TrajConfig}});
}
int RobotAlgorithm::payloadIdentifyTrajGenFinished() { return invoke<int>(impl_, "payloadIdentifyTrajGenFinished"); }
bool RobotAlgorithm::frictionModelIdentify(const Rows& q, const Rows& qd, const Rows& qdd, const Rows& temp) {
  return invoke<bool>(impl_, "frictionModelIdentify", {{"q", q}, {"qd", qd}, {"qdd", qdd}, {"temp", temp}});
}
Solution RobotAlgorithm::calibWorkpieceCoordinatePara(const Rows& q, int type) {
  return invoke<Solution>(impl_, "calibWorkpieceCoordinatePara", {{"q", q}, {"type", type}});
}
Solution RobotAlgorithm::forwardDynamics(const Vec& q, const Vec& torqs) {
  return invoke<Solution>(impl_, "forwardDynamics", {{"q", q}, {"torqs", torqs}});
}
Solution RobotAlgorithm::forwardKinematics(const Vec& q) { return invoke<Solution>(impl_, "forwardKinematics", {{"q", q}}); }
Solution RobotAlgorithm::forwardToolKinematics(const Vec& q) {
  return invoke<Solution>(impl_, "forwardToolKinematics", {{"q", q}});
}
Solution RobotAlgorithm::inverseKinematics(const Vec& qnear, const Vec& pose) {
  return invoke<Solution>(impl_, "inverseKinematics", {{"qnear", qnear}, {"pose", pose}});
}
Solutions RobotAlgorithm::inverseKinematicsAll(const Vec& pose) {
  return invoke<Solutions>(impl_, "inverseKinematicsAll", {{"pose", pose}});
}
Solution RobotAlgorithm::inverseToolKinematics(const Vec& qnear, const Vec& pose) {
  return invoke<Solution>(impl_, "inverseToolKinematics", {{"qnear", qnear}, {"pose", pose}});
}
Solutions RobotAlgorithm::inverseToolKinematicsAll(const Vec& pose) {
  return invoke<Solutions>(impl_, "inverseToolKinematicsAll", {{"pose", pose}});
}
Rows RobotAlgorithm::pathMovej(const Vec& q1, double r1, const Vec& q2, double r2, double d) {
  return invoke<Rows>(impl_, "pathMovej", {{"q1", q1}, {"r1", r1}, {"q2", q2}, {"r2", r2}, {"d", d}});
}
Rows RobotAlgorithm::pathBlend3Points(int type, const Vec& q_start, const Vec& q_via, const Vec& q_to, double r,
                                      double d) {
  return invoke<Rows>(impl_, "pathBlend3Points",
                      {{"type", type}, {"q_start", q_start}, {"q_via", q_via}, {"q_to", q_to}, {"r", r}, {"d", d}});
}

}  // namespace common_interface
}  // namespace quor
