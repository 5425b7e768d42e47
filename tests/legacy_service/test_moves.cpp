// Joint, line, follow and rotate moves: the exact requests, offsets,
// profiles, refusals and kinematics failures.
#include <cmath>
#include <limits>

#include "float_overflow.h"
#include "motion_fixture.h"

namespace legacy_test {
namespace {

using morv_robot_namespace::CoordCalibrateByJointAngleAndTool;
using morv_robot_namespace::MoveProfile_t;
using morv_robot_namespace::MoveRelative;
using morv_robot_namespace::Ori;
using morv_robot_namespace::wayPoint_S;
using quor::legacy::composePoses;

constexpr double kPi = 3.141592653589793;
const Joints kStart = {0.1, -0.5, 1.0, -0.4, 1.2, 0.3};
const Joints kTarget = {0.3, -0.7, 1.2, -0.6, 1.0, 0.5};

class LegacyMoves : public LegacyMotion {
 protected:
  // Each test starts from a finished blocking joint move to kStart with a global blend radius of
  // 0.02f, and mark() comes last so the tests' sent() checks see only their own requests.
  void SetUp() override {
    LegacyMotion::SetUp();
    // A failed base set-up must not be followed by a move against a fixture that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_EQ(jointMove(kStart, true), 0);
    // The radius is kept as a float, which is why the joint move test expects
    // static_cast<double>(0.02f) and not 0.02.
    service.robotServiceSetGlobalBlendRadius(0.02f);
    mark();
  }
  /// Enables the global relative offset (0, 0, 0.1) in a frame of `type`.
  void raiseBy10cm(int type) {
    // An ASSERT inside this void helper returns only from the helper, so the calling test goes on
    // after a refused setting.
    MoveRelative relative{};
    relative.enable = true;
    relative.relativePosition[2] = 0.1f;
    // The identity quaternion makes the offset a pure translation; the z of 0.1f is a float, so
    // the tests compare against static_cast<double>(0.1f).
    relative.relativeOrientation.w = 1.0;
    CoordCalibrateByJointAngleAndTool coord{};
    // The tests use 0 for the base frame and 1 for the end frame.
    coord.coordType = type;
    ASSERT_EQ(service.robotServiceSetMoveRelativeParam(relative, coord), 0);
  }
  // Builds a profile whose fields differ from the global defaults, so the tests can see what is
  // taken over: acceleration 1..6 and velocity 2..7 by joint, a 0.01 blend radius and a tool 0.2
  // along z.
  static MoveProfile_t profileWith(int frame, double dz) {
    MoveProfile_t profile{};
    for (int i = 0; i < 6; ++i) {
      // The moveJoint request is expected to carry a = 1 and v = 2, the first joint's values,
      // while the stored sixth acceleration reads back as 6.
      profile.jointMaxAcc[i] = 1.0 + i;
      profile.jointMaxVelc[i] = 2.0 + i;
    }
    profile.endMaxLineAcc = 0.5;
    profile.endMaxLineVelc = 0.25;
    // dz is narrowed to float, so an offset of 0.05 arrives as 0.05f; that is why those checks use
    // a 1e-7 tolerance.
    profile.relativeMove.relativePosition[2] = static_cast<float>(dz);
    profile.relativeMove.relativeOrientation.w = 1.0;
    profile.userCoord.coordType = frame;
    profile.blendRadius = 0.01;
    profile.tool.toolPosition.z = 0.2;
    profile.tool.toolOrientation.w = 1.0;
    return profile;
  }
};

// A non-blocking joint move sends exactly one moveJoint and no wait, with a and v of 25 and the
// blend radius widened from float.
TEST_F(LegacyMoves, JointMoveSendsTheJointsWithTheProfile) {
  ASSERT_EQ(jointMove(kTarget, false), 0);
  const std::vector<Sent> requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "MotionControl.moveJoint");
  EXPECT_EQ(requests[0].params,
            (json{{"q", kTarget}, {"a", 25.0}, {"v", 25.0}, {"blend_radius", static_cast<double>(0.02f)},
                  {"duration", 0.0}}));
}

TEST_F(LegacyMoves, LineMoveGoesToTheControllersPoseOfTheJoints) {
  ASSERT_EQ(lineMove(kTarget, false), 0);
  // The line target comes from the controller's forward kinematics of the joints, not from a local
  // computation, so this order is exact.
  EXPECT_EQ(sentMethods(), (std::vector<std::string>{"RobotAlgorithm.forwardKinematics", "MotionControl.moveLine"}));
  const json line = sentOf("MotionControl.moveLine").at(0);
  EXPECT_TRUE(near(line.at("pose").get<Joints>(), poseOf(kTarget)));
  EXPECT_EQ(line.at("a"), 3.0);
  EXPECT_EQ(line.at("v"), 3.0);
  EXPECT_TRUE(near(standinJoints(), kTarget, 1e-9));
}

TEST_F(LegacyMoves, RelativeOffsetInBaseAndEndFrame) {
  const Joints pose = poseOf(kTarget);
  raiseBy10cm(0);
  mark();
  ASSERT_EQ(jointMove(kTarget, false), 0);
  // With an offset enabled, the joint move takes the pose of the target, reads the current joints,
  // solves inverse kinematics for the shifted pose and only then moves.
  EXPECT_EQ(sentMethods(), (std::vector<std::string>{"RobotAlgorithm.forwardKinematics", "RobotState.getJointPositions",
                                                      "RobotAlgorithm.inverseKinematics", "MotionControl.moveJoint"}));
  // In the base frame only the base z of the target pose changes, by 0.1f.
  Joints raised = pose;
  raised[2] += static_cast<double>(0.1f);
  EXPECT_TRUE(near(standinPose(), raised, 1e-9));

  raiseBy10cm(1);
  ASSERT_EQ(lineMove(kTarget, false), 0);
  // In the end frame the offset is composed onto the pose along the tool's own z.
  const Joints along_tool = composePoses(pose, {0, 0, static_cast<double>(0.1f), 0, 0, 0});
  EXPECT_TRUE(near(standinPose(), along_tool, 1e-9));
  // At kTarget the tool's z axis is tilted, so x and y move by more than 1e-3; a base-z offset
  // would leave them as they are.
  EXPECT_GT(std::abs(along_tool[0] - pose[0]) + std::abs(along_tool[1] - pose[1]), 1e-3);  // not base z
}

TEST_F(LegacyMoves, RefusalsAndKinematicsFailuresSendNoMotion) {
  // A controller refusal of 2 becomes 10001. Even with blocking set, no getExecId wait follows the
  // refused move.
  pin("MotionControl.moveJoint", 2);
  EXPECT_EQ(jointMove(kTarget, true), 10001);
  EXPECT_EQ(sentMethods(), std::vector<std::string>{"MotionControl.moveJoint"});  // and no wait

  raiseBy10cm(0);
  const Joints pose = poseOf(kTarget);
  // Forward kinematics with a non-zero status gives 10011 for both the joint move and the line
  // move.
  pin("RobotAlgorithm.forwardKinematics", json::array({Joints(6, 0.0), 1}));
  // mark() comes after poseOf, so its request is not counted.
  mark();
  EXPECT_EQ(jointMove(kTarget, true), 10011);
  EXPECT_EQ(lineMove(kTarget, true), 10011);
  // A zero status with only five values gives 10010.
  pin("RobotAlgorithm.forwardKinematics", json::array({Joints(5, 0.0), 0}));
  EXPECT_EQ(jointMove(kTarget, true), 10010);
  // The pinned forward kinematics returns the true pose, so only the inverse kinematics status of
  // -23 is under test; it is reported as 21104.
  pin("RobotAlgorithm.forwardKinematics", json::array({pose, 0}));
  pin("RobotAlgorithm.inverseKinematics", json::array({Joints(), -23}));
  EXPECT_EQ(jointMove(kTarget, true), 21104);
  // None of the kinematics failures after mark() may reach a MotionControl request.
  for (const std::string& method : sentMethods()) EXPECT_EQ(method.find("MotionControl"), std::string::npos);
}

TEST_F(LegacyMoves, BlockingMoveWaitsForArrival) {
  // A blocking move ends by polling getExecId with empty params; once the call has returned, the
  // client's exec id reads -1.
  ASSERT_EQ(jointMove(kTarget, true), 0);
  EXPECT_EQ(sentMethods().back(), "MotionControl.getExecId");
  EXPECT_EQ(sentOf("MotionControl.getExecId").back(), json::object());
  auto motion = impl().rpcClient->getRobotInterface("rob1")->getMotionControl();
  EXPECT_EQ(motion->getExecId(), -1);
}

TEST_F(LegacyMoves, ProfileJointMoveKeepsItsProfileAndHandsTheOffsetToTheController) {
  MoveProfile_t profile = profileWith(0, 0.05);
  Joints joints = kTarget;
  ASSERT_EQ(service.robotServiceJointMove(profile, joints.data(), false), 0);
  // In the base frame the profile's offset goes to the controller as a path offset, enabled and
  // set before the joint move is solved and sent.
  EXPECT_EQ(sentMethods(),
            (std::vector<std::string>{"RobotAlgorithm.forwardKinematics", "MotionControl.pathOffsetEnable",
                                      "MotionControl.pathOffsetSet", "RobotState.getJointPositions",
                                      "RobotAlgorithm.inverseKinematics", "MotionControl.moveJoint"}));
  EXPECT_TRUE(near(sentOf("MotionControl.pathOffsetSet").at(0).at("offset").get<Joints>(), {0, 0, 0.05, 0, 0, 0},
                   1e-7));
  // For base frame 0 the request carries type 1; the test pins only this pairing.
  EXPECT_EQ(sentOf("MotionControl.pathOffsetSet").at(0).at("type"), 1);
  const json move = sentOf("MotionControl.moveJoint").at(0);
  EXPECT_EQ(move.at("a"), 1.0);
  EXPECT_EQ(move.at("v"), 2.0);
  EXPECT_EQ(move.at("blend_radius"), static_cast<double>(0.01f));
  // q is exactly kTarget because the offset is applied on the controller side.
  EXPECT_TRUE(near(move.at("q").get<Joints>(), kTarget, 1e-9));  // the controller adds the offset
  morv_robot_namespace::JointVelcAccParam acc{};
  // The profile stays in effect after the move: its accelerations, its blend radius as a float and
  // its tool are all kept as globals.
  service.robotServiceGetGlobalMoveJointMaxAcc(acc);
  EXPECT_EQ(acc.values[5], 6.0);
  EXPECT_EQ(service.robotServiceGetGlobalBlendRadius(), 0.01f);
  EXPECT_EQ(impl().moveTool.toolPosition.z, 0.2);

  // In the end frame the offset is composed here; no path offset.
  profile = profileWith(1, 0.05);
  mark();
  ASSERT_EQ(service.robotServiceJointMove(profile, joints.data(), false), 0);
  EXPECT_TRUE(sentOf("MotionControl.pathOffsetEnable").empty());
  EXPECT_TRUE(near(standinPose(), composePoses(poseOf(kTarget), {0, 0, 0.05, 0, 0, 0}), 1e-7));
}

// The profile's double blend radius is stored as a float: beyond the float
// range as an infinity, by a checked narrowing, not an undefined conversion.
TEST_F(LegacyMoves, ProfileBlendRadiusBeyondTheFloatRange) {
  // The two cases narrow to each infinity, one through the joint move and one through the line
  // move.
  const float kInf = std::numeric_limits<float>::infinity();
  const struct {
    bool line;
    double radius;
    float stored;
  } cases[] = {{false, 1e300, kInf}, {true, -1e300, -kInf}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line ? "line" : "joint");
    MoveProfile_t profile = profileWith(1, 0.0);
    // Frame 1 with a zero offset keeps path offsets out of the run, so the blend radius is the
    // only thing that changes. The move's result is not checked; only the stored radius is.
    profile.blendRadius = c.radius;
    Joints joints = kTarget;
    EXPECT_FALSE(morv_test::raisesFloatOverflow([&] {
      c.line ? service.robotServiceLineMove(profile, joints.data(), false)
             : service.robotServiceJointMove(profile, joints.data(), false);
    }));
    EXPECT_EQ(service.robotServiceGetGlobalBlendRadius(), c.stored);
  }
}

TEST_F(LegacyMoves, FollowModeHandsTheJointsOver) {
  Joints joints = kTarget;
  pin("MotionControl.followJoint", 9);
  // The pinned result of 9 comes back unchanged, and the request carries only q.
  EXPECT_EQ(service.robotServiceFollowModeJointMove(joints.data()), 9);
  EXPECT_EQ(sent().at(0).params, (json{{"q", kTarget}}));
}

/// The tool's rotation matrix of a pose list.
Eigen::Matrix3d rotationOf(const Joints& pose) {
  // The 3×3 top-left block of poseToMatrix's homogeneous matrix is the rotation part.
  return quor::legacy::poseToMatrix(pose).topLeftCorner<3, 3>();
}

TEST_F(LegacyMoves, RotateMoveTurnsAboutTheNormalisedAxis) {
  const Joints before = standinPose();
  CoordCalibrateByJointAngleAndTool base{};
  // The length of 2 checks that the axis is normalised; without that the angle would scale or the
  // turn would fail.
  const double z_axis[3] = {0, 0, 2};  // not of length 1
  ASSERT_EQ(service.robotServiceRotateMove(base, z_axis, kPi / 3, false), 0);
  const Joints after = standinPose();
  // Rotating about the tool centre leaves the position unchanged to 1e-12.
  EXPECT_TRUE(near({after[0], after[1], after[2]}, {before[0], before[1], before[2]}, 1e-12));
  const Eigen::Matrix3d about_z = Eigen::AngleAxisd(kPi / 3, Eigen::Vector3d::UnitZ()).toRotationMatrix();
  // In the base frame the rotation is applied on the left: after = Rz(π/3)·before.
  EXPECT_TRUE(rotationOf(after).isApprox(about_z * rotationOf(before), 1e-6));
  // The rotate move reads the TCP pose, composes it through Math.poseTrans and sends a line move,
  // with no kinematics requests.
  EXPECT_EQ(sentMethods(),
            (std::vector<std::string>{"RobotState.getTcpPose", "Math.poseTrans", "MotionControl.moveLine"}));

  CoordCalibrateByJointAngleAndTool end{};
  end.coordType = 1;
  const double y_axis[3] = {0, -0.5, 0};
  ASSERT_EQ(service.robotServiceRotateMove(end, y_axis, kPi / 3, false), 0);
  // (0, -0.5, 0) normalises to -y, and in the end frame the rotation is applied on the right:
  // after = before·Ry(-π/3).
  const Eigen::Matrix3d about_minus_y = Eigen::AngleAxisd(-kPi / 3, Eigen::Vector3d::UnitY()).toRotationMatrix();
  EXPECT_TRUE(rotationOf(standinPose()).isApprox(rotationOf(after) * about_minus_y, 1e-6));
  // The rotate move leaves its frame as the frame for later relative moves.
  EXPECT_EQ(impl().relativeMoveCoord.coordType, 1);  // the frame of later relative moves
}

TEST_F(LegacyMoves, RotateMoveRefusals) {
  CoordCalibrateByJointAngleAndTool base{};
  base.coordType = 1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A zero, NaN or infinite axis is refused with 10002 before anything is sent.
  for (const auto& axis : {std::vector<double>{0, 0, 0}, std::vector<double>{nan, 0, 1},
                           std::vector<double>{0, std::numeric_limits<double>::infinity(), 0}}) {
    EXPECT_EQ(service.robotServiceRotateMove(base, axis.data(), 1.0, true), 10002);
  }
  EXPECT_TRUE(sent().empty());
  // The frame stays 0 even though frame 1 was passed, so the refusal comes before the frame is
  // stored.
  EXPECT_EQ(impl().relativeMoveCoord.coordType, 0);
  // The controller's refusal passes unmapped, without a wait.
  pin("MotionControl.moveLine", 7);
  const double axis[3] = {1, 0, 0};
  // The pinned 7 is returned as is, and blocking is ignored because no getExecId follows.
  EXPECT_EQ(service.robotServiceRotateMove(base, axis, 1.0, true), 7);
  EXPECT_TRUE(sentOf("MotionControl.getExecId").empty());
}

TEST_F(LegacyMoves, RotationHelpers) {
  wayPoint_S source = waypointOf(kTarget);
  source.position = {1, 2, 3};
  wayPoint_S target{};
  const double axis[3] = {0, 0, 1};
  // The target keeps the source's position and joints. Its orientation carries the angle 1.5 in w
  // and the axis's z in z.
  EXPECT_EQ(service.robotServiceGetRotateTargetWaypiont(source, axis, 1.5, target), 0);
  EXPECT_EQ(target.orientation.w, 1.5);
  EXPECT_EQ(target.orientation.z, 1.0);
  EXPECT_EQ(target.position.y, 2.0);
  EXPECT_EQ(target.jointAngles[5], kTarget[5]);

  const double c = std::cos(kPi / 4);
  const double x_axis[3] = {1, 0, 0};
  double turned[3] = {9, 9, 9};
  // Ori{c,0,0,c} with c = cos(π/4) is a quarter turn about z, so the x axis maps to (0, 1, 0).
  EXPECT_EQ(service.robotServiceGetRotateAxisUserToBase(Ori{c, 0, 0, c}, x_axis, turned), 0);
  EXPECT_TRUE(near({turned[0], turned[1], turned[2]}, {0, 1, 0}, 1e-12));
  // A non-unit identity quaternion still leaves the axis unchanged, so the quaternion is
  // normalised first.
  EXPECT_EQ(service.robotServiceGetRotateAxisUserToBase(Ori{2, 0, 0, 0}, x_axis, turned), 0);
  EXPECT_TRUE(near({turned[0], turned[1], turned[2]}, {1, 0, 0}, 1e-12));
  // A zero quaternion is refused with 10002 and turned keeps its previous {1, 0, 0} exactly
  // (tolerance 0).
  EXPECT_EQ(service.robotServiceGetRotateAxisUserToBase(Ori{0, 0, 0, 0}, axis, turned), 10002);
  EXPECT_TRUE(near({turned[0], turned[1], turned[2]}, {1, 0, 0}, 0.0));
  // Both helpers compute locally and send nothing.
  EXPECT_TRUE(sent().empty());
}

TEST_F(LegacyFixture, MovesWithoutALoginReportALostLink) {
  Joints joints = kTarget;
  // Without a login, blocking and non-blocking moves both give 10004.
  EXPECT_EQ(service.robotServiceJointMove(joints.data(), true), 10004);
  EXPECT_EQ(service.robotServiceLineMove(joints.data(), false), 10004);
}

}  // namespace
}  // namespace legacy_test
