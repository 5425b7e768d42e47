// Helpers of the pose mathematics tests.
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "pose_math.h"

namespace legacy_test {

using morv_robot_namespace::Ori;
using morv_robot_namespace::Rpy;
using quor::legacy::PoseList;

constexpr double kPi = 3.141592653589793;

/// Rz(rz) * Ry(ry) * Rx(rx), built independently of the code under test.
inline Eigen::Matrix3d rotationOf(double rx, double ry, double rz) {
  // The rightmost factor acts first, so a vector is turned by rx about X, then ry about Y, then rz
  // about Z, all about fixed axes.
  return (Eigen::AngleAxisd(rz, Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(ry, Eigen::Vector3d::UnitY()) *
          Eigen::AngleAxisd(rx, Eigen::Vector3d::UnitX()))
      .toRotationMatrix();
}

// Eigen's constructor takes w first, while coeffs() lists x y z w; naming the fields keeps the two
// orders from being mixed.
inline Eigen::Quaterniond eigenOf(const Ori& q) { return Eigen::Quaterniond(q.w, q.x, q.y, q.z); }

/// Quaternions q and -q are the same rotation.
inline ::testing::AssertionResult sameRotation(const Eigen::Quaterniond& a, const Eigen::Quaterniond& b,
                                               double tolerance) {
  // Taking the smaller of |a−b| and |a+b| lets q and −q match: for a=(0,0,0,1) and b=(0,0,0,−1)
  // the first norm is 2 and the second 0.
  const double distance = std::min((a.coeffs() - b.coeffs()).norm(), (a.coeffs() + b.coeffs()).norm());
  if (distance <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "quaternions (" << a.coeffs().transpose() << ") and ("
                                       << b.coeffs().transpose() << ") [x y z w] differ by " << distance;
}

inline ::testing::AssertionResult nearValues(const std::vector<double>& actual, const std::vector<double>& expected,
                                             double tolerance) {
  // A size mismatch is reported before any element is read, so the loop never indexes past the
  // shorter vector.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << " instead of " << expected.size();
  }
  for (size_t i = 0; i < actual.size(); ++i) {
    // Written as !(difference <= tolerance) so that a NaN on either side fails instead of passing.
    if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure() << "value " << i << " is " << actual[i] << " instead of " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

/// Rotation block of a pose list's transform.
inline Eigen::Matrix3d rotationOfPose(const PoseList& pose) {
  return quor::legacy::poseToMatrix(pose).topLeftCorner<3, 3>();
}

}  // namespace legacy_test
