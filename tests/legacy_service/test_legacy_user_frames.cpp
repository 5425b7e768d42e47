// Legacy user frames through ServiceInterface: the frame of a record, the
// user-coordinate check and calibration, and conversions between the base
// and a frame. The forward kinematics is steered (point_kinematics.h) so that
// the joint sets name the frame's points.
#include <cmath>
#include <cstring>
#include <vector>

#include "legacy_fixture.h"
#include "point_kinematics.h"
#include "pose_math.h"
#include "request_log.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using Values = std::vector<double>;
constexpr double kHalfPi = 1.5707963267948966;

class LegacyUserFrames : public LegacyLoggedIn {
 protected:
  void SetUp() override {
    LegacyLoggedIn::SetUp();
    usePointKinematics(standin.rpc());
  }

  static rs::ToolInEndDesc tool(double x, double y, double z, rs::Ori q = {1, 0, 0, 0}) {
    return rs::ToolInEndDesc{rs::Pos{x, y, z}, q};
  }
  static rs::Ori yaw(double angle) { return rs::Ori{std::cos(angle / 2), 0, 0, std::sin(angle / 2)}; }

  /// Origin (1, 2, 3), x along base y: the base turned a quarter about z.
  const rs::CoordCalibrateByJointAngleAndTool turned = frameRecord(2, 0, {at(1, 2, 3), at(1, 3, 3), at(0, 2, 3)});
  const rs::CoordCalibrateByJointAngleAndTool onALine = frameRecord(2, 0, {at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)});
};

void expectPos(const rs::Pos& p, double x, double y, double z, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

void expectRotation(const rs::Ori& a, const rs::Ori& b, double tolerance = 1e-6) {
  const double dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  EXPECT_NEAR(std::fabs(dot), 1.0, tolerance) << a.w << " " << a.x << " " << a.y << " " << a.z;
}

TEST_F(LegacyUserFrames, FrameOfARecord) {
  Values frame{7.0};
  const std::size_t before = standin.rpc().requestCount();
  EXPECT_EQ(service.calculate_Feature_Poses(frameRecord(0, 0, {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}), frame),
            rs::ErrParam);
  EXPECT_EQ(frame, Values{7.0});
  EXPECT_EQ(standin.rpc().requestCount(), before);

  ASSERT_EQ(service.calculate_Feature_Poses(frameRecord(2, 0, {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}), frame), 0);
  for (double v : frame) EXPECT_NEAR(v, 0.0, 1e-12);

  // Method 7: y along base x, z along base y (so x along base z).
  ASSERT_EQ(service.calculate_Feature_Poses(frameRecord(2, 7, {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}), frame), 0);
  const Eigen::Matrix3d axes = quor::legacy::poseToMatrix(frame).topLeftCorner<3, 3>();
  EXPECT_TRUE(axes.col(1).isApprox(Eigen::Vector3d::UnitX(), 1e-12)) << axes;
  EXPECT_TRUE(axes.col(2).isApprox(Eigen::Vector3d::UnitY(), 1e-12)) << axes;

  frame = {7.0};
  EXPECT_EQ(service.calculate_Feature_Poses(onALine, frame), rs::ErrCoordCalibration);
  EXPECT_EQ(frame, Values{7.0});
  standin.rpc().setError(robotMethod("RobotAlgorithm.forwardKinematics"), -6, "too slow");
  EXPECT_EQ(service.calculate_Feature_Poses(turned, frame), rs::ErrRequestTimeout);
  EXPECT_TRUE(err.contains("too slow"));
}

TEST_F(LegacyUserFrames, CheckAndCalibrateAUserCoordinate) {
  EXPECT_EQ(service.robotServiceCheckUserCoordinate(turned), 0);
  EXPECT_EQ(service.robotServiceCheckUserCoordinate(onALine), rs::ErrCoordCalibration);
  auto base = turned;
  base.coordType = 0;
  EXPECT_EQ(service.robotServiceCheckUserCoordinate(base), rs::ErrParam);

  double baseOrigin[3] = {9, 9, 9}, baseAxes[9], userOrigin[3] = {9, 9, 9};
  ASSERT_EQ(service.robotServiceUserCoordinateCalibration(turned, baseOrigin, baseAxes, userOrigin), 0);
  EXPECT_NEAR(userOrigin[0], 1, 1e-12);
  EXPECT_NEAR(userOrigin[1], 2, 1e-12);
  EXPECT_NEAR(userOrigin[2], 3, 1e-12);
  // The base seen from the user frame: origin -R^T p, axes R^T (row-major).
  const double origin[3] = {-2, 1, -3};
  const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(baseOrigin[i], origin[i], 1e-12) << i;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(baseAxes[i], axes[i], 1e-12) << i;

  double untouched[3] = {9, 9, 9};
  EXPECT_EQ(service.robotServiceUserCoordinateCalibration(onALine, untouched, baseAxes, untouched),
            rs::ErrCoordCalibration);
  EXPECT_EQ(untouched[0], 9);
  EXPECT_EQ(service.robotServiceUserCoordinateCalibration(turned, nullptr, baseAxes, untouched), rs::ErrParam);
}

TEST_F(LegacyUserFrames, BaseToUserByCoordinateType) {
  const rs::Pos flange{1, 2, 3};
  const rs::Ori flangeOri = yaw(kHalfPi);
  const rs::ToolInEndDesc tip = tool(0.1, 0, 0);
  rs::Pos p{};
  rs::Ori q{};

  // Type 0: the tool in the base frame.
  auto base = turned;
  base.coordType = 0;
  ASSERT_EQ(service.baseToUserCoordinate(flange, flangeOri, base, tip, p, q), 0);
  expectPos(p, 1, 2.1, 3);
  expectRotation(q, flangeOri);

  // Type 1: the tool itself when the record's tool is the null tool...
  auto end = base;
  end.coordType = 1;
  ASSERT_EQ(service.baseToUserCoordinate(flange, flangeOri, end, tip, p, q), 0);
  expectPos(p, 0.1, 0, 0, 0);
  // ... else the identity, whatever the poses.
  end.tool = tool(0, 0, 0.2);
  ASSERT_EQ(service.baseToUserCoordinate(flange, flangeOri, end, tip, p, q), 0);
  expectPos(p, 0, 0, 0, 0);
  EXPECT_EQ(q.w, 1.0);
  EXPECT_EQ(q.z, 0.0);

  // Type 2: in the user frame (origin (1, 2, 3), turned like the flange).
  ASSERT_EQ(service.baseToUserCoordinate(flange, flangeOri, turned, tip, p, q), 0);
  expectPos(p, 0.1, 0, 0, 1e-6);
  expectRotation(q, rs::Ori{1, 0, 0, 0});

  const rs::Pos keptP{5, 5, 5};
  p = keptP;
  EXPECT_EQ(service.baseToUserCoordinate(flange, flangeOri, onALine, tip, p, q), rs::ErrCoordCalibration);
  expectPos(p, 5, 5, 5, 0);
}

TEST_F(LegacyUserFrames, UserToBaseUndoesBaseToUser) {
  // A frame turned about two axes, a tool with its own turn, a flange pose.
  const auto frame = frameRecord(2, 2, {at(0.2, -0.1, 0.4), at(0.3, 0.2, 0.5), at(-0.2, 0.1, 0.3)});
  const rs::ToolInEndDesc tip = tool(0.02, -0.01, 0.12, rs::Ori{0.9, 0.1, 0.3, -0.2});
  const rs::Pos flange{0.45, -0.2, 0.33};
  rs::Ori flangeOri{0.3, -0.5, 0.7, 0.1};
  const double n = std::sqrt(0.09 + 0.25 + 0.49 + 0.01);
  flangeOri = rs::Ori{flangeOri.w / n, flangeOri.x / n, flangeOri.y / n, flangeOri.z / n};
  for (const auto& coord : {frame, frameRecord(0, 0, {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)})}) {
    rs::Pos p{};
    rs::Ori q{};
    ASSERT_EQ(service.baseToUserCoordinate(flange, flangeOri, coord, tip, p, q), 0);
    rs::Pos back{};
    rs::Ori backOri{};
    ASSERT_EQ(service.userToBaseCoordinate(p, q, coord, tip, back, backOri), 0);
    expectPos(back, flange.x, flange.y, flange.z, 1e-6);  // angles pass through single precision
    expectRotation(backOri, flangeOri, 1e-9);
  }

  // No frame to convert from: types other than 0 and 2.
  rs::Pos kept{5, 5, 5};
  rs::Ori keptOri{0, 0, 0, 1};
  for (const int type : {1, 3, -1}) {
    auto other = frame;
    other.coordType = type;
    EXPECT_EQ(service.userToBaseCoordinate(flange, flangeOri, other, tip, kept, keptOri), rs::ErrParam) << type;
    expectPos(kept, 5, 5, 5, 0);
    EXPECT_EQ(keptOri.z, 1.0);
  }
}

TEST_F(LegacyUserFrames, PointsOfAUserFrameInTheBase) {
  rs::Pos out{};
  ASSERT_EQ(service.userCoordPointToBasePoint(rs::Pos{1, 0, 0}, turned, out), 0);
  expectPos(out, 1, 3, 3, 1e-9);
  auto anyType = turned;  // the type is not looked at
  anyType.coordType = 0;
  ASSERT_EQ(service.userCoordPointToBasePoint(rs::Pos{0, 1, 0}, anyType, out), 0);
  expectPos(out, 0, 2, 3, 1e-9);

  // No frame: its reason, and the controller is not asked with an empty one.
  const std::size_t asked = paramsOf(standin.rpc(), "Math.poseTrans").size();
  out = rs::Pos{5, 5, 5};
  EXPECT_EQ(service.userCoordPointToBasePoint(rs::Pos{1, 0, 0}, onALine, out), rs::ErrCoordCalibration);
  EXPECT_EQ(paramsOf(standin.rpc(), "Math.poseTrans").size(), asked);
  expectPos(out, 5, 5, 5, 0);

  standin.rpc().setResult("Math.poseTrans", Values{1.0, 2.0});
  EXPECT_EQ(service.userCoordPointToBasePoint(rs::Pos{1, 0, 0}, turned, out), rs::ErrResolveResponse);
  expectPos(out, 5, 5, 5, 0);
}

}  // namespace
}  // namespace legacy_test
