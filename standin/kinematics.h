// Kinematics of the stand-in's arm: six revolute joints in standard
// Denavit-Hartenberg form, the nominal set RobotConfig reports for the
// stand-in (a shoulder offset, two long links and a spherical-ish wrist,
// reach about 0.9 m; it describes no particular product). Joint i turns
// about z of frame i-1; A_i = Rz(theta_i + q_i) Tz(d_i) Tx(a_i) Rx(alpha_i).
//
// The inverse is numeric: damped least squares from a seed, on the full
// pose error (position and rotation vector). From the seed qnear it finds
// the solution that the iteration reaches, normally the nearest one; the
// stand-in's own forward result, used as a target with its joints (or
// nearby ones) as the seed, comes back to those joints. "All solutions"
// are those reached from eight seeds spread over the shoulder, elbow and
// wrist configurations, without duplicates; for a reachable pose of the
// arm's workspace these are usually all eight, but the list is not
// guaranteed complete.
#pragma once

#include <array>
#include <vector>

#include <Eigen/Geometry>

namespace morv_standin {

struct DhArm {
  std::array<double, 6> a{};
  std::array<double, 6> d{};
  std::array<double, 6> alpha{};
  std::array<double, 6> theta{};
};

/// The stand-in's arm ("a", "d" in metres; "alpha", "theta" in radians).
DhArm standinArm();

/// Flange frame in the base frame for six joint angles (throws
/// std::invalid_argument for another count).
Eigen::Isometry3d flangeFrame(const DhArm& arm, const std::vector<double>& q);

/// Joint angles that put the flange at `target`, starting from `seed`;
/// false when the iteration does not converge. Each angle of the result is
/// within pi of the seed's.
bool inverseFrom(const DhArm& arm, const Eigen::Isometry3d& target, const std::vector<double>& seed,
                 std::vector<double>& solution);

/// The distinct solutions found from the spread seeds, angles in (-pi, pi].
std::vector<std::vector<double>> inverseAll(const DhArm& arm, const Eigen::Isometry3d& target);

}  // namespace morv_standin
