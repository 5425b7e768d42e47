/*
 * Turns six-number poses into Eigen rigid transforms and back, and builds every pose operation on
 * that pair. Each function takes its poses through toTransform, works on rotation matrices,
 * quaternions or translations, and returns through toPose or withPosition, so orientations come
 * back as roll, pitch and yaw. The functions keep no state. Pose operations throw
 * std::invalid_argument on bad sizes, while the three calibration helpers return a result code in
 * Coded instead.
 */
#include "pose_algebra.h"

#include <cmath>
#include <stdexcept>

#include <Eigen/SVD>

#include "morv/core/error.h"

namespace morv_standin {

namespace {
using quor::common_interface::MORV_DIMENSION_ERR;
using quor::common_interface::MORV_INVL_ARGUMENT;
using quor::common_interface::MORV_SINGULAR_ERR;

// The size below which a length or cosine counts as zero: it is used for the pitch singularity, a
// zero rotation vector, a zero quaternion and degenerate point sets.
constexpr double kDegenerate = 1e-9;

void requireSize(const Vec& v, std::size_t n, const char* what) {
  if (v.size() != n) throw std::invalid_argument(std::string(what) + " needs " + std::to_string(n) + " numbers");
}

// Reads only the first three entries, so callers check the size first.
Eigen::Vector3d position(const Vec& pose) { return Eigen::Vector3d(pose[0], pose[1], pose[2]); }

// Goes through toPose so the rotation is re-expressed as roll, pitch and yaw, with pitch in
// [-pi/2, pi/2].
Vec withPosition(const Eigen::Vector3d& p, const Eigen::Matrix3d& r) {
  Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
  t.linear() = r;
  t.translation() = p;
  return toPose(t);
}
}  // namespace

Eigen::Matrix3d rpyMatrix(double roll, double pitch, double yaw) {
  // Roll about X is applied first and yaw about Z last, giving Rz * Ry * Rx.
  return (Eigen::AngleAxisd(yaw, Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(pitch, Eigen::Vector3d::UnitY()) *
          Eigen::AngleAxisd(roll, Eigen::Vector3d::UnitX()))
      .toRotationMatrix();
}

Vec matrixRpy(const Eigen::Matrix3d& r) {
  // -r(2,0) is sin(pitch) and the hypot is cos(pitch), which is never negative, so pitch stays in
  // [-pi/2, pi/2]; for the identity this gives atan2(0, 1) = 0.
  const double pitch = std::atan2(-r(2, 0), std::hypot(r(0, 0), r(1, 0)));
  if (std::hypot(r(0, 0), r(1, 0)) < kDegenerate) {  // pitch at +-pi/2: only roll -+ yaw is defined
    // With roll fixed at 0 and cos(pitch) = 0, r(0,1) = -sin(yaw) and r(1,1) = cos(yaw), so this
    // recovers yaw.
    return {0.0, pitch, std::atan2(-r(0, 1), r(1, 1))};
  }
  return {std::atan2(r(2, 1), r(2, 2)), pitch, std::atan2(r(1, 0), r(0, 0))};
}

Eigen::Isometry3d toTransform(const Vec& pose) {
  requireSize(pose, 6, "a pose");
  Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
  t.linear() = rpyMatrix(pose[3], pose[4], pose[5]);
  t.translation() = position(pose);
  return t;
}

Vec toPose(const Eigen::Isometry3d& t) {
  const Vec rpy = matrixRpy(t.linear());
  const Eigen::Vector3d p = t.translation();
  return {p.x(), p.y(), p.z(), rpy[0], rpy[1], rpy[2]};
}

Vec poseAdd(const Vec& p1, const Vec& p2) {
  const auto t1 = toTransform(p1);
  const auto t2 = toTransform(p2);
  // Unlike poseTrans, p2's position is added unrotated.
  return withPosition(t1.translation() + t2.translation(), t1.linear() * t2.linear());
}

Vec poseSub(const Vec& p1, const Vec& p2) {
  const auto t1 = toTransform(p1);
  const auto t2 = toTransform(p2);
  // Undoes poseAdd: the position of p2 is subtracted, and R2^T cancels R2.
  return withPosition(t1.translation() - t2.translation(), t1.linear() * t2.linear().transpose());
}

Vec interpolatePose(const Vec& p1, const Vec& p2, double alpha) {
  const auto t1 = toTransform(p1);
  const auto t2 = toTransform(p2);
  const Eigen::Quaterniond q1(t1.linear());
  const Eigen::Quaterniond q2(t2.linear());
  // Alpha is not clamped, so values outside 0 to 1 extrapolate the positions; alpha 0.5 gives the
  // midpoint.
  const Eigen::Vector3d p = (1.0 - alpha) * t1.translation() + alpha * t2.translation();
  return withPosition(p, q1.slerp(alpha, q2).toRotationMatrix());
}

Vec poseTrans(const Vec& pose_from, const Vec& pose_from_to) {
  return toPose(toTransform(pose_from) * toTransform(pose_from_to));
}

Vec poseTransInv(const Vec& pose_from, const Vec& pose_to_from) {
  return toPose(toTransform(pose_from).inverse() * toTransform(pose_to_from));
}

Vec poseInverse(const Vec& pose) { return toPose(toTransform(pose).inverse()); }

double poseDistance(const Vec& p1, const Vec& p2) {
  return (toTransform(p1).translation() - toTransform(p2).translation()).norm();
}

double poseAngleDistance(const Vec& p1, const Vec& p2) {
  const Eigen::Matrix3d relative = toTransform(p1).linear().transpose() * toTransform(p2).linear();
  // The angle read from a rotation matrix lies in [0, pi]; yaws 0 and 0.5 give 0.5.
  return Eigen::AngleAxisd(relative).angle();
}

bool poseEqual(const Vec& p1, const Vec& p2, double eps) {
  return poseDistance(p1, p2) <= eps && poseAngleDistance(p1, p2) <= eps;
}

Vec transferRefFrame(const Vec& frame, const std::array<double, 3>& v, int type) {
  const auto t = toTransform(frame);
  const Eigen::Vector3d shift(v[0], v[1], v[2]);
  // For example, with a frame whose yaw is pi/2 and v = (1, 0, 0), type 0 moves along base +y and
  // type 1 along base +x.
  if (type == 0) return withPosition(t.translation() + t.linear() * shift, t.linear());
  if (type == 1) return withPosition(t.translation() + shift, t.linear());
  throw std::invalid_argument("type must be 0 or 1");
}

Vec poseRotation(const Vec& pose, const Vec& rotv) {
  requireSize(rotv, 3, "a rotation vector");
  const auto t = toTransform(pose);
  const Eigen::Vector3d axis(rotv[0], rotv[1], rotv[2]);
  const double angle = axis.norm();
  const Eigen::Matrix3d turn =
      angle < kDegenerate ? Eigen::Matrix3d::Identity() : Eigen::AngleAxisd(angle, axis / angle).toRotationMatrix();
  // The turn multiplies from the left, so it acts about the base axes.
  return withPosition(t.translation(), turn * t.linear());
}

Vec rpyToQuaternion(const Vec& rpy) {
  requireSize(rpy, 3, "roll, pitch, yaw");
  const Eigen::Quaterniond q(rpyMatrix(rpy[0], rpy[1], rpy[2]));
  return {q.w(), q.x(), q.y(), q.z()};
}

Vec quaternionToRpy(const Vec& quant) {
  requireSize(quant, 4, "a quaternion");
  Eigen::Quaterniond q(quant[0], quant[1], quant[2], quant[3]);
  // A zero quaternion cannot be normalised; any other norm is scaled to 1.
  if (q.norm() < kDegenerate) throw std::invalid_argument("a zero quaternion has no orientation");
  return matrixRpy(q.normalized().toRotationMatrix());
}

// Each pose i: R_i * t + p_i = P (the fixed point). Unknowns t and P, six
// in all; three poses of different orientations determine them.
// Empty entries are skipped: the legacy calibrations send a fixed number of
// entries, the unused ones empty.
Coded tcpOffsetIdentify(const std::vector<Vec>& entries) {
  std::vector<Vec> poses;
  for (const auto& pose : entries) {
    if (pose.empty()) continue;
    if (pose.size() != 6) return {{}, MORV_DIMENSION_ERR};
    poses.push_back(pose);
  }
  // Fewer than three usable poses cannot fix the six unknowns.
  if (poses.size() < 3) return {{}, MORV_INVL_ARGUMENT};
  // There are three rows per pose and x = (t, P); each block states R_i * t - P = -p_i, so three
  // poses give a 9 by 6 system.
  const auto rows = static_cast<Eigen::Index>(3 * poses.size());
  Eigen::MatrixXd a(rows, 6);
  Eigen::VectorXd b(rows);
  for (std::size_t i = 0; i < poses.size(); ++i) {
    const auto t = toTransform(poses[i]);
    const auto row = static_cast<Eigen::Index>(3 * i);
    a.block<3, 3>(row, 0) = t.linear();
    a.block<3, 3>(row, 3) = -Eigen::Matrix3d::Identity();
    b.segment<3>(row) = -t.translation();
  }
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
  const auto& singular = svd.singularValues();
  // When all orientations are equal, the t and P columns are dependent, so the smallest singular
  // value falls near zero relative to the largest.
  if (singular(5) < 1e-6 * singular(0)) return {{}, MORV_SINGULAR_ERR};
  // This is the least-squares solution; x(3) to x(5), the fixed point P, are not returned.
  const Eigen::VectorXd x = svd.solve(b);
  return {{x(0), x(1), x(2), 0.0, 0.0, 0.0}, 0};
}

Coded calibrateCoordinate(const std::vector<Vec>& poses, int type) {
  if (type != 0 || poses.size() != 3) return {{}, MORV_INVL_ARGUMENT};
  for (const auto& pose : poses) {
    if (pose.size() != 6) return {{}, MORV_DIMENSION_ERR};
  }
  const Eigen::Vector3d origin = position(poses[0]);
  const Eigen::Vector3d along_x = position(poses[1]) - origin;
  const Eigen::Vector3d in_plane = position(poses[2]) - origin;
  const Eigen::Vector3d z = along_x.cross(in_plane);
  // The test is relative to the x length, so it does not depend on scale; it catches a repeated
  // origin or a third point on the x line.
  if (along_x.norm() < kDegenerate || z.norm() < kDegenerate * along_x.norm()) return {{}, MORV_SINGULAR_ERR};
  Eigen::Matrix3d r;
  r.col(0) = along_x.normalized();
  r.col(2) = z.normalized();
  // y = z × x completes a right-handed frame; for points (0,0,0), (1,0,0) and (0,1,0), z is
  // (0,0,1) and y is (0,1,0).
  r.col(1) = r.col(2).cross(r.col(0));
  return {withPosition(origin, r), 0};
}

Coded calculateCircleFourthPoint(const Vec& p1, const Vec& p2, const Vec& p3, int mode) {
  if (p1.size() != 6 || p2.size() != 6 || p3.size() != 6) return {{}, MORV_DIMENSION_ERR};
  if (mode < 0 || mode > 2) return {{}, MORV_INVL_ARGUMENT};
  const Eigen::Vector3d c = position(p3);
  const Eigen::Vector3d a = position(p1) - c;
  const Eigen::Vector3d b = position(p2) - c;
  const Eigen::Vector3d normal = a.cross(b);
  const double n2 = normal.squaredNorm();
  // The n2 == 0 check covers a zero a or b, which would make the relative threshold zero as well.
  if (n2 < kDegenerate * kDegenerate * a.squaredNorm() * b.squaredNorm() || n2 == 0.0) {
    return {{}, MORV_SINGULAR_ERR};  // collinear or repeated points: no circle
  }
  // This is the circumcentre relative to c; for p1 (1,0,0), p2 (0,1,0) and p3 (-1,0,0) it gives a
  // = (2,0,0), b = (1,1,0), n2 = 4, and the centre (0,0,0).
  const Eigen::Vector3d centre = c + (a.squaredNorm() * b - b.squaredNorm() * a).cross(normal) / (2.0 * n2);
  const Vec* const points[] = {&p1, &p2, &p3};
  // The chosen point is reflected through the centre; in the example, mode 0 gives (-1,0,0).
  const Eigen::Vector3d opposite = 2.0 * centre - position(*points[mode]);
  Vec result = p3;
  result[0] = opposite.x();
  result[1] = opposite.y();
  result[2] = opposite.z();
  return {result, 0};
}

}  // namespace morv_standin
