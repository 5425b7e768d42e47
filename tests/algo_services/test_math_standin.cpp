// The stand-in's pose mathematics through the client, against poses worked
// out by hand (pose = x, y, z, roll, pitch, yaw; R = Rz * Ry * Rx).
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <Eigen/Geometry>

#include "algo_fixture.h"

namespace {

using quor::common_interface::Math;
using quor::common_interface::MorvException;
using Vec = std::vector<double>;

// acos(0.0) is pi/2, a quarter turn; sqrt(0.5) is both cos and sin of pi/4, the two nonzero
// quaternion components of a quarter turn about one axis.
const double kHalfPi = std::acos(0.0);
const double kRoot2 = std::sqrt(0.5);

// Sizes are asserted first, so the loop stays inside both vectors; a failed ASSERT_EQ returns only
// from this helper, and the calling test goes on with its next check.
void expectNear(const Vec& got, const Vec& want, double tolerance = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

class MathStandin : public AlgoServices {
 protected:
  Math& math() { return *client_.getMath(); }
};

TEST_F(MathStandin, KnownPoses) {
  // A frame 1 m along x, turned 90 degrees about z: its own x axis is the base's y.
  const Vec frame{1.0, 0.0, 0.0, 0.0, 0.0, kHalfPi};
  // 1 m along the frame's x is 1 m along the base's y: (1,0,0) + (0,1,0) = (1,1,0), and the
  // frame's yaw is kept.
  expectNear(math().poseTrans(frame, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}), {1.0, 1.0, 0.0, 0.0, 0.0, kHalfPi});
  expectNear(math().poseTransInv(frame, {1.0, 1.0, 0.0, 0.0, 0.0, kHalfPi}), {1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  // The inverse turns by -pi/2, and its position is -R^T p, where R^T takes (1,0,0) to (0,-1,0);
  // negated, that is (0,1,0).
  expectNear(math().poseInverse(frame), {0.0, 1.0, 0.0, 0.0, 0.0, -kHalfPi});
  // With roll and pitch zero, both yaws are about the same axis, so they add: 0.5 + 0.25 = 0.75.
  expectNear(math().poseAdd({0.1, 0.2, 0.3, 0.0, 0.0, 0.5}, {1.0, 1.0, 1.0, 0.0, 0.0, 0.25}),
             {1.1, 1.2, 1.3, 0.0, 0.0, 0.75});
  expectNear(math().poseSub({1.1, 1.2, 1.3, 0.0, 0.0, 0.75}, {1.0, 1.0, 1.0, 0.0, 0.0, 0.25}),
             {0.1, 0.2, 0.3, 0.0, 0.0, 0.5});
  // Halfway, the positions average to (1,0,2) and the yaw to 0.5.
  expectNear(math().interpolatePose({0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {2.0, 0.0, 4.0, 0.0, 0.0, 1.0}, 0.5),
             {1.0, 0.0, 2.0, 0.0, 0.0, 0.5});
  // Quaternions are ordered w, x, y, z: a quarter turn about z gives (cos pi/4, 0, 0, sin pi/4).
  expectNear(math().rpyToQuaternion({0.0, 0.0, kHalfPi}), {kRoot2, 0.0, 0.0, kRoot2});
  expectNear(math().rpyToQuaternion({kHalfPi, 0.0, 0.0}), {kRoot2, kRoot2, 0.0, 0.0});
  // At pitch pi/2, roll and yaw cannot be told apart; both are expected as 0.
  expectNear(math().quaternionToRpy({kRoot2, 0.0, kRoot2, 0.0}), {0.0, kHalfPi, 0.0});
  expectNear(math().quaternionToRpy({2.0, 0.0, 0.0, 0.0}), {0.0, 0.0, 0.0});  // normalised first
  // Only positions count: the 3-4-5 triangle gives 5, and the roll difference of 1 is ignored.
  EXPECT_NEAR(math().poseDistance({0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {3.0, 4.0, 0.0, 1.0, 0.0, 0.0}), 5.0, 1e-12);
  // Only orientation counts: rolls of 0.3 and 1.0 differ by 0.7, and the 5 m shift is ignored.
  EXPECT_NEAR(math().poseAngleDistance({0.0, 0.0, 0.0, 0.3, 0.0, 0.0}, {5.0, 0.0, 0.0, 1.0, 0.0, 0.0}), 0.7, 1e-12);
  // Differences of 0.001 in x and in yaw pass a tolerance of 0.002; the next pose's 0.003 fails.
  EXPECT_TRUE(math().poseEqual({0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {0.001, 0.0, 0.0, 0.0, 0.0, 0.001}, 0.002));
  EXPECT_FALSE(math().poseEqual({0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {0.003, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.002));
  // Shift along the frame's own x (type 0) or the base's x (type 1).
  expectNear(math().transferRefFrame(frame, {0.5, 0.0, 0.0}, 0), {1.0, 0.5, 0.0, 0.0, 0.0, kHalfPi});
  // Along the base's x the shift gives 1 + 0.5 = 1.5; both types keep the frame's orientation.
  expectNear(math().transferRefFrame(frame, {0.5, 0.0, 0.0}, 1), {1.5, 0.0, 0.0, 0.0, 0.0, kHalfPi});
  expectNear(math().poseRotation({0.1, 0.2, 0.3, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.5}), {0.1, 0.2, 0.3, 0.0, 0.0, 0.5});
}

TEST_F(MathStandin, CompositionRoundTrips) {
  const Vec a{0.3, -0.2, 0.5, 0.4, -0.3, 2.0};
  const Vec b{-0.1, 0.25, 0.05, -1.2, 0.7, -0.4};
  // These orientations have all three angles nonzero, so the identities test full rotation
  // composition, not just yaws that add.
  expectNear(math().poseTransInv(a, math().poseTrans(a, b)), b);
  expectNear(math().poseTrans(a, math().poseInverse(a)), Vec(6, 0.0));
  expectNear(math().poseAdd(math().poseSub(a, b), b), a);
  // Pitch -0.3 is far from ±pi/2, so all three angles come back unchanged.
  expectNear(math().quaternionToRpy(math().rpyToQuaternion({0.4, -0.3, 2.0})), {0.4, -0.3, 2.0});
  expectNear(math().interpolatePose(a, b, 0.0), a);
  expectNear(math().interpolatePose(a, b, 1.0), b);
}

TEST_F(MathStandin, ToolOffsetFromPosesAroundOnePoint) {
  // Flange poses whose tool tip (offset t) touches the fixed point p: flange = p - R t.
  const Eigen::Vector3d t(0.01, -0.02, 0.15);
  const Eigen::Vector3d p(0.5, 0.1, 0.2);
  std::vector<Vec> poses;
  for (const Vec& rpy : {Vec{3.1, 0.0, 0.0}, Vec{2.6, 0.4, 0.3}, Vec{3.0, -0.5, 1.2}, Vec{-2.7, 0.2, -0.8}}) {
    const Eigen::Matrix3d r = (Eigen::AngleAxisd(rpy[2], Eigen::Vector3d::UnitZ()) *
                               Eigen::AngleAxisd(rpy[1], Eigen::Vector3d::UnitY()) *
                               Eigen::AngleAxisd(rpy[0], Eigen::Vector3d::UnitX()))
                                  .toRotationMatrix();
    // The rotation is built as Rz*Ry*Rx, as the header states, so that flange + R t = p for every
    // pose, and one offset t fits them all.
    const Eigen::Vector3d flange = p - r * t;
    poses.push_back({flange.x(), flange.y(), flange.z(), rpy[0], rpy[1], rpy[2]});
  }
  const auto [offset, code] = math().tcpOffsetIdentify(poses);
  EXPECT_EQ(code, 0);
  // The identified offset is t itself, with a zero orientation.
  expectNear(offset, {0.01, -0.02, 0.15, 0.0, 0.0, 0.0}, 1e-9);

  // The legacy calibrations pad their list with empty entries: skipped.
  std::vector<Vec> padded(24);
  std::copy(poses.begin(), poses.end(), padded.begin());
  const auto [padded_offset, padded_code] = math().tcpOffsetIdentify(padded);
  EXPECT_EQ(padded_code, 0);
  expectNear(padded_offset, {0.01, -0.02, 0.15, 0.0, 0.0, 0.0}, 1e-9);
  padded[5] = {0.1, 0.2};  // a short entry is still a dimension error
  EXPECT_EQ(std::get<1>(math().tcpOffsetIdentify(padded)), 16);
  // Empty entries are skipped before the poses are counted: two poses remain, which gives 5, as a
  // single pose does below.
  EXPECT_EQ(std::get<1>(math().tcpOffsetIdentify({poses[0], {}, poses[1], {}})), 5);  // two poses left

  // One orientation only: the offset is not determined.
  const Vec same{0.4, 0.0, 0.3, 3.1, 0.0, 0.0};
  // With identical orientations every R t is the same, so t cannot be solved for, and the code is
  // 17.
  EXPECT_EQ(std::get<1>(math().tcpOffsetIdentify({same, same, same})), 17);
  EXPECT_EQ(std::get<1>(math().tcpOffsetIdentify({same})), 5);
}

TEST_F(MathStandin, FrameAndCircleFromPoints) {
  const auto [frame, code] = math().calibrateCoordinate(
      {{1.0, 1.0, 0.0, 0.0, 0.0, 0.0}, {1.0, 2.0, 0.0, 0.0, 0.0, 0.0}, {0.0, 1.5, 0.0, 0.0, 0.0, 0.0}}, 0);
  EXPECT_EQ(code, 0);
  // The origin is at the first point and x points toward the second, along the base's y, so the
  // yaw is pi/2.
  expectNear(frame, {1.0, 1.0, 0.0, 0.0, 0.0, kHalfPi});  // x along the base's y
  // Collinear points span no plane, so the code is 17, as it is for the repeated point of the
  // circle below.
  EXPECT_EQ(std::get<1>(math().calibrateCoordinate(
                {{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, {2.0, 0.0, 0.0, 0.0, 0.0, 0.0}}, 0)),
            17);

  const Vec p1{1.0, 0.0, 0.5, 0.0, 0.0, 0.0};
  const Vec p2{0.0, 1.0, 0.5, 0.0, 0.0, 0.0};
  const Vec p3{-1.0, 0.0, 0.5, 0.1, 0.2, 0.3};
  // p1, p2 and p3 lie on the unit circle about (0,0,0.5); type 1 gives (0,-1), type 0 gives p3's
  // position, and both take p3's orientation.
  expectNear(std::get<0>(math().calculateCircleFourthPoint(p1, p2, p3, 1)), {0.0, -1.0, 0.5, 0.1, 0.2, 0.3});
  expectNear(std::get<0>(math().calculateCircleFourthPoint(p1, p2, p3, 0)), {-1.0, 0.0, 0.5, 0.1, 0.2, 0.3});
  EXPECT_EQ(std::get<1>(math().calculateCircleFourthPoint(p1, p1, p3, 0)), 17);
}

TEST_F(MathStandin, MalformedListsAreRefusedByTheStandin) {
  const Vec pose(6, 0.0);
  const std::vector<std::function<void()>> calls = {
      [&] { math().poseAdd({1.0, 2.0}, pose); },
      [&] { math().poseInverse({}); },
      [&] { math().rpyToQuaternion({0.0, 0.0}); },
      [&] { math().quaternionToRpy({0.0, 0.0, 0.0, 0.0}); },
      [&] { math().transferRefFrame(pose, {0.0, 0.0, 0.0}, 7); },
      [&] { math().poseDistance(pose, {std::nan(""), 0.0, 0.0, 0.0, 0.0, 0.0}); },  // NaN goes as null
  };
  // -32602 is the JSON-RPC invalid-params code; a call that returns normally is reported by its
  // index.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    try {
      calls[i]();
      ADD_FAILURE() << "call " << i << " did not raise";
    } catch (const MorvException& e) {
      EXPECT_EQ(e.code(), -32602) << "call " << i << ": " << e.what();
    }
  }
}

}  // namespace
