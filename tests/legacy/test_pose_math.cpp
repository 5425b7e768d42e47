// Orientation conversions and pose-list algebra.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "float_overflow.h"
#include "legacy/pose_test_util.h"

using namespace legacy_test;
namespace pm = quor::legacy;

namespace {

const double kC = std::cos(kPi / 4);  // cos and sin of 45 degrees

// One rotation given both as roll, pitch and yaw in radians and as a quaternion in w, x, y, z
// order.
struct AnglesCase {
  const char* name;
  Rpy angles;
  Ori quaternion;
};

// Known rotations: identity, 90 degrees about each axis, and a composition.
const AnglesCase kKnownRotations[] = {
    {"identity", {0, 0, 0}, {1, 0, 0, 0}},
    {"x 90", {kPi / 2, 0, 0}, {kC, kC, 0, 0}},
    {"y 90", {0, kPi / 2, 0}, {kC, 0, kC, 0}},
    {"z 90", {0, 0, kPi / 2}, {kC, 0, 0, kC}},
    {"x -90", {-kPi / 2, 0, 0}, {kC, -kC, 0, 0}},
    {"z 90 after x 90", {kPi / 2, 0, kPi / 2}, {0.5, 0.5, 0.5, 0.5}},
};

// The composed case fixes the convention: qz(90) * qx(90) = (c, 0, 0, c) * (c, c, 0, 0) = (0.5,
// 0.5, 0.5, 0.5) with c² = 0.5, so yaw is applied after roll about fixed axes.
TEST(LegacyPoseMath, RpyToQuaternionOfKnownRotations) {
  for (const AnglesCase& c : kKnownRotations) {
    SCOPED_TRACE(c.name);
    Ori q{};
    EXPECT_EQ(pm::RPYToQuaternion(c.angles, q), 0);
    EXPECT_NEAR(q.w, c.quaternion.w, 1e-15);
    EXPECT_NEAR(q.x, c.quaternion.x, 1e-15);
    EXPECT_NEAR(q.y, c.quaternion.y, 1e-15);
    EXPECT_NEAR(q.z, c.quaternion.z, 1e-15);
  }
}

TEST(LegacyPoseMath, QuaternionToRpyOfKnownRotations) {
  for (const AnglesCase& c : kKnownRotations) {
    SCOPED_TRACE(c.name);
    // The outputs start at 9 so that an angle the call never writes would fail; the looser 1e-6
    // tolerance allows for the single-precision rounding tested further down.
    Rpy angles{9, 9, 9};
    EXPECT_EQ(pm::quaternionToRPY(c.quaternion, angles), 0);
    EXPECT_NEAR(angles.rx, c.angles.rx, 1e-6);
    EXPECT_NEAR(angles.ry, c.angles.ry, 1e-6);
    EXPECT_NEAR(angles.rz, c.angles.rz, 1e-6);
  }
}

TEST(LegacyPoseMath, QuaternionToRpyAtPitchNinetyDegrees) {
  // a and b exactly 0: the separate branch, yaw 0 and roll carrying the rest.
  Rpy angles{};
  // (0.5, 0.5, 0.5, -0.5) sits exactly at pitch +90 degrees; roll takes the whole combined angle
  // π/2 with yaw 0, and the matrix check shows that this split still rebuilds the input.
  pm::quaternionToRPY(Ori{0.5, 0.5, 0.5, -0.5}, angles);
  EXPECT_NEAR(angles.rx, kPi / 2, 1e-6);
  EXPECT_NEAR(angles.ry, kPi / 2, 1e-6);
  EXPECT_NEAR(angles.rz, 0.0, 1e-6);
  const Eigen::Matrix3d back = rotationOf(angles.rx, angles.ry, angles.rz);
  EXPECT_TRUE(back.isApprox(eigenOf({0.5, 0.5, 0.5, -0.5}).toRotationMatrix(), 1e-6));
}

// At and near +-90 degrees of pitch roll and yaw are (nearly) one angle:
// however the angle is split, the angles must give the input rotation back.
TEST(LegacyPoseMath, QuaternionToRpyKeepsTheRotationNearPitchNinetyDegrees) {
  // Two pitches, 13 offsets up to 1e-6 rad and 50 random roll and yaw pairs give 1300 cases; the
  // fixed seed makes them repeat from run to run.
  const double offsets[] = {0.0, 1e-12, -1e-12, 1e-10, -1e-10, 1e-9, -1e-9, 1e-8, -1e-8, 1e-7, -1e-7, 1e-6, -1e-6};
  std::mt19937 random(28);
  std::uniform_real_distribution<double> angle(-kPi, kPi);
  for (const double pitch : {kPi / 2, -kPi / 2}) {
    for (const double offset : offsets) {
      for (int i = 0; i < 50; ++i) {
        const double roll = angle(random), yaw = angle(random);
        // Seventeen digits print the inputs of a failing case precisely enough to rerun it.
        SCOPED_TRACE(::testing::Message() << std::setprecision(17) << roll << ", " << pitch + offset << ", " << yaw);
        Ori q{};
        pm::RPYToQuaternion(Rpy{roll, pitch + offset, yaw}, q);
        Rpy back{};
        EXPECT_EQ(pm::quaternionToRPY(q, back), 0);
        // Matrices are compared rather than angles, because near ±90 degrees different roll and
        // yaw splits name the same rotation.
        const Eigen::Matrix3d difference =
            rotationOf(back.rx, back.ry, back.rz) - eigenOf(q).normalized().toRotationMatrix();
        EXPECT_LE(difference.cwiseAbs().maxCoeff(), 1e-6)
            << "angles " << back.rx << ", " << back.ry << ", " << back.rz;
      }
    }
  }
}

// Products beyond the float range become infinities on the way to single
// precision, by a checked narrowing rather than an undefined conversion.
TEST(LegacyPoseMath, QuaternionToRpyOfComponentsBeyondTheFloatRange) {
  // (1e20, 0, 0, 0) is the identity scaled up, with angles 0; (0, 0, 0, -1e20) is a half turn
  // about z, with yaw π. Squares such as 1e40 exceed the float maximum of about 3.4e38.
  const struct {
    Ori quaternion;
    std::vector<double> angles;
  } cases[] = {{{1e20, 0, 0, 0}, {0, 0, 0}}, {{0, 0, 0, -1e20}, {0, 0, kPi}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quaternion.w + c.quaternion.z);
    Rpy angles{9, 9, 9};
    EXPECT_FALSE(morv_test::raisesFloatOverflow([&] { pm::quaternionToRPY(c.quaternion, angles); }));
    EXPECT_TRUE(nearValues({angles.rx, angles.ry, angles.rz}, c.angles, 1e-6));
  }
}

TEST(LegacyPoseMath, QuaternionToRpyIsRoundedThroughSinglePrecisionDegrees) {
  Ori q{};
  pm::RPYToQuaternion(Rpy{0.1, -0.2, 0.3}, q);
  Rpy angles{};
  pm::quaternionToRPY(q, angles);
  // Each angle in degrees must equal its own float rounding to within 1e-12, which holds only if
  // the result went through a float in degree units.
  for (double angle : {angles.rx, angles.ry, angles.rz}) {
    const double degrees = angle / kPi * 180.0;
    EXPECT_NEAR(degrees, static_cast<double>(static_cast<float>(degrees)), 1e-12);
  }
}

TEST(LegacyPoseMath, RoundTripsBetweenAnglesQuaternionsAndMatrices) {
  // Pitches stay within ±1.5, short of ±π/2 ≈ ±1.5708, so all 125 angle triples are unique and
  // come back within 1e-6.
  const double rolls[] = {-2.5, -0.4, 0.0, 1.1, 3.0};
  const double pitches[] = {-1.4, -0.3, 0.0, 0.8, 1.5};
  const double yaws[] = {-3.0, -1.2, 0.0, 0.6, 2.2};
  for (double rx : rolls) {
    for (double ry : pitches) {
      for (double rz : yaws) {
        SCOPED_TRACE(::testing::Message() << rx << ", " << ry << ", " << rz);
        Ori q{};
        pm::RPYToQuaternion(Rpy{rx, ry, rz}, q);
        EXPECT_TRUE(sameRotation(eigenOf(q), Eigen::Quaterniond(rotationOf(rx, ry, rz)), 1e-12));

        Rpy back{};
        pm::quaternionToRPY(q, back);
        EXPECT_NEAR(back.rx, rx, 1e-6);
        EXPECT_NEAR(back.ry, ry, 1e-6);
        EXPECT_NEAR(back.rz, rz, 1e-6);

        const Eigen::Matrix3d r = rotationOfPose({0, 0, 0, rx, ry, rz});
        EXPECT_TRUE(r.isApprox(rotationOf(rx, ry, rz), 1e-12));
        // oriMatrixToQuaternion reads nine doubles row by row, so the column-major Eigen matrix is
        // first copied into a row-major one.
        Eigen::Matrix<double, 3, 3, Eigen::RowMajor> rows = r;
        Ori fromMatrix{};
        pm::oriMatrixToQuaternion(rows.data(), fromMatrix);
        // Candidates for zero components are square roots of rounding noise.
        EXPECT_TRUE(sameRotation(eigenOf(fromMatrix), eigenOf(q), 1e-7));

        // Going from a pose to a 4x4 matrix and back must return the same six values within 1e-9.
        const PoseList pose = pm::matrixToPose(pm::poseToMatrix({1, -2, 3, rx, ry, rz}));
        EXPECT_TRUE(nearValues(pose, {1, -2, 3, rx, ry, rz}, 1e-9));
      }
    }
  }
}

TEST(LegacyPoseMath, MatrixToQuaternionPicksSignsAndBreaksTies) {
  struct Case {
    const char* name;
    double rows[9];
    Ori expected;
  };
  const double h = std::sqrt(0.5);
  // Rows run r00, r01, r02, r10 and so on; in x 90, r12 = -1 and r21 = 1 turn y into z. Half turns
  // expect the positive component, for example (0, 0, 0, 1) for z 180.
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0}},
      {"z 180", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0, 1}},
      {"x 180", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 1, 0, 0}},
      {"y 180", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 1, 0}},
      {"x 90", {1, 0, 0, 0, 0, -1, 0, 1, 0}, {h, h, 0, 0}},
      {"z -90", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {h, 0, 0, -h}},
      // x and y candidates tie: x keeps its sign, y follows r10 + r01.
      {"180 about (1, 1, 0)", {0, 1, 0, 1, 0, 0, 0, 0, -1}, {0, h, h, 0}},
      {"180 about (1, -1, 0)", {0, -1, 0, -1, 0, 0, 0, 0, -1}, {0, h, -h, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ori q{};
    EXPECT_EQ(pm::oriMatrixToQuaternion(c.rows, q), 0);
    EXPECT_NEAR(q.w, c.expected.w, 1e-15);
    EXPECT_NEAR(q.x, c.expected.x, 1e-15);
    EXPECT_NEAR(q.y, c.expected.y, 1e-15);
    EXPECT_NEAR(q.z, c.expected.z, 1e-15);
  }
}

TEST(LegacyPoseMath, MatrixToQuaternionLeavesOutputForNonFiniteMatrix) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double bad[][9] = {{nan, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, inf}};
  // A NaN or infinite entry still returns 0, but w and z keep their starting values.
  for (const auto& rows : bad) {
    Ori q{0.1, 0.2, 0.3, 0.4};
    EXPECT_EQ(pm::oriMatrixToQuaternion(rows, q), 0);
    EXPECT_EQ(q.w, 0.1);
    EXPECT_EQ(q.z, 0.4);
  }
}

TEST(LegacyPoseMath, RpyFromQuaternionClampsPitch) {
  // A slightly long quaternion pushes the pitch sine past 1.
  const Eigen::Vector3d up = pm::rpyFromQuaternion(0.7072, 0, 0.7072, 0);
  EXPECT_EQ(up[1], kPi / 2);
  const Eigen::Vector3d down = pm::rpyFromQuaternion(0.7072, 0, -0.7072, 0);
  EXPECT_EQ(down[1], -kPi / 2);
}

TEST(LegacyPoseMath, MatrixToPoseKeepsRotationsAtPitchNinetyDegrees) {
  // Roll and yaw are not separable there; the pose must still give the
  // same rotation back (a frame with its x axis along base z, for one).
  Eigen::Matrix3d xAlongZ;
  // Rows (0, 1, 0), (0, 0, 1) and (1, 0, 0) put column 0, the frame's x axis, along base z, a
  // pitch of ±90 degrees where roll and yaw merge.
  xAlongZ << 0, 1, 0, 0, 0, 1, 1, 0, 0;
  std::vector<Eigen::Matrix3d> rotations{xAlongZ};
  for (const double pitch : {kPi / 2, -kPi / 2}) {
    for (const double roll : {0.0, 0.4, -2.5}) {
      for (const double yaw : {0.0, 1.1, 3.0}) rotations.push_back(rotationOf(roll, pitch, yaw));
    }
  }
  for (const Eigen::Matrix3d& r : rotations) {
    pm::Transform t = pm::Transform::Identity();
    t.topLeftCorner<3, 3>() = r;
    const pm::Transform back = pm::poseToMatrix(pm::matrixToPose(t));
    EXPECT_TRUE(back.isApprox(t, 1e-12)) << "\n" << r << "\ngave\n" << back;
  }
}

TEST(LegacyPoseMath, MatrixToPoseUsesTheNearestRotation) {
  const Eigen::Matrix3d r = rotationOf(0.3, -0.2, 0.7);
  Eigen::Matrix3d symmetric;
  symmetric << 0.02, 0.01, -0.005, 0.01, -0.01, 0.003, -0.005, 0.003, 0.015;
  // R * (I + S) with S symmetric and small: its nearest rotation is R.
  pm::Transform skewed = pm::Transform::Identity();
  // I + S is symmetric and positive definite for small S, so R is the orthogonal factor in the
  // polar decomposition of R(I + S); matrixToPose must return R's angles and leave the translation
  // unchanged.
  skewed.topLeftCorner<3, 3>() = r * (Eigen::Matrix3d::Identity() + symmetric);
  skewed.topRightCorner<3, 1>() = Eigen::Vector3d(0.5, 0.25, -1);
  EXPECT_TRUE(nearValues(pm::matrixToPose(skewed), {0.5, 0.25, -1, 0.3, -0.2, 0.7}, 1e-9));
}

TEST(LegacyPoseMath, ComposeInvertAndDifference) {
  const PoseList a = {0.4, -0.1, 0.9, 0.3, -0.6, 1.9};
  const PoseList b = {-0.2, 0.5, 0.1, -1.0, 0.2, 0.4};

  // composePoses must match the product of the two matrices, in that order.
  const pm::Transform product = pm::poseToMatrix(a) * pm::poseToMatrix(b);
  EXPECT_TRUE(pm::poseToMatrix(pm::composePoses(a, b)).isApprox(product, 1e-12));
  EXPECT_TRUE(nearValues(pm::composePoses(a, pm::invertPose(a)), PoseList(6, 0.0), 1e-12));
  EXPECT_TRUE(nearValues(pm::composePoses(pm::invertPose(a), a), PoseList(6, 0.0), 1e-12));
  EXPECT_TRUE(nearValues(pm::invertPose(PoseList(6, 0.0)), PoseList(6, 0.0), 0.0));

  // Difference: translation in base axes, rotation qa * qb^-1.
  const PoseList difference = pm::poseDifference(a, b);
  // Translation is a - b component by component: 0.4 - (-0.2) = 0.6, -0.1 - 0.5 = -0.6, 0.9 - 0.1
  // = 0.8.
  EXPECT_TRUE(nearValues({difference[0], difference[1], difference[2]}, {0.6, -0.6, 0.8}, 1e-15));
  EXPECT_TRUE(rotationOfPose(difference).isApprox(rotationOf(0.3, -0.6, 1.9) * rotationOf(-1.0, 0.2, 0.4).transpose(),
                                                  1e-12));
  // Two pure yaws differ by a pure yaw: 0.5 - 0.2 = 0.3.
  EXPECT_TRUE(nearValues(pm::poseDifference({0, 0, 0, 0, 0, 0.5}, {0, 0, 0, 0, 0, 0.2}), {0, 0, 0, 0, 0, 0.3}, 1e-12));
}

// Any list that is not exactly six long, on either side, yields six zeros rather than a partial
// pose.
TEST(LegacyPoseMath, ListsOfTheWrongSizeGiveSixZeros) {
  const PoseList zeros(6, 0.0);
  const PoseList good = {1, 2, 3, 0.1, 0.2, 0.3};
  const PoseList shortList = {1, 2, 3, 0.1, 0.2};
  const PoseList longList = {1, 2, 3, 0.1, 0.2, 0.3, 0.4};
  EXPECT_EQ(pm::composePoses(good, shortList), zeros);
  EXPECT_EQ(pm::composePoses(longList, good), zeros);
  EXPECT_EQ(pm::invertPose(shortList), zeros);
  EXPECT_EQ(pm::invertPose({}), zeros);
  EXPECT_EQ(pm::poseDifference(good, longList), zeros);
  EXPECT_EQ(pm::poseDifference({}, good), zeros);
}

TEST(LegacyPoseMath, NonFinitePosesStayContained) {
  // NaN must come back as NaN values, not as a hang or a crash.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PoseList bad = {0, 0, 0, nan, 0, 0};
  EXPECT_EQ(pm::composePoses(bad, {1, 2, 3, 0, 0, 0}).size(), 6u);
  EXPECT_EQ(pm::invertPose(bad).size(), 6u);
  Rpy angles{};
  EXPECT_EQ(pm::quaternionToRPY(Ori{nan, 0, 0, 0}, angles), 0);
}

}  // namespace
