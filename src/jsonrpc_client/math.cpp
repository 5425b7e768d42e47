#include "morv/interfaces/math.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(Math)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;

namespace {
using Vec = std::vector<double>;
using Rows = std::vector<std::vector<double>>;
using Pair = std::tuple<Vec, int>;
}  // namespace

Vec Math::poseAdd(const Vec& p1, const Vec& p2) { return invoke<Vec>(impl_, "poseAdd", {{"p1", p1}, {"p2", p2}}); }
Vec Math::poseSub(const Vec& p1, const Vec& p2) { return invoke<Vec>(impl_, "poseSub", {{"p1", p1}, {"p2", p2}}); }
Vec Math::interpolatePose(const Vec& p1, const Vec& p2, double alpha) {
  return invoke<Vec>(impl_, "interpolatePose", {{"p1", p1}, {"p2", p2}, {"alpha", alpha}});
}
Vec Math::poseTrans(const Vec& pose_from, const Vec& pose_from_to) {
  return invoke<Vec>(impl_, "poseTrans", {{"pose_from", pose_from}, {"pose_from_to", pose_from_to}});
}
Vec Math::poseTransInv(const Vec& pose_from, const Vec& pose_to_from) {
  return invoke<Vec>(impl_, "poseTransInv", {{"pose_from", pose_from}, {"pose_to_from", pose_to_from}});
}
Vec Math::poseInverse(const Vec& pose) { return invoke<Vec>(impl_, "poseInverse", {{"pose", pose}}); }
double Math::poseDistance(const Vec& p1, const Vec& p2) {
  return invoke<double>(impl_, "poseDistance", {{"p1", p1}, {"p2", p2}});
}
double Math::poseAngleDistance(const Vec& p1, const Vec& p2) {
  return invoke<double>(impl_, "poseAngleDistance", {{"p1", p1}, {"p2", p2}});
}
bool Math::poseEqual(const Vec& p1, const Vec& p2, double eps) {
  return invoke<bool>(impl_, "poseEqual", {{"p1", p1}, {"p2", p2}, {"eps", eps}});
}
Vec Math::transferRefFrame(const Vec& F_b_a_old, const std::array<double, 3>& V_in_a, int type) {
  return invoke<Vec>(impl_, "transferRefFrame", {{"F_b_a_old", F_b_a_old}, {"V_in_a", V_in_a}, {"type", type}});
}
Vec Math::poseRotation(const Vec& pose, const Vec& rotv) {
  return invoke<Vec>(impl_, "poseRotation", {{"pose", pose}, {"rotv", rotv}});
}
Vec Math::rpyToQuaternion(const Vec& rpy) { return invoke<Vec>(impl_, "rpyToQuaternion", {{"rpy", rpy}}); }
Vec Math::quaternionToRpy(const Vec& quant) { return invoke<Vec>(impl_, "quaternionToRpy", {{"quant", quant}}); }
Pair Math::tcpOffsetIdentify(const Rows& poses) { return invoke<Pair>(impl_, "tcpOffsetIdentify", {{"poses", poses}}); }
Pair Math::calibrateCoordinate(const Rows& poses, int type) {
  return invoke<Pair>(impl_, "calibrateCoordinate", {{"poses", poses}, {"type", type}});
}
Pair Math::calculateCircleFourthPoint(const Vec& p1, const Vec& p2, const Vec& p3, int mode) {
  return invoke<Pair>(impl_, "calculateCircleFourthPoint", {{"p1", p1}, {"p2", p2}, {"p3", p3}, {"mode", mode}});
}

}  // namespace common_interface
}  // namespace quor
