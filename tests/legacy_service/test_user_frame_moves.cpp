// Moves, jogs and offsets in user frames, the line move with a profile, and
// the moves to target positions.
#include <cmath>

#include "motion_fixture.h"
#include "motion_support.h"

namespace legacy_test {
namespace {

using morv_robot_namespace::CoordCalibrateByJointAngleAndTool;
using morv_robot_namespace::MoveProfile_t;
using morv_robot_namespace::MoveRelative;
using morv_robot_namespace::Pos;
using morv_robot_namespace::ToolInEndDesc;
using morv_robot_namespace::wayPoint_S;
using quor::common_interface::MorvException;

constexpr double kPi = 3.141592653589793;
const Joints kStart = {0.1, -0.5, 1.0, -0.4, 1.2, 0.3};
const Joints kTarget = {0.3, -0.7, 1.2, -0.6, 1.0, 0.5};
const Joints kOrigin = {0.4, 0.0, 0.3, kPi, 0.0, 0.0};  // a tool pose pointing down

/// An offset of a relative move (identity orientation).
MoveRelative offsetOf(double x, double y, double z) {
  MoveRelative relative{};
  relative.enable = true;
  relative.relativePosition[0] = static_cast<float>(x);
  relative.relativePosition[1] = static_cast<float>(y);
  relative.relativePosition[2] = static_cast<float>(z);
  relative.relativeOrientation.w = 1.0;
  return relative;
}

class LegacyUserFrameMoves : public LegacyMotion {
 protected:
  void SetUp() override {
    LegacyMotion::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(jointMove(kStart, true), 0);
    mark();
  }

  /// Joint angles that put the tool at `pose` (the stand-in's inverse).
  Joints jointsAt(const Joints& pose) {
    auto algorithm = impl().rpcClient->getRobotInterface("rob1")->getRobotAlgorithm();
    const auto answer = algorithm->inverseKinematics(kStart, pose);
    EXPECT_EQ(std::get<1>(answer), 0);
    return std::get<0>(answer);
  }
  /// A type-2 record taught at three tool poses.
  CoordCalibrateByJointAngleAndTool taughtAt(const Joints& p0, const Joints& p1, const Joints& p2) {
    CoordCalibrateByJointAngleAndTool coord{};
    coord.coordType = 2;
    coord.calibrateMethod = 0;
    coord.tool.toolOrientation.w = 1.0;
    const Joints sets[3] = {jointsAt(p0), jointsAt(p1), jointsAt(p2)};
    for (int s = 0; s < 3; ++s) {
      for (int j = 0; j < 6; ++j) coord.jointAngles[s][j] = sets[s][static_cast<std::size_t>(j)];
    }
    return coord;
  }
  static Joints shifted(const Joints& pose, double dx, double dy, double dz) {
    return {pose[0] + dx, pose[1] + dy, pose[2] + dz, pose[3], pose[4], pose[5]};
  }
  /// A user frame at kOrigin whose x axis is base y and whose y axis is
  /// base -x (turned by 90 degrees about base z).
  CoordCalibrateByJointAngleAndTool turnedFrame() {
    return taughtAt(kOrigin, shifted(kOrigin, 0, 0.1, 0), shifted(kOrigin, -0.1, 0, 0));
  }
  /// Three taught points on one line: no frame.
  CoordCalibrateByJointAngleAndTool lineFrame() {
    return taughtAt(kOrigin, shifted(kOrigin, 0.05, 0, 0), shifted(kOrigin, 0.1, 0, 0));
  }
  /// Whether every request since the mark is a forward kinematics.
  bool onlyForwardKinematicsSent() {
    for (const std::string& method : sentMethods()) {
      if (method != "RobotAlgorithm.forwardKinematics") return false;
    }
    return true;
  }
};

const double k10cm = static_cast<double>(0.1f);

TEST_F(LegacyUserFrameMoves, RelativeOffsetInAUserFrame) {
  const CoordCalibrateByJointAngleAndTool frame = turnedFrame();
  ASSERT_EQ(service.robotServiceSetMoveRelativeParam(offsetOf(0.1, 0, 0), frame), 0);
  mark();
  ASSERT_EQ(lineMove(kTarget, false), 0);
  // The frame's x axis is base y.
  EXPECT_TRUE(near(standinPose(), shifted(poseOf(kTarget), 0, k10cm, 0), 1e-6));
}

// A user frame that cannot be computed is an error, not an offset in base
// axes; base and end frames never compute one.
TEST_F(LegacyUserFrameMoves, UserFrameOffsetsThatCannotBeComputed) {
  ASSERT_EQ(service.robotServiceSetMoveRelativeParam(offsetOf(0.1, 0, 0), lineFrame()), 0);
  mark();
  EXPECT_EQ(jointMove(kTarget, true), 10015);
  EXPECT_EQ(lineMove(kTarget, true), 10015);
  EXPECT_TRUE(onlyForwardKinematicsSent());

  CoordCalibrateByJointAngleAndTool refused = turnedFrame();
  pin("RobotAlgorithm.forwardKinematics", json::array({Joints(6, 0.0), 1}));
  MoveProfile_t profile{};
  profile.relativeMove = offsetOf(0.1, 0, 0);
  profile.userCoord = refused;
  profile.jointMaxAcc[0] = profile.jointMaxVelc[0] = 1.0;
  Joints joints = kTarget;
  mark();
  EXPECT_EQ(service.robotServiceJointMove(profile, joints.data(), false), 10011);
  EXPECT_EQ(service.robotServiceLineMove(profile, joints.data(), false), 10011);
  EXPECT_TRUE(onlyForwardKinematicsSent());
}

TEST_F(LegacyUserFrameMoves, ProfileLineMoveAddsTheOffsetElementByElement) {
  MoveProfile_t profile{};
  profile.endMaxLineAcc = 0.5;
  profile.endMaxLineVelc = 0.25;
  profile.relativeMove = offsetOf(0, 0, 0);
  profile.relativeMove.relativeOrientation = {std::cos(0.05), 0, 0, std::sin(0.05)};  // rz 0.1
  profile.userCoord.coordType = 0;  // its points give no frame: the offset stays as given
  profile.blendRadius = 0.01;
  Joints joints = kTarget;
  ASSERT_EQ(service.robotServiceLineMove(profile, joints.data(), false), 0);
  const json line = sentOf("MotionControl.moveLine").at(0);
  Joints expected = poseOf(kTarget);
  expected[5] += 0.1;
  EXPECT_TRUE(near(line.at("pose").get<Joints>(), expected, 1e-6));
  EXPECT_EQ(line.at("a"), 0.5);
  EXPECT_EQ(line.at("v"), 0.25);
  EXPECT_EQ(line.at("blend_radius"), static_cast<double>(0.01f));
  double acc = 0;
  service.robotServiceGetGlobalMoveEndMaxLineAcc(acc);
  EXPECT_EQ(acc, 0.5);

  // Blocking: waits for the joints of the target.
  profile.relativeMove = offsetOf(0, 0, 0);
  mark();
  ASSERT_EQ(service.robotServiceLineMove(profile, joints.data(), true), 0);
  EXPECT_FALSE(sentOf("RobotAlgorithm.inverseKinematics").empty());
  EXPECT_TRUE(near(standinJoints(), kTarget, 1e-6));
}

TEST_F(LegacyUserFrameMoves, ProfileLineMoveWaitFailures) {
  MoveProfile_t profile{};
  profile.relativeMove = offsetOf(0, 0, 0);
  Joints joints = kTarget;
  // No inverse kinematics: 21104 although the move was queued.
  pin("RobotAlgorithm.inverseKinematics", json::array({Joints(), -23}));
  EXPECT_EQ(service.robotServiceLineMove(profile, joints.data(), true), 21104);
  EXPECT_EQ(sentOf("MotionControl.moveLine").size(), 1u);
  EXPECT_EQ(sentOf("RobotAlgorithm.inverseKinematics").size(), 12u);
  // Joints that are never reached: the wait ends after its limit.
  ServiceInterfaceAccess::setWaitLimits(service, Ms(100), std::chrono::seconds(30));
  pin("RobotAlgorithm.inverseKinematics", json::array({Joints(6, 1.0), 0}));
  hooked->setHook(nullptr);
  EXPECT_EQ(service.robotServiceLineMove(profile, joints.data(), true), 10007);
  EXPECT_GE(hooked->slept(), Ms(100));
}

TEST_F(LegacyUserFrameMoves, RotateAboutAUserAxis) {
  const CoordCalibrateByJointAngleAndTool frame = turnedFrame();
  const Joints before = standinPose();
  const double x_axis[3] = {1, 0, 0};  // base y
  ASSERT_EQ(service.robotServiceRotateMove(frame, x_axis, kPi / 3, false), 0);
  const Eigen::Matrix3d about_y = Eigen::AngleAxisd(kPi / 3, Eigen::Vector3d::UnitY()).toRotationMatrix();
  const auto rotation = [](const Joints& pose) -> Eigen::Matrix3d {
    return quor::legacy::poseToMatrix(pose).topLeftCorner<3, 3>();
  };
  EXPECT_TRUE(rotation(standinPose()).isApprox(about_y * rotation(before), 1e-6));
  EXPECT_EQ(impl().relativeMoveCoord.coordType, 2);

  // No frame: nothing moves, nothing changes.
  CoordCalibrateByJointAngleAndTool base{};
  service.robotServiceSetMoveRelativeParam(offsetOf(0, 0, 0), base);
  const CoordCalibrateByJointAngleAndTool line = lineFrame();
  mark();
  EXPECT_EQ(service.robotServiceRotateMove(line, x_axis, kPi / 3, true), 10015);
  EXPECT_TRUE(onlyForwardKinematicsSent());
  EXPECT_EQ(impl().relativeMoveCoord.coordType, 0);
}

TEST_F(LegacyUserFrameMoves, ToolJogInAUserFrame) {
  service.robotServiceSetGlobalMoveEndMaxLineVelc(0.25);
  service.robotServiceSetGlobalMoveEndMaxAngleVelc(0.5);
  ASSERT_EQ(service.robotServiceSetTeachCoordinateSystem(turnedFrame()), 0);
  mark();
  ASSERT_EQ(service.robotServiceTeachStart(morv_robot_namespace::TeachMoveX, true), 0);
  const json jog = sentOf("MotionControl.speedLine").at(0);
  EXPECT_TRUE(near(jog.at("xd").get<Joints>(), {0, 0.25, 0, 0, 0, 0}, 1e-6));
  mark();
  ASSERT_EQ(service.robotServiceTeachStart(morv_robot_namespace::TeachRotateY, false), 0);
  // About the frame's y axis, which is base -x: a turn of +0.5 about base x.
  EXPECT_TRUE(near(sentOf("MotionControl.speedLine").at(0).at("xd").get<Joints>(), {0, 0, 0, 0.5, 0, 0}, 1e-5));

  ASSERT_EQ(service.robotServiceSetTeachCoordinateSystem(lineFrame()), 0);
  mark();
  EXPECT_EQ(service.robotServiceTeachStart(morv_robot_namespace::TeachMoveZ, true), 10015);
  EXPECT_TRUE(err.contains("Failed to set teaching coordinate system\n"));
  EXPECT_TRUE(onlyForwardKinematicsSent());
}

// ---- Moves to target positions ----

TEST_F(LegacyUserFrameMoves, TargetPositionMoves) {
  CoordCalibrateByJointAngleAndTool base{};
  const ToolInEndDesc flange{{0, 0, 0}, {1, 0, 0, 0}};
  const Pos target{0.35, 0.05, 0.35};
  double joints[6] = {9, 9, 9, 9, 9, 9};
  ASSERT_EQ(service.getJointAngleByTargetPositionKeepCurrentOri(base, target, flange, joints), 0);
  const Joints reached = poseOf(Joints(joints, joints + 6));
  EXPECT_TRUE(near({reached[0], reached[1], reached[2]}, {0.35, 0.05, 0.35}, 1e-6));

  ASSERT_EQ(service.robotMoveLineToTargetPosition(base, target, flange, true), 0);
  EXPECT_TRUE(near({standinPose()[0], standinPose()[1], standinPose()[2]}, {0.35, 0.05, 0.35}, 1e-6));
  ASSERT_EQ(jointMove(kStart, true), 0);
  ASSERT_EQ(service.robotMoveJointToTargetPosition(base, target, flange, false), 0);
  EXPECT_TRUE(near(standinJoints(), Joints(joints, joints + 6), 1e-6));

  // The end frame has no target position: its code, nothing moved.
  CoordCalibrateByJointAngleAndTool end{};
  end.coordType = 1;
  double untouched[6] = {9, 9, 9, 9, 9, 9};
  mark();
  EXPECT_EQ(service.getJointAngleByTargetPositionKeepCurrentOri(end, target, flange, untouched), 10002);
  EXPECT_EQ(untouched[0], 9.0);
  EXPECT_EQ(service.robotMoveLineToTargetPosition(end, target, flange, true), 10002);
  EXPECT_EQ(service.robotMoveJointToTargetPosition(end, target, flange, true), 10002);
  for (const std::string& method : sentMethods()) EXPECT_EQ(method.find("MotionControl"), std::string::npos);
}

TEST_F(LegacyUserFrameMoves, RelativeLineMoveThroughThePathOffset) {
  const CoordCalibrateByJointAngleAndTool frame = turnedFrame();
  const Joints here = standinPose();
  MoveRelative offset = offsetOf(0.1, 0, 0);
  offset.enable = false;  // not read
  mark();
  ASSERT_EQ(service.robotMoveLineToTargetPositionByRelative(frame, offset, false), 0);
  std::vector<std::string> methods = sentMethods();
  methods.erase(methods.begin(), methods.begin() + 3);  // the frame's kinematics
  EXPECT_EQ(methods, (std::vector<std::string>{"RobotState.getTcpPose", "MotionControl.pathOffsetEnable",
                                               "MotionControl.pathOffsetSet", "MotionControl.moveLine",
                                               "MotionControl.pathOffsetDisable"}));
  const json set = sentOf("MotionControl.pathOffsetSet").at(0);
  EXPECT_TRUE(near(set.at("offset").get<Joints>(), {0, k10cm, 0, 0, 0, 0}, 1e-6));
  EXPECT_EQ(set.at("type"), 1);
  EXPECT_TRUE(near(sentOf("MotionControl.moveLine").at(0).at("pose").get<Joints>(), here, 1e-12));
}

// Any failure after the path offset was enabled disables it again.
TEST_F(LegacyUserFrameMoves, RelativeMoveFailuresDisableThePathOffset) {
  const CoordCalibrateByJointAngleAndTool frame = turnedFrame();
  const MoveRelative offset = offsetOf(0.1, 0, 0);
  struct Case {
    const char* name;
    const char* refused;  // method answering 1
    bool joint_form;
    int result;
    std::size_t moves;  // motion requests sent
  };
  const Case cases[] = {
      {"line refused", "MotionControl.moveLine", false, 10019, 1},
      {"joint refused", "MotionControl.moveJoint", true, 10019, 1},
      {"enable refused", "MotionControl.pathOffsetEnable", false, 10001, 0},
      {"set refused", "MotionControl.pathOffsetSet", true, 10001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin.rpc().clearScripts();
    morv_standin::Fault refuse;
    refuse.result = 1;
    standin.rpc().script(robotMethod(c.refused), refuse);
    mark();
    const int result = c.joint_form ? service.robotMoveJointToTargetPositionByRelative(frame, offset, true)
                                    : service.robotMoveLineToTargetPositionByRelative(frame, offset, true);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(sentOf("MotionControl.moveLine").size() + sentOf("MotionControl.moveJoint").size(), c.moves);
    EXPECT_EQ(sentMethods().back(), "MotionControl.pathOffsetDisable");
    EXPECT_TRUE(sentOf("MotionControl.getExecId").empty());  // no wait after a refusal
  }
  standin.rpc().clearScripts();

  // No inverse kinematics for the joint form: nothing moves.
  pin("RobotAlgorithm.inverseKinematics", json::array({Joints(), -23}));
  mark();
  EXPECT_EQ(service.robotMoveJointToTargetPositionByRelative(frame, offset, true), 21104);
  EXPECT_TRUE(sentOf("MotionControl.moveJoint").empty());
  EXPECT_EQ(sentMethods().back(), "MotionControl.pathOffsetDisable");
}

// The profile joint move in a base or user frame hands its offset to the
// controller as a path offset, which stays on after a move; when no move
// was accepted, the offset is disabled again, or it would displace every
// later move.
TEST_F(LegacyUserFrameMoves, ProfileJointMoveFailuresDisableThePathOffset) {
  const CoordCalibrateByJointAngleAndTool frame = turnedFrame();
  const auto pathOffsetOn = [this] {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    return standin.robot().path_offset_enabled;
  };
  morv_standin::Fault noInverse, refused, gone;
  noInverse.result = json::array({Joints(), -23});
  refused.result = 1;
  gone.error = morv_standin::RpcError{-32000, "gone", std::nullopt};
  struct Case {
    const char* name;
    int frame_type;
    const char* method;  // the method that fails
    const morv_standin::Fault* fault;
    int result;
  };
  const Case cases[] = {
      {"base, no inverse", 0, "RobotAlgorithm.inverseKinematics", &noInverse, 21104},
      {"user frame, no inverse", 2, "RobotAlgorithm.inverseKinematics", &noInverse, 21104},
      {"base, move refused", 0, "MotionControl.moveJoint", &refused, 10001},
      {"user frame, offset not set", 2, "MotionControl.pathOffsetSet", &gone, 10008},
      {"base, moved", 0, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin.rpc().clearScripts();
    if (c.method) standin.rpc().script(robotMethod(c.method), *c.fault);
    MoveProfile_t profile{};
    profile.relativeMove = offsetOf(0.1, 0, 0);
    if (c.frame_type == 2) profile.userCoord = frame;
    profile.jointMaxAcc[0] = profile.jointMaxVelc[0] = 1.0;
    Joints joints = kTarget;
    mark();
    EXPECT_EQ(service.robotServiceJointMove(profile, joints.data(), false), c.result);
    EXPECT_EQ(sentOf("MotionControl.pathOffsetEnable").size(), 1u);
    EXPECT_EQ(pathOffsetOn(), c.result == 0);
    EXPECT_EQ(sentOf("MotionControl.pathOffsetDisable").size(), c.result == 0 ? 0u : 1u);
  }
  standin.rpc().clearScripts();
}

// The arm moves by the offset, so the wait follows the motion, not the
// joints of the pose read before it.
TEST_F(LegacyUserFrameMoves, RelativeMovesWaitForTheMotion) {
  const CoordCalibrateByJointAngleAndTool frame = turnedFrame();
  ASSERT_EQ(service.robotMoveJointToTargetPositionByRelative(frame, offsetOf(0.1, 0, 0), true), 0);
  EXPECT_FALSE(sentOf("MotionControl.getExecId").empty());

  setMotionDuration(Ms(60000));
  ServiceInterfaceAccess::setWaitLimits(service, std::chrono::seconds(1), std::chrono::seconds(30));
  EXPECT_EQ(service.robotMoveLineToTargetPositionByRelative(frame, offsetOf(0.1, 0, 0), true), 10007);
}

TEST_F(LegacyUserFrameMoves, RelativeMoveFrames) {
  // A type-2 frame without a frame: its code, nothing but its kinematics.
  const CoordCalibrateByJointAngleAndTool line = lineFrame();
  mark();
  EXPECT_EQ(service.robotMoveLineToTargetPositionByRelative(line, offsetOf(0.1, 0, 0), false), 10015);
  EXPECT_TRUE(onlyForwardKinematicsSent());
  // Another type keeps the offset in base axes.
  CoordCalibrateByJointAngleAndTool base = line;
  base.coordType = 0;
  mark();
  EXPECT_EQ(service.robotMoveLineToTargetPositionByRelative(base, offsetOf(0.1, 0, 0), false), 0);
  EXPECT_TRUE(near(sentOf("MotionControl.pathOffsetSet").at(0).at("offset").get<Joints>(), {k10cm, 0, 0, 0, 0, 0},
                   1e-9));
  // A failed conversion passes to the caller.
  standin.rpc().setError(robotMethod("RobotAlgorithm.forwardKinematics"), -32000, "no");
  EXPECT_THROW(service.robotMoveJointToTargetPositionByRelative(base, offsetOf(0.1, 0, 0), false), MorvException);
}

}  // namespace
}  // namespace legacy_test
