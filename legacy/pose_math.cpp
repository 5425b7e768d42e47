// Orientation conversions and pose-list algebra of the legacy layer.
#include "pose_math.h"

#include <cmath>

#include "narrow.h"

namespace quor {
namespace legacy {
namespace {

constexpr double kPi = 3.141592653589793;

// The older interface reported angles through degrees in single precision;
// callers compare against those exact values.
double roundThroughDegrees(float angle) {
  const float times180 = angle * 180.0f;
  // volatile: GCC 12's vectoriser drops this narrowing when it merges the
  // three angles' conversions, which would skip the rounding.
  const volatile float degrees = static_cast<float>(static_cast<double>(times180) / kPi);
  return static_cast<double>(degrees) / 180.0 * kPi;
}

// Below this cosine of the pitch, roll and yaw are split as at +-90 degrees.
// The quaternion's products leave a few 1e-16 of rounding in the entries the
// separate angles come from, which errs by that over the cosine (a few 1e-8
// at the bound); the split errs by about the cosine itself below it.
constexpr float kGimbalLockCos = 1e-8f;

bool holdsPose(const PoseList& pose) { return pose.size() == 6; }

PoseList zeroPose() { return PoseList(6, 0.0); }

Eigen::Quaterniond quaternionOfAngles(double rx, double ry, double rz) {
  Eigen::Quaterniond q = Eigen::Quaterniond(Eigen::AngleAxisd(rz, Eigen::Vector3d::UnitZ())) *
                         Eigen::Quaterniond(Eigen::AngleAxisd(ry, Eigen::Vector3d::UnitY())) *
                         Eigen::Quaterniond(Eigen::AngleAxisd(rx, Eigen::Vector3d::UnitX()));
  if (q.squaredNorm() > 0.0) q.normalize();
  return q;
}

Transform transformOf(const Eigen::Matrix3d& rotation, const Eigen::Vector3d& position) {
  Transform t = Transform::Identity();
  t.topLeftCorner<3, 3>() = rotation;
  t.topRightCorner<3, 1>() = position;
  return t;
}

}  // namespace

int RPYToQuaternion(const Rpy& angles, Ori& quaternion) noexcept {
  const double cr = std::cos(angles.rx / 2), sr = std::sin(angles.rx / 2);
  const double cp = std::cos(angles.ry / 2), sp = std::sin(angles.ry / 2);
  const double cy = std::cos(angles.rz / 2), sy = std::sin(angles.rz / 2);
  quaternion.w = cr * cp * cy + sr * sp * sy;
  quaternion.x = sr * cp * cy - cr * sp * sy;
  quaternion.y = cr * sp * cy + sr * cp * sy;
  quaternion.z = cr * cp * sy - sr * sp * cy;
  return 0;
}

int quaternionToRPY(const Ori& quaternion, Rpy& angles) noexcept {
  const double w = quaternion.w, x = quaternion.x, y = quaternion.y, z = quaternion.z;
  const float a = narrowToFloat(2 * (w * w + x * x) - 1);
  const float b = narrowToFloat(2 * (w * z + x * y));
  const float c = narrowToFloat(2 * (w * w + y * y) - 1);
  const float d = narrowToFloat(2 * (x * z - w * y));
  const float e = narrowToFloat(2 * (y * z - w * x));
  const float f = narrowToFloat(2 * (w * w + z * z) - 1);
  const float g = narrowToFloat(2 * (w * x + y * z));

  // a, b (and f, g) are the cosine of the pitch times the cosine and sine of
  // yaw (and roll): near +-90 degrees of pitch they hold mostly the rounding
  // of the quaternion's products, and their atan2 would be noise.
  const float pitchCos = std::sqrt(a * a + b * b);
  const float pitch = std::atan2(-d, pitchCos);
  float roll, yaw;
  if (pitchCos < kGimbalLockCos) {
    // Only roll -+ yaw is defined there: yaw 0 and the roll of the remaining
    // rotation, from the matrix entries that do not vanish with the pitch.
    yaw = 0.0f;
    roll = std::atan2(-e, c);
  } else {
    yaw = std::atan2(b, a);
    roll = std::atan2(g, f);
  }
  angles.rx = roundThroughDegrees(roll);
  angles.ry = roundThroughDegrees(pitch);
  angles.rz = roundThroughDegrees(yaw);
  return 0;
}

int oriMatrixToQuaternion(const double matrix[9], Ori& quaternion) noexcept {
  for (int i = 0; i < 9; ++i) {
    if (!std::isfinite(matrix[i])) return 0;
  }
  const double r00 = matrix[0], r01 = matrix[1], r02 = matrix[2];
  const double r10 = matrix[3], r11 = matrix[4], r12 = matrix[5];
  const double r20 = matrix[6], r21 = matrix[7], r22 = matrix[8];
  auto root = [](double v) { return std::sqrt(v > 0.0 ? v : 0.0); };
  auto sign = [](double v) { return v >= 0.0 ? 1.0 : -1.0; };

  double q[4] = {root((1 + r00 + r11 + r22) / 4), root((1 + r00 - r11 - r22) / 4),
                 root((1 - r00 + r11 - r22) / 4), root((1 - r00 - r11 + r22) / 4)};
  int largest = 0;
  for (int i = 1; i < 4; ++i) {
    if (q[i] > q[largest]) largest = i;
  }
  switch (largest) {
    case 0:
      q[1] *= sign(r21 - r12);
      q[2] *= sign(r02 - r20);
      q[3] *= sign(r10 - r01);
      break;
    case 1:
      q[0] *= sign(r21 - r12);
      q[2] *= sign(r10 + r01);
      q[3] *= sign(r20 + r02);
      break;
    case 2:
      q[0] *= sign(r02 - r20);
      q[1] *= sign(r10 + r01);
      q[3] *= sign(r21 + r12);
      break;
    default:
      q[0] *= sign(r10 - r01);
      q[1] *= sign(r20 + r02);
      q[2] *= sign(r21 + r12);
      break;
  }
  // The largest of four candidates whose squares sum to at least 1/4 is
  // never 0, so the norm is positive.
  const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  quaternion.w = q[0] / norm;
  quaternion.x = q[1] / norm;
  quaternion.y = q[2] / norm;
  quaternion.z = q[3] / norm;
  return 0;
}

Eigen::Vector3d rpyFromQuaternion(double w, double x, double y, double z) noexcept {
  const double s = 2 * (w * y - x * z);
  const double yawCos = 1 - 2 * (y * y + z * z);
  const double yawSin = 2 * (w * z + x * y);
  const double pitchCos = std::hypot(yawCos, yawSin);
  if (pitchCos < 1e-9) {
    // Pitch at +-90 degrees: only roll -+ yaw is defined, and the atan2 of
    // roll and yaw below would read rounding noise. Yaw 0 and the roll of
    // the remaining rotation, from the matrix row that does not depend on
    // the pitch.
    return {std::atan2(-2 * (y * z - w * x), 1 - 2 * (x * x + z * z)), std::copysign(kPi / 2, s), 0.0};
  }
  // atan2, not asin: asin loses half the digits near +-90 degrees.
  const double pitch = std::fabs(s) >= 1 ? std::copysign(kPi / 2, s) : std::atan2(s, pitchCos);
  const double roll = std::atan2(2 * (w * x + y * z), 1 - 2 * (x * x + y * y));
  return {roll, pitch, std::atan2(yawSin, yawCos)};
}

Transform poseToMatrix(const PoseList& pose) {
  if (!holdsPose(pose)) return Transform::Identity();
  const Eigen::Quaterniond q = quaternionOfAngles(pose[3], pose[4], pose[5]);
  return transformOf(q.toRotationMatrix(), Eigen::Vector3d(pose[0], pose[1], pose[2]));
}

PoseList matrixToPose(const Transform& transform) {
  const Eigen::Affine3d affine(transform);
  const Eigen::Quaterniond q(affine.rotation());
  const Eigen::Vector3d angles = rpyFromQuaternion(q.w(), q.x(), q.y(), q.z());
  return {transform(0, 3), transform(1, 3), transform(2, 3), angles[0], angles[1], angles[2]};
}

PoseList composePoses(const PoseList& a, const PoseList& b) {
  if (!holdsPose(a) || !holdsPose(b)) return zeroPose();
  return matrixToPose(poseToMatrix(a) * poseToMatrix(b));
}

PoseList invertPose(const PoseList& a) {
  if (!holdsPose(a)) return zeroPose();
  const Eigen::Affine3d affine(poseToMatrix(a));
  return matrixToPose(affine.inverse(Eigen::Affine).matrix());
}

PoseList poseDifference(const PoseList& a, const PoseList& b) {
  if (!holdsPose(a) || !holdsPose(b)) return zeroPose();
  const Eigen::Quaterniond qa = quaternionOfAngles(a[3], a[4], a[5]);
  const Eigen::Quaterniond qb = quaternionOfAngles(b[3], b[4], b[5]);
  const double normB = qb.squaredNorm();
  const Eigen::Quaterniond qbInverse =
      normB > 0.0 ? Eigen::Quaterniond(qb.conjugate().coeffs() / normB)
                  : Eigen::Quaterniond(0.0, 0.0, 0.0, 0.0);
  const Eigen::Vector3d translation(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  return matrixToPose(transformOf((qa * qbInverse).toRotationMatrix(), translation));
}

}  // namespace legacy
}  // namespace quor
