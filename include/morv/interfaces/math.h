// Math: the controller's pose mathematics. One object per RpcClient, from
// MorvApi::getMath(). Nothing is computed here: every method sends one
// request [Blocking] (up to the request timeout) and raises MorvException
// when the remote call fails. Lists go as sent and come back as received,
// with no check of length, range or unit. Conventions of this system's
// callers: a pose is x, y, z, then roll, pitch, yaw in radians; an "rpy"
// list is roll, pitch, yaw; a quaternion is w, x, y, z. The `int` of a
// tuple result is the controller's result code (0: success).
#pragma once

#include <array>
#include <tuple>
#include <vector>

#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT Math {
  QUOR_INTERFACE_SHAPE(Math)

  // --- Combining and comparing poses ----------------------------------------
  std::vector<double> poseAdd(const std::vector<double>& p1, const std::vector<double>& p2);
  std::vector<double> poseSub(const std::vector<double>& p1, const std::vector<double>& p2);
  std::vector<double> interpolatePose(const std::vector<double>& p1, const std::vector<double>& p2, double alpha);
  /// The pose pose_from_to, given in the frame pose_from, taken to that
  /// frame's own reference (pose_from composed with pose_from_to).
  std::vector<double> poseTrans(const std::vector<double>& pose_from, const std::vector<double>& pose_from_to);
  std::vector<double> poseTransInv(const std::vector<double>& pose_from, const std::vector<double>& pose_to_from);
  std::vector<double> poseInverse(const std::vector<double>& pose);
  double poseDistance(const std::vector<double>& p1, const std::vector<double>& p2);
  double poseAngleDistance(const std::vector<double>& p1, const std::vector<double>& p2);
  bool poseEqual(const std::vector<double>& p1, const std::vector<double>& p2, double eps);
  /// "V_in_a" is always three numbers, whatever the length of F_b_a_old.
  std::vector<double> transferRefFrame(const std::vector<double>& F_b_a_old, const std::array<double, 3>& V_in_a,
                                       int type);
  std::vector<double> poseRotation(const std::vector<double>& pose, const std::vector<double>& rotv);

  // --- Orientation forms --------------------------------------------------
  std::vector<double> rpyToQuaternion(const std::vector<double>& rpy);
  std::vector<double> quaternionToRpy(const std::vector<double>& quant);

  // --- Identification from lists of poses, circle through three points ----
  std::tuple<std::vector<double>, int> tcpOffsetIdentify(const std::vector<std::vector<double>>& poses);
  std::tuple<std::vector<double>, int> calibrateCoordinate(const std::vector<std::vector<double>>& poses, int type);
  std::tuple<std::vector<double>, int> calculateCircleFourthPoint(const std::vector<double>& p1,
                                                                  const std::vector<double>& p2,
                                                                  const std::vector<double>& p3, int mode);
};

}  // namespace common_interface
}  // namespace quor
