#include "kinematics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <Eigen/Dense>

namespace morv_standin {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxIterations = 300;
constexpr double kTolerance = 1e-11;  // squared norm of the pose error
constexpr double kDamping = 1e-4;     // squared damping of the least squares

Eigen::Isometry3d link(const DhArm& arm, int i, double q) {
  Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
  t.rotate(Eigen::AngleAxisd(arm.theta[i] + q, Eigen::Vector3d::UnitZ()));
  t.translate(Eigen::Vector3d(arm.a[i], 0.0, arm.d[i]));
  t.rotate(Eigen::AngleAxisd(arm.alpha[i], Eigen::Vector3d::UnitX()));
  return t;
}

double wrap(double angle) {
  double w = std::remainder(angle, 2.0 * kPi);
  if (w <= -kPi) w += 2.0 * kPi;
  return w;
}

/// Position error and rotation vector that take `current` to `target`.
Eigen::Matrix<double, 6, 1> poseError(const Eigen::Isometry3d& current, const Eigen::Isometry3d& target) {
  Eigen::Matrix<double, 6, 1> e;
  e.head<3>() = target.translation() - current.translation();
  const Eigen::AngleAxisd turn(target.linear() * current.linear().transpose());
  e.tail<3>() = turn.axis() * turn.angle();
  return e;
}

/// Geometric Jacobian of the flange (base axes).
Eigen::Matrix<double, 6, 6> jacobian(const DhArm& arm, const std::vector<double>& q) {
  std::array<Eigen::Isometry3d, 7> frames;
  frames[0] = Eigen::Isometry3d::Identity();
  for (int i = 0; i < 6; ++i) frames[i + 1] = frames[i] * link(arm, i, q[i]);
  Eigen::Matrix<double, 6, 6> j;
  const Eigen::Vector3d tip = frames[6].translation();
  for (int i = 0; i < 6; ++i) {
    const Eigen::Vector3d z = frames[i].linear().col(2);
    j.block<3, 1>(0, i) = z.cross(tip - frames[i].translation());
    j.block<3, 1>(3, i) = z;
  }
  return j;
}
}  // namespace

DhArm standinArm() {
  const double half_pi = kPi / 2.0;
  DhArm arm;
  arm.a = {0.0, -0.42, -0.38, 0.0, 0.0, 0.0};
  arm.d = {0.155, 0.0, 0.0, 0.13, 0.11, 0.095};
  arm.alpha = {half_pi, 0.0, 0.0, half_pi, -half_pi, 0.0};
  arm.theta = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  return arm;
}

Eigen::Isometry3d flangeFrame(const DhArm& arm, const std::vector<double>& q) {
  if (q.size() != 6) throw std::invalid_argument("the arm has six joints");
  Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
  for (int i = 0; i < 6; ++i) t = t * link(arm, i, q[static_cast<std::size_t>(i)]);
  return t;
}

bool inverseFrom(const DhArm& arm, const Eigen::Isometry3d& target, const std::vector<double>& seed,
                 std::vector<double>& solution) {
  if (seed.size() != 6) throw std::invalid_argument("the arm has six joints");
  std::vector<double> q = seed;
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    const Eigen::Matrix<double, 6, 1> e = poseError(flangeFrame(arm, q), target);
    if (e.squaredNorm() < kTolerance) {
      for (std::size_t i = 0; i < 6; ++i) q[i] = seed[i] + wrap(q[i] - seed[i]);
      solution = q;
      return true;
    }
    const Eigen::Matrix<double, 6, 6> j = jacobian(arm, q);
    const Eigen::Matrix<double, 6, 6> jjt = j * j.transpose() + kDamping * Eigen::Matrix<double, 6, 6>::Identity();
    const Eigen::Matrix<double, 6, 1> step = j.transpose() * jjt.ldlt().solve(e);
    for (std::size_t i = 0; i < 6; ++i) q[i] += step(static_cast<Eigen::Index>(i));
    if (!std::isfinite(q[0] + q[1] + q[2] + q[3] + q[4] + q[5])) return false;
  }
  return false;
}

std::vector<std::vector<double>> inverseAll(const DhArm& arm, const Eigen::Isometry3d& target) {
  std::vector<std::vector<double>> found;
  for (const double shoulder : {0.0, kPi}) {
    for (const double elbow : {1.2, -1.2}) {
      for (const double wrist : {1.2, -1.2}) {
        std::vector<double> solution;
        if (!inverseFrom(arm, target, {shoulder, -1.0, elbow, -1.0, wrist, 0.0}, solution)) continue;
        for (double& angle : solution) angle = wrap(angle);
        bool known = false;
        for (const auto& other : found) {
          double gap = 0.0;
          for (std::size_t i = 0; i < 6; ++i) gap = std::max(gap, std::abs(wrap(other[i] - solution[i])));
          known = known || gap < 1e-6;
        }
        if (!known) found.push_back(solution);
      }
    }
  }
  return found;
}

}  // namespace morv_standin
