// Legacy forward and inverse kinematics, tool calibrations and targets by
// position, against the stand-in's arm.
#include <Eigen/Geometry>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "legacy_fixture.h"
#include "pose_math.h"
#include "request_log.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using json = nlohmann::json;
using Values = std::vector<double>;

const double kJoints[6] = {0.3, -0.4, 1.1, 0.2, 0.9, -0.6};
const Values kTool{0.01, -0.02, 0.15, 0.1, 0.2, 0.3};

// Helpers over the logged-in fixture: they change the robot state that answers the RPC requests,
// count logged requests and compare waypoints byte by byte.
class LegacyKinematics : public LegacyLoggedIn {
 protected:
  // Takes the robot's mutex before writing tcp_offset, so the write cannot interleave with
  // anything else that holds that mutex while reading the state.
  void setTcpOffset(const Values& offset) {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().tcp_offset = offset;
  }
  // Counts the logged requests for one method; the tests compare counts before and after a call to
  // prove whether it sent anything.
  std::size_t sent(const std::string& method) { return paramsOf(standin.rpc(), method).size(); }

  // Every byte is set to 0x5a, so any field a call writes differs from a fresh stale() value;
  // same() uses this to show a failing call wrote nothing.
  static rs::wayPoint_S stale() {
    rs::wayPoint_S w;
    std::memset(&w, 0x5a, sizeof w);
    return w;
  }
  // Bytewise equality, padding included; it is only compared against stale() values, which are
  // filled the same way.
  static bool same(const rs::wayPoint_S& a, const rs::wayPoint_S& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  // Eigen's constructor takes (w, x, y, z) while it stores x, y, z, w, so the fields must be
  // passed in this order.
  static Eigen::Quaterniond quaternion(const rs::Ori& q) { return Eigen::Quaterniond(q.w, q.x, q.y, q.z); }
};

// Forward kinematics must give the flange pose whatever tool offset is configured, and inverse
// kinematics must add that offset back before solving.
TEST_F(LegacyKinematics, ForwardRemovesAndInverseAddsTheToolOffset) {
  rs::wayPoint_S bare{};
  // Taken before the test sets any offset; this pose is the flange reference the later calls are
  // compared to.
  ASSERT_EQ(service.robotServiceRobotFk(kJoints, 6, bare), 0) << err.text();
  // The input joints are copied into the waypoint exactly, hence EXPECT_EQ rather than a
  // tolerance.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bare.jointAngles[i], kJoints[i]);

  // The controller now reports the pose of a tool centre point; the
  // waypoint still carries the flange.
  setTcpOffset(kTool);
  rs::wayPoint_S flange{};
  ASSERT_EQ(service.robotServiceRobotFk(kJoints, 6, flange), 0) << err.text();
  EXPECT_NEAR(flange.position.x, bare.position.x, 1e-9);
  EXPECT_NEAR(flange.position.y, bare.position.y, 1e-9);
  EXPECT_NEAR(flange.position.z, bare.position.z, 1e-9);
  // q and -q describe the same rotation, so either sign of the returned quaternion passes.
  EXPECT_TRUE(quaternion(flange.orientation).isApprox(quaternion(bare.orientation), 1e-6) ||
              quaternion(flange.orientation).coeffs().isApprox(-quaternion(bare.orientation).coeffs(), 1e-6));

  // And back: the joints are found again from a nearby reference.
  const double near[6] = {0.35, -0.35, 1.0, 0.25, 0.85, -0.55};
  // Starts stale so the checks below also prove that position and orientation were overwritten.
  rs::wayPoint_S solved = stale();
  ASSERT_EQ(service.robotServiceRobotIk(near, flange.position, flange.orientation, solved), 0) << err.text();
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(solved.jointAngles[i], kJoints[i], 1e-5) << i;
  // Compared bytewise: the requested pose is copied into the result unchanged, not recomputed from
  // the solved joints.
  EXPECT_EQ(std::memcmp(&solved.position, &flange.position, sizeof flange.position), 0);
  EXPECT_EQ(std::memcmp(&solved.orientation, &flange.orientation, sizeof flange.orientation), 0);

  // Every closed-form solution puts the flange there.
  std::vector<rs::wayPoint_S> all(10, stale());
  // The list starts with ten stale entries; this overload replaces its contents with the solutions
  // found.
  ASSERT_EQ(service.robotServiceRobotIk(flange.position, flange.orientation, all), 0) << err.text();
  ASSERT_FALSE(all.empty());
  // Each solution is run back through forward kinematics; only x and z are compared.
  for (const auto& s : all) {
    rs::wayPoint_S again{};
    ASSERT_EQ(service.robotServiceRobotFk(s.jointAngles, 6, again), 0);
    EXPECT_NEAR(again.position.x, flange.position.x, 1e-6);
    EXPECT_NEAR(again.position.z, flange.position.z, 1e-6);
  }
}

TEST_F(LegacyKinematics, ForwardRefusalsAndMalformedAnswers) {
  const std::size_t before = standin.rpc().requestCount();
  rs::wayPoint_S w = stale();
  EXPECT_EQ(service.robotServiceRobotFk(kJoints, 5, w), rs::ErrParam);
  EXPECT_EQ(service.robotServiceRobotFk(nullptr, 6, w), rs::ErrParam);
  EXPECT_EQ(standin.rpc().requestCount(), before);

  // One scripted failure: a label, the method whose answer is replaced, the JSON answer and the
  // return code expected.
  struct Case {
    const char* what;
    const char* method;
    json answer;
    int result;
  };
  // A nonzero status (-16) maps to ErrForwardKin; a pose, offset or quaternion with too few values
  // maps to ErrResolveResponse.
  const Case cases[] = {
      {"refused", "RobotAlgorithm.forwardKinematics", json::array({json::array(), -16}), rs::ErrForwardKin},
      {"short pose", "RobotAlgorithm.forwardKinematics", json::array({Values{1.0, 2.0, 3.0}, 0}),
       rs::ErrResolveResponse},
      {"short offset", "RobotConfig.getTcpOffset", Values{0.0, 0.0}, rs::ErrResolveResponse},
      {"short quaternion", "Math.rpyToQuaternion", Values{1.0, 0.0, 0.0}, rs::ErrResolveResponse},
  };
  for (const Case& c : cases) {
    // Names starting with "Math." are used as given; every other name goes through robotMethod
    // first.
    const std::string method = std::string(c.method).rfind("Math.", 0) == 0 ? c.method : robotMethod(c.method);
    morv_standin::Fault answer;
    answer.result = c.answer;
    standin.rpc().script(method, answer);
    EXPECT_EQ(service.robotServiceRobotFk(kJoints, 6, w), c.result) << c.what;
    // In every case the output waypoint keeps its stale bytes.
    EXPECT_TRUE(same(w, stale())) << c.what;
    // Removes the scripted answer so the next case starts from the default answers.
    standin.rpc().clearScripts();
  }
  // Both requests go out before the status is looked at.
  standin.rpc().setResult(robotMethod("RobotAlgorithm.forwardKinematics"), json::array({json::array(), -16}));
  // Although forward kinematics is refused with -16, the offset request count still rises by one,
  // so both requests are sent before the status decides the result.
  const std::size_t offsets = sent(robotMethod("RobotConfig.getTcpOffset"));
  EXPECT_EQ(service.robotServiceRobotFk(kJoints, 6, w), rs::ErrForwardKin);
  EXPECT_EQ(sent(robotMethod("RobotConfig.getTcpOffset")), offsets + 1);
}

TEST_F(LegacyKinematics, InverseStatusesPassUnmapped) {
  const rs::Pos p{0.3, 0.1, 0.4};
  // With w first, (0, 1, 0, 0) is a half-turn about x, so the flange z axis points along base -z.
  const rs::Ori q{0.0, 1.0, 0.0, 0.0};
  const std::string ik = robotMethod("RobotAlgorithm.inverseKinematics");

  // A solution with a status is still handed back.
  standin.rpc().setResult(ik, json::array({Values{1, 2, 3, 4, 5, 6, 7}, -23}));
  rs::wayPoint_S w = stale();
  // The status -23 is returned as it is, yet the first six of the seven answered values still fill
  // jointAngles and the position comes from p.
  EXPECT_EQ(service.robotServiceRobotIk(kJoints, p, q, w), -23);
  EXPECT_EQ(w.jointAngles[5], 6.0);
  EXPECT_EQ(w.position.y, 0.1);

  // Too short to be a solution: the status, else 10010; nothing written.
  standin.rpc().setResult(ik, json::array({json::array(), -23}));
  w = stale();
  // With an empty solution the status is returned; with two values and status 0 the call gives
  // ErrResolveResponse; in both cases w is untouched.
  EXPECT_EQ(service.robotServiceRobotIk(kJoints, p, q, w), -23);
  EXPECT_TRUE(same(w, stale()));
  standin.rpc().setResult(ik, json::array({Values{1, 2}, 0}));
  EXPECT_EQ(service.robotServiceRobotIk(kJoints, p, q, w), rs::ErrResolveResponse);
  EXPECT_TRUE(same(w, stale()));
  EXPECT_EQ(service.robotServiceRobotIk(nullptr, p, q, w), rs::ErrParam);

  // A failed request: its code mapped, its text on stderr.
  standin.rpc().setError(ik, -3, "link lost");
  // Transport error -3 maps to ErrSocketConnect, and the error text reaches err.
  EXPECT_EQ(service.robotServiceRobotIk(kJoints, p, q, w), rs::ErrSocketConnect);
  EXPECT_TRUE(err.contains("link lost"));

  // The target sent is the flange pose with the configured tool added.
  setTcpOffset({0.0, 0.0, 0.1, 0.0, 0.0, 0.0});
  standin.rpc().setResult(ik, json::array({Values(6, 0.0), 0}));
  ASSERT_EQ(service.robotServiceRobotIk(kJoints, p, q, w), 0);
  // Worked: flange z 0.4, tool +0.1 along a flange z axis that points down, so the pose sent has z
  // = 0.4 - 0.1 = 0.3.
  const json pose = paramsOf(standin.rpc(), ik).back().at("pose");
  EXPECT_NEAR(pose[2].get<double>(), 0.3, 1e-9);  // the flange points down (half-turn about x)
  // The reference joints are sent unchanged as qnear.
  EXPECT_EQ(paramsOf(standin.rpc(), ik).back().at("qnear").get<Values>(), Values(kJoints, kJoints + 6));
}

// Inverse kinematics for all solutions overwrites the list: a good answer replaces it, a malformed
// one leaves it, and an empty one clears it.
TEST_F(LegacyKinematics, AllSolutionsReplaceTheList) {
  const std::string all = robotMethod("RobotAlgorithm.inverseKinematicsAll");
  const rs::Pos p{0.3, 0.1, 0.4};
  const rs::Ori q{1.0, 0.0, 0.0, 0.0};
  json four = json::array();
  for (int i = 0; i < 4; ++i) four.push_back(Values{double(i), 1, 2, 3, 4, 5});
  standin.rpc().setResult(all, json::array({four, 0}));
  // Ten stale entries become four, so the answer replaces the list rather than appending to it.
  std::vector<rs::wayPoint_S> solutions(10, stale());
  ASSERT_EQ(service.robotServiceRobotIk(p, q, solutions), 0);
  ASSERT_EQ(solutions.size(), 4u);
  EXPECT_EQ(solutions[3].jointAngles[0], 3.0);
  EXPECT_EQ(solutions[3].jointAngles[5], 5.0);
  // Position and orientation come from the request, not from the answer.
  EXPECT_EQ(solutions[3].position.x, 0.3);
  EXPECT_EQ(solutions[3].orientation.w, 1.0);

  // A solution under six values: nothing changes.
  four[2] = Values{1, 2, 3};
  // One solution now has three values: status -5 is returned; with status 0 the result is
  // ErrResolveResponse, and the list keeps its four entries.
  standin.rpc().setResult(all, json::array({four, -5}));
  EXPECT_EQ(service.robotServiceRobotIk(p, q, solutions), -5);
  standin.rpc().setResult(all, json::array({four, 0}));
  EXPECT_EQ(service.robotServiceRobotIk(p, q, solutions), rs::ErrResolveResponse);
  EXPECT_EQ(solutions.size(), 4u);
  // An empty answer is not malformed: the status is returned and the list is cleared.
  standin.rpc().setResult(all, json::array({json::array(), -5}));
  EXPECT_EQ(service.robotServiceRobotIk(p, q, solutions), -5);
  EXPECT_TRUE(solutions.empty());
}

/// Flange waypoints whose tool tip (offset t) touches the point c.
std::vector<rs::wayPoint_S> touching(const Eigen::Vector3d& t, const Eigen::Vector3d& c, int n) {
  // Angle triples about x, y and z, reused cyclically through i % 7 when more than seven points
  // are asked for.
  const double angles[][3] = {{3.1, 0.0, 0.0}, {2.6, 0.4, 0.3}, {3.0, -0.5, 1.2}, {-2.7, 0.2, -0.8},
                              {2.9, 0.3, -1.5}, {-2.9, -0.3, 2.0}, {3.0, 0.1, 0.5}};
  std::vector<rs::wayPoint_S> points;
  for (int i = 0; i < n; ++i) {
    const auto* a = angles[i % 7];
    // r = Rz(a[2]) * Ry(a[1]) * Rx(a[0]).
    const Eigen::Quaterniond r = Eigen::AngleAxisd(a[2], Eigen::Vector3d::UnitZ()) *
                                 Eigen::AngleAxisd(a[1], Eigen::Vector3d::UnitY()) *
                                 Eigen::AngleAxisd(a[0], Eigen::Vector3d::UnitX());
    // flange + r * t = c, so the tool tip lies on c for every orientation.
    const Eigen::Vector3d flange = c - r * t;
    rs::wayPoint_S w{};
    w.position = rs::Pos{flange.x(), flange.y(), flange.z()};
    w.orientation = rs::Ori{r.w(), r.x(), r.y(), r.z()};
    points.push_back(w);
  }
  return points;
}

// A single point list is padded to 24 pose slots for the identification request, and more than 24
// points are refused locally.
TEST_F(LegacyKinematics, OneListCalibrationSendsTwentyFourEntries) {
  const Eigen::Vector3d t(0.01, -0.02, 0.15);
  const auto points = touching(t, Eigen::Vector3d(0.5, 0.1, 0.2), 4);
  rs::ToolInEndDesc tool{};
  // Four points touching (0.5, 0.1, 0.2) with tool t; the identified offset must recover t.
  ASSERT_EQ(service.robotServiceToolCalibration(points, 'x', tool), 0);
  EXPECT_NEAR(tool.toolPosition.x, 0.01, 1e-9);
  EXPECT_NEAR(tool.toolPosition.y, -0.02, 1e-9);
  EXPECT_NEAR(tool.toolPosition.z, 0.15, 1e-9);
  EXPECT_NEAR(tool.toolOrientation.w, 1.0, 1e-12);

  // The last identification request; its first four slots hold six values each and the other
  // twenty are empty arrays.
  const auto sentPoses = paramsOf(standin.rpc(), "Math.tcpOffsetIdentify").back().at("poses");
  ASSERT_EQ(sentPoses.size(), 24u);
  for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(sentPoses[i].size(), i < 4 ? 6u : 0u) << i;
  // Each sent pose is position then three angles; position x is copied exactly.
  EXPECT_EQ(sentPoses[1][0].get<double>(), points[1].position.x);
  EXPECT_NEAR(sentPoses[1][3].get<double>(), 2.6, 1e-9);  // roll of the controller's conversion

  // A 25th point: the older interface's out-of-range error, nothing sent.
  const std::size_t before = standin.rpc().requestCount();
  EXPECT_THROW(service.robotServiceToolCalibration(touching(t, Eigen::Vector3d::Zero(), 25), 0, tool),
               std::out_of_range);
  EXPECT_EQ(standin.rpc().requestCount(), before);

  // The identification's status passes; a short offset leaves the tool.
  rs::ToolInEndDesc kept = tool;
  // With only two points the identification's status 5 is returned as the result.
  EXPECT_EQ(service.robotServiceToolCalibration(touching(t, Eigen::Vector3d::Zero(), 2), 0, tool), 5);
  // A three-value offset gives ErrResolveResponse and leaves tool byte for byte as it was.
  standin.rpc().setResult("Math.tcpOffsetIdentify", json::array({Values{1, 2, 3}, 0}));
  EXPECT_EQ(service.robotServiceToolCalibration(points, 0, tool), rs::ErrResolveResponse);
  EXPECT_EQ(std::memcmp(&tool, &kept, sizeof tool), 0);
  // An RPC error here throws MorvException instead of returning a code.
  standin.rpc().setError("Math.tcpOffsetIdentify", -32000, "broken");
  EXPECT_THROW(service.robotServiceToolCalibration(points, 0, tool), quor::common_interface::MorvException);
}

// Two lists fill six slots: each slot takes its position from the position list and its angles
// from the orientation list, index by index.
TEST_F(LegacyKinematics, TwoListCalibrationPairsPositionsWithOrientations) {
  const auto positions = touching(Eigen::Vector3d(0, 0, 0.1), Eigen::Vector3d(0.4, 0, 0.3), 4);
  const auto orientations = touching(Eigen::Vector3d(0, 0, 0.1), Eigen::Vector3d(0.2, 0.2, 0.2), 3);
  rs::ToolInEndDesc tool{};
  // The return value is not checked; only the request sent is.
  service.robotServiceToolCalibration(positions, orientations, rs::ToolOriCalibrateXOXY, tool);
  const auto sentPoses = paramsOf(standin.rpc(), "Math.tcpOffsetIdentify").back().at("poses");
  ASSERT_EQ(sentPoses.size(), 6u);
  // Three orientations fill three of the six slots; the fourth position is not sent.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(sentPoses[i].size(), i < 3 ? 6u : 0u) << i;
  EXPECT_EQ(sentPoses[2][2].get<double>(), positions[2].position.z);
  EXPECT_NEAR(sentPoses[2][5].get<double>(), 1.2, 1e-9);  // yaw of orientation point 2

  // Fewer positions than orientations: refused before anything is sent.
  const std::size_t before = standin.rpc().requestCount();
  // Two positions for three orientations gives ErrToolCalibrationParam.
  EXPECT_EQ(service.robotServiceToolCalibration(std::vector<rs::wayPoint_S>(positions.begin(), positions.begin() + 2),
                                                orientations, rs::ToolOriCalibrateXOXY, tool),
            rs::ErrToolCalibrationParam);
  const auto seven = touching(Eigen::Vector3d(0, 0, 0.1), Eigen::Vector3d::Zero(), 7);
  // Seven pairs exceed six slots: std::out_of_range is thrown, and nothing is sent in any of these
  // refusals.
  EXPECT_THROW(service.robotServiceToolCalibration(seven, seven, rs::ToolOriCalibrateXOXY, tool), std::out_of_range);
  EXPECT_EQ(standin.rpc().requestCount(), before);
}

TEST_F(LegacyKinematics, TargetsByPositionKeepTheOrientation) {
  rs::CoordCalibrateByJointAngleAndTool base{};
  // Set to 1 so the tool orientation is the identity; a zero-initialised quaternion would not be a
  // rotation.
  base.tool.toolOrientation.w = 1.0;
  rs::ToolInEndDesc noTool{};
  noTool.toolOrientation.w = 1.0;
  rs::wayPoint_S current{};
  ASSERT_EQ(service.robotServiceRobotFk(kJoints, 6, current), 0);

  // 5 cm along base x from where the flange is.
  rs::wayPoint_S out = stale();
  // Target is the current flange position moved 0.05 along base x.
  const rs::Pos target{current.position.x + 0.05, current.position.y, current.position.z};
  ASSERT_EQ(service.getTargetWaypointByPosition(current, base, target, noTool, out), 0) << err.text();
  rs::wayPoint_S reached{};
  ASSERT_EQ(service.robotServiceRobotFk(out.jointAngles, 6, reached), 0);
  EXPECT_NEAR(reached.position.x, target.x, 1e-6);
  EXPECT_NEAR(reached.position.y, target.y, 1e-6);
  // The solved joints keep the starting orientation to within 1e-5 rad.
  EXPECT_TRUE(quaternion(reached.orientation).angularDistance(quaternion(current.orientation)) < 1e-5);

  // The same from the robot's own pose and joints.
  {
    // The server state is set to the current joints and pose, since the call below reads them from
    // the controller rather than taking a waypoint.
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().joint_positions.assign(kJoints, kJoints + 6);
    // eulerAngles(2, 1, 0) returns [yaw, pitch, roll]; they are reversed so tcp_pose holds roll,
    // pitch, yaw.
    Eigen::Vector3d rpy = quaternion(current.orientation).toRotationMatrix().eulerAngles(2, 1, 0);
    standin.robot().tcp_pose = {current.position.x, current.position.y, current.position.z, rpy[2], rpy[1], rpy[0]};
  }
  out = stale();
  ASSERT_EQ(service.getJointAngleByTargetPositionKeepCurrentOri(base, target, noTool, out), 0) << err.text();
  ASSERT_EQ(service.robotServiceRobotFk(out.jointAngles, 6, reached), 0);
  EXPECT_NEAR(reached.position.x, target.x, 1e-6);
  EXPECT_NEAR(reached.position.z, target.z, 1e-6);

  // In a user frame: the tool's current position there gives the current joints.
  rs::CoordCalibrateByJointAngleAndTool user{};
  // Frame type 2, defined by three joint sets copied as 18 consecutive doubles.
  user.coordType = 2;
  const double sets[3][6] = {{0.0, -0.5, 1.0, 0.0, 1.0, 0.0}, {0.4, -0.5, 1.0, 0.0, 1.0, 0.0},
                             {0.0, -0.2, 0.8, 0.0, 1.0, 0.0}};
  std::memcpy(user.jointAngles, sets, sizeof sets);
  user.tool.toolOrientation.w = 1.0;
  rs::ToolInEndDesc tool{};
  tool.toolPosition = rs::Pos{0.0, 0.0, 0.1};
  tool.toolOrientation = rs::Ori{1.0, 0.0, 0.0, 0.0};
  rs::Pos inUser{};
  rs::Ori oriInUser{};
  // The current pose expressed in the user frame with this tool; used as the target, it must
  // reproduce kJoints to within 1e-4.
  ASSERT_EQ(service.baseToUserCoordinate(current.position, current.orientation, user, tool, inUser, oriInUser), 0);
  out = stale();
  ASSERT_EQ(service.getTargetWaypointByPosition(current, user, inUser, tool, out), 0) << err.text();
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out.jointAngles[i], kJoints[i], 1e-4) << i;

  rs::CoordCalibrateByJointAngleAndTool flange = base;
  // Frame type 1 is refused with ErrParam, and out keeps its stale bytes.
  flange.coordType = 1;
  out = stale();
  EXPECT_EQ(service.getTargetWaypointByPosition(current, flange, target, noTool, out), rs::ErrParam);
  EXPECT_TRUE(same(out, stale()));
}

}  // namespace
}  // namespace legacy_test
