/*
 * Forward and inverse kinematics for a six-joint arm given by DH parameters, using Eigen.
 * flangeFrame chains the link transforms. inverseFrom runs damped least squares from a seed.
 * inverseAll builds closed-form candidates and refines and checks each through inverseFrom,
 * dropping duplicates. inverseNearest picks the candidate closest to a reference configuration and
 * falls back to a numeric solve from that reference. Joint vectors must have six angles in
 * radians, and the functions that check their size throw std::invalid_argument otherwise.
 */
#include "kinematics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <Eigen/Dense>

namespace morv_standin {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxIterations = 200;
constexpr double kConverged = 1e-24;  // squared norm of the pose error: done
constexpr double kAccepted = 1e-18;   // ... still good enough after the last step
constexpr double kDamping = 1e-4;     // squared damping far from the target

// The link rotates by theta+q about z, translates by (a,0,d), then rotates by alpha about x;
// because d lies along z, this equals the usual Rot_z·Trans_z(d)·Trans_x(a)·Rot_x(alpha).
Eigen::Isometry3d link(const DhArm& arm, int i, double q) {
  Eigen::Isometry3d t = Eigen::Isometry3d::Identity();
  t.rotate(Eigen::AngleAxisd(arm.theta[i] + q, Eigen::Vector3d::UnitZ()));
  t.translate(Eigen::Vector3d(arm.a[i], 0.0, arm.d[i]));
  t.rotate(Eigen::AngleAxisd(arm.alpha[i], Eigen::Vector3d::UnitX()));
  return t;
}

double wrap(double angle) {
  // remainder gives a value in [-pi, pi], and the shift makes the range (-pi, pi]: -pi becomes pi,
  // and 3pi/2 becomes -pi/2.
  double w = std::remainder(angle, 2.0 * kPi);
  if (w <= -kPi) w += 2.0 * kPi;
  return w;
}

/// Position error and rotation vector that take `current` to `target`.
Eigen::Matrix<double, 6, 1> poseError(const Eigen::Isometry3d& current, const Eigen::Isometry3d& target) {
  Eigen::Matrix<double, 6, 1> e;
  e.head<3>() = target.translation() - current.translation();
  // This is the rotation from current to target in base axes; for equal orientations its angle is
  // 0, so the rotational error vanishes.
  const Eigen::AngleAxisd turn(target.linear() * current.linear().transpose());
  e.tail<3>() = turn.axis() * turn.angle();
  return e;
}

/// Geometric Jacobian of the flange (base axes).
Eigen::Matrix<double, 6, 6> jacobian(const DhArm& arm, const std::vector<double>& q) {
  std::array<Eigen::Isometry3d, 7> frames;
  frames[0] = Eigen::Isometry3d::Identity();
  // frames[i] is the frame whose z axis is joint i+1's rotation axis.
  for (int i = 0; i < 6; ++i) frames[i + 1] = frames[i] * link(arm, i, q[i]);
  Eigen::Matrix<double, 6, 6> j;
  const Eigen::Vector3d tip = frames[6].translation();
  for (int i = 0; i < 6; ++i) {
    const Eigen::Vector3d z = frames[i].linear().col(2);
    // A revolute column: the linear part is z × (tip − axis origin), and the angular part is z.
    j.block<3, 1>(0, i) = z.cross(tip - frames[i].translation());
    j.block<3, 1>(3, i) = z;
  }
  return j;
}
}  // namespace

DhArm dhArm(const std::unordered_map<std::string, std::vector<double>>& set) {
  DhArm arm;
  const auto fill = [&set](const char* key, std::array<double, 6>& values) {
    const auto it = set.find(key);
    // A missing key or a length other than six throws; extra keys are ignored.
    if (it == set.end() || it->second.size() != 6) throw std::invalid_argument(std::string("DH set needs six ") + key);
    std::copy(it->second.begin(), it->second.end(), values.begin());
  };
  fill("a", arm.a);
  fill("d", arm.d);
  fill("alpha", arm.alpha);
  fill("theta", arm.theta);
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
  double error = 0.0;
  // The bound uses <=, so the error after the 200th step is still measured; there are 200 steps
  // and 201 evaluations.
  for (int iteration = 0; iteration <= kMaxIterations; ++iteration) {
    const Eigen::Matrix<double, 6, 1> e = poseError(flangeFrame(arm, q), target);
    error = e.squaredNorm();
    // A non-finite error (for example from NaN joints) ends the solve as a failure.
    if (!std::isfinite(error)) return false;
    if (error < kConverged || iteration == kMaxIterations) break;
    // Damped far away, plain Gauss-Newton close by (fast final convergence).
    const double damping = std::min(kDamping, error);
    const Eigen::Matrix<double, 6, 6> j = jacobian(arm, q);
    const Eigen::Matrix<double, 6, 6> jjt = j * j.transpose() + damping * Eigen::Matrix<double, 6, 6>::Identity();
    // The damped least-squares step is Jᵀ(JJᵀ + λI)⁻¹e, solved by LDLT rather than by inverting
    // the matrix.
    const Eigen::Matrix<double, 6, 1> step = j.transpose() * jjt.ldlt().solve(e);
    for (std::size_t i = 0; i < 6; ++i) q[i] += step(static_cast<Eigen::Index>(i));
  }
  // The acceptance threshold is looser than convergence, so a result capped by the iteration limit
  // still counts when its squared error is below 1e-18.
  if (error >= kAccepted) return false;
  // Each joint is moved by whole turns to lie within pi of its seed, which gives the same pose: a
  // seed of 0 and q = 7.0 give about 0.717.
  for (std::size_t i = 0; i < 6; ++i) q[i] = seed[i] + wrap(q[i] - seed[i]);
  solution = q;
  return true;
}

// Closed form of this arm's geometry (the three parallel middle axes):
// the wrist point fixes joint 1, the tool axis joint 5, the remaining
// orientation joint 6, and a planar two-link problem joints 2 to 4. Up to
// eight branches; each candidate is polished by the numeric inverse, which
// also checks it.
std::vector<std::vector<double>> inverseAll(const DhArm& arm, const Eigen::Isometry3d& target) {
  const auto acosBranch = [](double c, double& angle) {
    if (std::abs(c) > 1.0 + 1e-9) return false;
    angle = std::acos(std::max(-1.0, std::min(1.0, c)));
    return true;
  };
  const Eigen::Vector3d p6 = target.translation();
  const Eigen::Vector3d z6 = target.linear().col(2);
  // The wrist point lies d6 back along the tool's z axis.
  const Eigen::Vector3d p5 = p6 - arm.d[5] * z6;
  const double r = std::hypot(p5.x(), p5.y());
  std::vector<std::vector<double>> found;
  // asin needs r >= |d4|, and phi is undefined at r = 0; no candidates are returned in either
  // case.
  if (r < std::abs(arm.d[3]) || r == 0.0) return found;
  const double phi = std::atan2(p5.y(), p5.x());
  const double lean = std::asin(arm.d[3] / r);
  // These are the two shoulder branches for joint 1.
  for (const double t1 : {phi + lean, phi + kPi - lean}) {
    const Eigen::Vector3d z1(std::sin(t1), -std::cos(t1), 0.0);
    double t5_magnitude = 0.0;
    // cos t5 = (p6·z1 − d4)/d6; a value beyond ±1 by more than 1e-9 skips this shoulder branch.
    if (!acosBranch((p6.dot(z1) - arm.d[3]) / arm.d[5], t5_magnitude)) continue;
    for (const double t5 : {t5_magnitude, -t5_magnitude}) {
      const Eigen::Vector3d w = target.linear().transpose() * z1;  // z1 in the flange's axes
      const double s5 = std::sin(t5);
      // Near sin t5 = 0, joint 6 is set to 0 and the numeric refinement settles the rest.
      const double t6 = std::abs(s5) < 1e-12 ? 0.0 : std::atan2(-w.y() / s5, w.x() / s5);
      std::vector<double> q{t1 - arm.theta[0], 0.0, 0.0, 0.0, t5 - arm.theta[4], t6 - arm.theta[5]};
      // Removing joints 1, 5 and 6 from the target leaves the planar transform of joints 2 to 4.
      const Eigen::Isometry3d t14 = link(arm, 0, q[0]).inverse() * target * link(arm, 5, q[5]).inverse() *
                                    link(arm, 4, q[4]).inverse();
      const double x = t14.translation().x();
      const double y = t14.translation().y();
      double t3_magnitude = 0.0;
      const double a2 = arm.a[1];
      const double a3 = arm.a[2];
      // By the law of cosines, cos t3 = (x² + y² − a2² − a3²)/(2·a2·a3).
      if (!acosBranch((x * x + y * y - a2 * a2 - a3 * a3) / (2.0 * a2 * a3), t3_magnitude)) continue;
      for (const double t3 : {t3_magnitude, -t3_magnitude}) {
        // t2 is the angle to the wrist point minus the inner angle of the two-link triangle.
        const double t2 = std::atan2(y, x) - std::atan2(a3 * std::sin(t3), a2 + a3 * std::cos(t3));
        const double t234 = std::atan2(t14.linear()(1, 0), t14.linear()(0, 0));
        q[1] = t2 - arm.theta[1];
        q[2] = t3 - arm.theta[2];
        // Joint 4 takes whatever remains of the planar angle sum t234 read from t14.
        q[3] = t234 - t2 - t3 - arm.theta[3];
        for (double& angle : q) angle = wrap(angle);
        std::vector<double> solution;
        // Candidates that the numeric refinement rejects are dropped.
        if (!inverseFrom(arm, target, q, solution)) continue;
        for (double& angle : solution) angle = wrap(angle);
        bool known = false;
        for (const auto& other : found) {
          double gap = 0.0;
          // Two solutions are duplicates when every wrapped joint difference is below 1e-6.
          for (std::size_t i = 0; i < 6; ++i) gap = std::max(gap, std::abs(wrap(other[i] - solution[i])));
          known = known || gap < 1e-6;
        }
        if (!known) found.push_back(solution);
      }
    }
  }
  return found;
}

bool inverseNearest(const DhArm& arm, const Eigen::Isometry3d& target, const std::vector<double>& qnear,
                    std::vector<double>& solution) {
  if (qnear.size() != 6) throw std::invalid_argument("the arm has six joints");
  double best = std::numeric_limits<double>::infinity();
  for (const auto& candidate : inverseAll(arm, target)) {
    double distance = 0.0;
    std::vector<double> q(6);
    for (std::size_t i = 0; i < 6; ++i) {
      // The candidate is moved by whole turns near qnear; the distance is the squared Euclidean
      // distance in joint space.
      q[i] = qnear[i] + wrap(candidate[i] - qnear[i]);
      distance += (q[i] - qnear[i]) * (q[i] - qnear[i]);
    }
    if (distance < best) {
      best = distance;
      solution = q;
    }
  }
  // With no closed-form candidate, best stays infinite and the numeric solve from qnear decides;
  // it leaves solution untouched on failure.
  return std::isfinite(best) || inverseFrom(arm, target, qnear, solution);
}

}  // namespace morv_standin
