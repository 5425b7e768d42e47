// Kinematics of the stand-in's arm: six revolute joints in standard
// Denavit-Hartenberg form, the nominal set that RobotConfig reports for the
// stand-in (RobotModel::dhParameters: a shoulder offset, two long links and
// three wrist joints, reach about 0.9 m). Joint i turns about z of frame
// i-1; A_i = Rz(theta_i + q_i) Tz(d_i) Tx(a_i) Rx(alpha_i).
//
// Inverse: the closed form of this geometry (three parallel middle axes)
// gives up to eight branches, each polished and checked by a numeric
// iteration (damped least squares on the position and rotation-vector
// error). The inverse near qnear is the branch nearest to qnear, each
// angle within pi of qnear's; the forward result of some joints, with any
// seed, therefore comes back to those joints or an equivalent branch, and
// with those joints as seed exactly to them.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include <Eigen/Geometry>

namespace morv_standin {

struct DhArm {
  std::array<double, 6> a{};
  std::array<double, 6> d{};
  std::array<double, 6> alpha{};
  std::array<double, 6> theta{};
};

/// The arm of a named set "a", "d" (metres), "alpha", "theta" (radians),
/// six values each, joint 1 first; throws std::invalid_argument otherwise.
DhArm dhArm(const std::unordered_map<std::string, std::vector<double>>& set);

/// Flange frame in the base frame for six joint angles (throws
/// std::invalid_argument for another count).
Eigen::Isometry3d flangeFrame(const DhArm& arm, const std::vector<double>& q);

/// Joint angles that put the flange at `target`, starting from `seed`;
/// false when the iteration does not converge. Each angle of the result is
/// within pi of the seed's.
bool inverseFrom(const DhArm& arm, const Eigen::Isometry3d& target, const std::vector<double>& seed,
                 std::vector<double>& solution);

/// Every solution (up to eight, without duplicates), angles in (-pi, pi].
/// Needs the arm's three-parallel-axes geometry (a4 = a5 = a6 = 0, ...).
std::vector<std::vector<double>> inverseAll(const DhArm& arm, const Eigen::Isometry3d& target);

/// The solution nearest to qnear (each angle within pi of qnear's); falls
/// back to the numeric iteration from qnear. False when there is none.
bool inverseNearest(const DhArm& arm, const Eigen::Isometry3d& target, const std::vector<double>& qnear,
                    std::vector<double>& solution);

}  // namespace morv_standin
