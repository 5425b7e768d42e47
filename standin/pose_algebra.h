// Pose mathematics of the stand-in (what it answers for Math and uses for
// kinematics). A pose is six numbers x, y, z, rx, ry, rz; its transform is
// T = Translation(x, y, z) * Rz(rz) * Ry(ry) * Rx(rx), so rx, ry, rz are
// roll, pitch and yaw in radians. A quaternion is w, x, y, z.
//
// Definitions (T1, T2 the transforms of p1, p2; R their rotations):
//   poseAdd(p1, p2)          position p1 + p2, rotation R1 * R2
//   poseSub(p1, p2)          position p1 - p2, rotation R1 * R2^T  (poseAdd's inverse)
//   interpolatePose          positions linear, rotations slerp; alpha 0 gives p1
//   poseTrans(a, b)          T(a) * T(b): b given in frame a, taken to a's reference
//   poseTransInv(a, c)       T(a)^-1 * T(c): poseTransInv(a, poseTrans(a, b)) == b
//   poseInverse(p)           T(p)^-1
//   poseDistance             distance of the positions
//   poseAngleDistance        angle of R1^T * R2, 0 to pi
//   poseEqual(p1, p2, eps)   both distances at most eps
//   transferRefFrame(F,V,t)  F moved by V: t 0 V in F's own axes, t 1 in the base's
//   poseRotation(p, v)       orientation turned by the rotation vector v (base
//                            axes, angle = |v|); the position is kept
// Every function is pure; bad input throws std::invalid_argument.
#pragma once

#include <array>
#include <vector>

#include <Eigen/Geometry>

namespace morv_standin {

using Vec = std::vector<double>;

Eigen::Isometry3d toTransform(const Vec& pose);  // throws unless six numbers
Vec toPose(const Eigen::Isometry3d& transform);
Eigen::Matrix3d rpyMatrix(double roll, double pitch, double yaw);
Vec matrixRpy(const Eigen::Matrix3d& rotation);  // pitch within [-pi/2, pi/2]

Vec poseAdd(const Vec& p1, const Vec& p2);
Vec poseSub(const Vec& p1, const Vec& p2);
Vec interpolatePose(const Vec& p1, const Vec& p2, double alpha);
Vec poseTrans(const Vec& pose_from, const Vec& pose_from_to);
Vec poseTransInv(const Vec& pose_from, const Vec& pose_to_from);
Vec poseInverse(const Vec& pose);
double poseDistance(const Vec& p1, const Vec& p2);
double poseAngleDistance(const Vec& p1, const Vec& p2);
bool poseEqual(const Vec& p1, const Vec& p2, double eps);
Vec transferRefFrame(const Vec& frame, const std::array<double, 3>& v, int type);
Vec poseRotation(const Vec& pose, const Vec& rotv);
Vec rpyToQuaternion(const Vec& rpy);
Vec quaternionToRpy(const Vec& quant);

/// A result list with the controller's result code (0: success).
struct Coded {
  Vec values;
  int code = 0;
};
/// The tool tip offset (x, y, z, 0, 0, 0) from three or more flange poses
/// that touch one fixed point with the tip, by least squares. Empty entries
/// are skipped; an entry of another size than six answers the dimension error.
Coded tcpOffsetIdentify(const std::vector<Vec>& poses);
/// Type 0: a frame from three points (origin, a point on +x, a point of the
/// xy-plane on the +y side); only the positions of the poses count.
Coded calibrateCoordinate(const std::vector<Vec>& poses, int type);
/// The point of the circle through p1, p2, p3 opposite p1 (mode 0), p2
/// (mode 1) or p3 (mode 2), with the orientation of p3.
Coded calculateCircleFourthPoint(const Vec& p1, const Vec& p2, const Vec& p3, int mode);

}  // namespace morv_standin
