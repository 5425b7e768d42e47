// User frames from three taught joint positions, as the legacy moves use
// them: the frame, the refusals, and offsets turned into base axes.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <string>

#include "connected_client.h"
#include "morv/legacy/rs_error.h"
#include "point_kinematics.h"
#include "user_frames.h"

namespace {

using namespace quor::legacy;
using legacy_test::at;
using legacy_test::frameRecord;
using morv_robot_namespace::CoordCalibrateByJointAngleAndTool;
using morv_robot_namespace::ErrCoordCalibration;
using morv_robot_namespace::ErrForwardKin;
using morv_robot_namespace::ErrParam;
using morv_robot_namespace::ErrResolveResponse;

constexpr double kHalfPi = 1.5707963267948966;

class UserFrames : public morv_test::ConnectedClient {
 protected:
  void SetUp() override {
    ConnectedClient::SetUp();
    legacy_test::usePointKinematics(rpc());
    algorithm = client.getRobotInterface("rob1")->getRobotAlgorithm();
  }

  std::size_t requestsOf(const std::string& method) {
    std::size_t n = 0;
    for (const auto& r : rpc().requests()) n += r.find("\"" + method + "\"") != std::string::npos;
    return n;
  }

  static void expectPose(const PoseList& actual, const PoseList& expected, double tolerance = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(poseToMatrix(actual).isApprox(poseToMatrix(expected), tolerance))
        << "\n" << poseToMatrix(actual) << "\nexpected\n" << poseToMatrix(expected);
  }

  std::shared_ptr<quor::common_interface::RobotAlgorithm> algorithm;
  const JointSets canonical{at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)};
  const JointSets onALine{at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)};
};

TEST_F(UserFrames, MethodsChooseTheAxes) {
  PoseList frame;
  ASSERT_EQ(userFrameFromJointAngles(*algorithm, 0, canonical, frame), 0);
  expectPose(frame, PoseList(6, 0.0));
  EXPECT_EQ(requestsOf("rob1.RobotAlgorithm.forwardKinematics"), 3u);

  // Method 7: y towards P1 (base x), z towards P2 (base y), so x is base z.
  ASSERT_EQ(userFrameFromJointAngles(*algorithm, 7, canonical, frame), 0);
  Eigen::Matrix3d expected;
  expected.col(0) = Eigen::Vector3d::UnitZ();
  expected.col(1) = Eigen::Vector3d::UnitX();
  expected.col(2) = Eigen::Vector3d::UnitY();
  const Eigen::Matrix3d axes = poseToMatrix(frame).topLeftCorner<3, 3>();
  EXPECT_TRUE(axes.isApprox(expected, 1e-12)) << axes;

  // The origin is P0; methods outside 0 to 8 fall back to method 0.
  ASSERT_EQ(userFrameFromJointAngles(*algorithm, 42, {at(1, 2, 3), at(1, 3, 3), at(0, 2, 3)}, frame), 0);
  expectPose(frame, {1, 2, 3, 0, 0, kHalfPi});
  EXPECT_EQ(axisOrderOfMethod(3), 0);
  EXPECT_EQ(axisOrderOfMethod(5), 2);
  EXPECT_EQ(axisOrderOfMethod(8), 5);
  EXPECT_EQ(axisOrderOfMethod(-1), 0);
}

TEST_F(UserFrames, PointsThatDefineNoFrameAreRefusedAndLeaveTheFrame) {
  const PoseList before{9, 9, 9, 0, 0, 0};
  struct Case {
    const char* what;
    JointSets sets;
    int result;
  };
  const Case cases[] = {
      {"on a line", onALine, ErrCoordCalibration},
      {"coincident", {at(1, 1, 1), at(1, 1, 1), at(0, 1, 0)}, ErrCoordCalibration},
      {"refused", {at(0, 0, 0), at(1, 0, 0, 0, 0, legacy_test::kRefusedMarker), at(0, 1, 0)}, ErrForwardKin},
      {"short answer", {at(0, 0, 0), at(1, 0, 0), at(0, 1, 0, 0, 0, legacy_test::kShortMarker)}, ErrResolveResponse},
      {"two sets", {at(0, 0, 0), at(1, 0, 0)}, ErrParam},
  };
  for (const Case& c : cases) {
    PoseList frame = before;
    EXPECT_EQ(userFrameFromJointAngles(*algorithm, 0, c.sets, frame), c.result) << c.what;
    EXPECT_EQ(frame, before) << c.what;
  }
}

TEST_F(UserFrames, FeatureFrameNeedsTypeTwoAndAppliesTheTool) {
  PoseList frame{7};
  const std::size_t before = rpc().requestCount();
  EXPECT_EQ(featureFrame(*algorithm, frameRecord(0, 0, canonical), frame), ErrParam);
  EXPECT_EQ(rpc().requestCount(), before);  // nothing asked
  EXPECT_EQ(frame, PoseList{7});

  EXPECT_EQ(featureFrame(*algorithm, frameRecord(2, 0, onALine), frame), ErrCoordCalibration);
  EXPECT_EQ(frame, PoseList{7});

  // Flange poses turned a half-turn about x: a tool 0.1 along the flange's z
  // points down, so the frame's origin is 0.1 below P0.
  const double pi = 2 * kHalfPi;
  auto r = frameRecord(2, 0, {at(0, 0, 0, pi), at(1, 0, 0, pi), at(0, 1, 0, pi)});
  r.tool.toolPosition.z = 0.1;
  ASSERT_EQ(featureFrame(*algorithm, r, frame), 0);
  expectPose(frame, {0, 0, -0.1, 0, 0, 0});
}

TEST_F(UserFrames, OffsetsTurnWithTheFrame) {
  const Pos offset{0.1, 0.0, 0.0};
  Ori turn{};
  RPYToQuaternion(Rpy{0.0, 0.0, 0.3}, turn);

  // Identity frame: the offset itself.
  int result = -1;
  expectPose(userOffsetToBase(*algorithm, offset, turn, 0, canonical, &result), {0.1, 0, 0, 0, 0, 0.3}, 1e-6);
  EXPECT_EQ(result, 0);

  // Frame whose x is base y: a step along its x is a step along base y;
  // the turn about its z stays a turn about base z.
  const JointSets turned{at(0, 0, 0), at(0, 1, 0), at(-1, 0, 0)};
  expectPose(userOffsetToBase(*algorithm, offset, turn, 0, turned, &result), {0, 0.1, 0, 0, 0, 0.3}, 1e-6);
  EXPECT_EQ(result, 0);

  // A frame that cannot be computed: the offset in base axes, and the reason.
  expectPose(userOffsetToBase(*algorithm, offset, turn, 0, onALine, &result), {0.1, 0, 0, 0, 0, 0.3}, 1e-6);
  EXPECT_EQ(result, ErrCoordCalibration);
  expectPose(userOffsetToBase(*algorithm, offset, turn, 0, onALine), {0.1, 0, 0, 0, 0, 0.3}, 1e-6);
}

TEST_F(UserFrames, RemoteFailuresPassToTheCaller) {
  rpc().setError("rob1.RobotAlgorithm.forwardKinematics", -32000, "broken");
  PoseList frame;
  EXPECT_THROW(userFrameFromJointAngles(*algorithm, 0, canonical, frame), quor::common_interface::MorvException);
  EXPECT_THROW(userOffsetToBase(*algorithm, Pos{}, Ori{1, 0, 0, 0}, 0, canonical),
               quor::common_interface::MorvException);
  EXPECT_TRUE(frame.empty());
}

}  // namespace
