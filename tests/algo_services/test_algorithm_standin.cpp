// The stand-in's RobotAlgorithm, SyncMove and Trace models through the
// client: kinematics of its documented arm, and the state that reads back.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "algo_fixture.h"

namespace {

using namespace quor::common_interface;
using Vec = std::vector<double>;

// π computed as acos(-1), since std::acos(-1.0) is exact to double precision and needs no
// constant.
const double kPi = std::acos(-1.0);

// Maps an angle into [-π, π]: 3π/2 becomes -π/2, so angles a whole turn apart compare as equal.
double wrapped(double angle) { return std::remainder(angle, 2.0 * kPi); }

// ASSERT_EQ only leaves this helper, not the calling test; the element checks are skipped when the
// sizes differ.
void expectNear(const Vec& got, const Vec& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

class AlgorithmStandin : public AlgoServices {
 protected:
  // The comparison runs through the client's Math service with a tolerance of 1e-9.
  void expectSamePose(const Vec& got, const Vec& want) {
    EXPECT_TRUE(client_.getMath()->poseEqual(got, want, 1e-9)) << ::testing::PrintToString(got);
  }
  RobotAlgorithm& algo() { return *robot_->getRobotAlgorithm(); }
  // Flags a non-zero code as a failure and returns the pose either way.
  Vec forward(const Vec& q) {
    const auto [pose, code] = algo().forwardKinematics(q);
    EXPECT_EQ(code, 0);
    return pose;
  }
};

TEST_F(AlgorithmStandin, ForwardKinematicsOfTheDocumentedArm) {
  // All joints at zero: the arm lies stretched along -x, the wrist offsets
  // give y = -(d4 + d6) and z = d1 - d5; the flange looks along -y.
  expectNear(forward(Vec(6, 0.0)), {-0.8, -0.225, 0.045, kPi / 2, 0.0, 0.0}, 1e-12);
  // Joint 1 turns the whole arm about the base's z.
  const Vec turned = forward({kPi / 2, 0.0, 0.0, 0.0, 0.0, 0.0});
  // A quarter turn about z maps (x, y) to (-y, x): (-0.8, -0.225) becomes (0.225, -0.8), and z
  // stays at 0.045.
  expectNear({turned[0], turned[1], turned[2]}, {0.225, -0.8, 0.045}, 1e-12);
}

TEST_F(AlgorithmStandin, InverseComesBackToTheForwardJoints) {
  // Joints and the number of branches of their pose (the third pose has
  // only four: a numeric search from thousands of random seeds finds no more).
  const std::vector<std::pair<Vec, std::size_t>> configurations = {
      {{0.3, -1.2, 1.4, -0.5, 1.1, 0.2}, 8},
      {{-2.0, -0.6, -1.9, 0.8, -1.3, 2.5}, 8},
      {{1.0, -2.2, 0.7, -1.5, 0.6, -3.0}, 4},
  };
  for (const auto& [q, branches] : configurations) {
    SCOPED_TRACE(::testing::PrintToString(q));
    const Vec pose = forward(q);
    // Moving the seed 0.3 rad off every joint makes the solver return to q from a nearby start
    // rather than simply being handed q.
    Vec seed = q;
    for (double& angle : seed) angle += 0.3;
    // Both calls give the same tuple type, so they can share one braced list; the second passes q
    // itself as its first argument.
    for (const auto& [solution, code] : {algo().inverseKinematics(seed, pose), algo().inverseToolKinematics(q, pose)}) {
      EXPECT_EQ(code, 0);
      expectNear(solution, q, 1e-6);
    }
    const auto [all, code] = algo().inverseKinematicsAll(pose);
    EXPECT_EQ(code, 0);
    bool has_q = false;
    for (const Vec& solution : all) {
      expectSamePose(forward(solution), pose);
      double gap = 0.0;
      // The largest per-joint difference after wrapping, so a solution that differs from q by 2π
      // in a joint still counts as q.
      for (std::size_t i = 0; i < 6; ++i) gap = std::max(gap, std::abs(wrapped(solution[i] - q[i])));
      has_q = has_q || gap < 1e-6;
    }
    EXPECT_TRUE(has_q) << all.size() << " solutions";
    EXPECT_EQ(all.size(), branches);
  }
}

TEST_F(AlgorithmStandin, KinematicsFollowTheConfiguredToolOffset) {
  const Vec q{0.3, -1.2, 1.4, -0.5, 1.1, 0.2};
  const Vec flange = forward(q);
  {
    std::lock_guard<std::mutex> lock(model().mutex);
    model().tcp_offset = {0.0, 0.0, 0.2, 0.0, 0.0, 0.0};
  }
  // Without a tcp offset, forward gives the flange pose; with 0.2 along the tool's z it must equal
  // the flange pose carried through that offset.
  const Vec tool = forward(q);
  const Vec expected = client_.getMath()->poseTrans(flange, {0.0, 0.0, 0.2, 0.0, 0.0, 0.0});
  expectNear(tool, expected, 1e-9);
  expectNear(std::get<0>(algo().forwardToolKinematics(q)), expected, 1e-9);
  // Fed the tool pose, the inverse must subtract the same offset to return q.
  expectNear(std::get<0>(algo().inverseKinematics(q, tool)), q, 1e-6);
}

TEST_F(AlgorithmStandin, FailuresAnswerNegatedCodes) {
  // The same unreachable pose yields different negated codes from the nearest-solution call and
  // from the all-solutions call.
  const Vec far{5.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const auto [none, no_converge] = algo().inverseKinematics(Vec(6, 0.0), far);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(no_converge, -MORV_IK_NO_CONVERGE);
  const auto [all, no_solution] = algo().inverseKinematicsAll(far);
  EXPECT_TRUE(all.empty());
  EXPECT_EQ(no_solution, -MORV_IK_NO_SOLU);
  // An empty joint list and a one-element seed both answer the negated dimension error.
  EXPECT_EQ(std::get<1>(algo().forwardKinematics({})), -MORV_DIMENSION_ERR);
  EXPECT_EQ(std::get<1>(algo().inverseKinematics({0.0}, Vec(6, 0.0))), -MORV_DIMENSION_ERR);
}

TEST_F(AlgorithmStandin, IdentificationAndPaths) {
  // Before any identification, this returns MORV_BAD_STATE itself, not negated.
  EXPECT_EQ(algo().payloadCalculateFinished(), MORV_BAD_STATE);
  EXPECT_EQ(algo().payloadIdentify("a.csv", "b.csv"), 0);
  EXPECT_EQ(algo().payloadCalculateFinished(), 0);
  EXPECT_EQ(std::get<1>(algo().getPayloadIdentifyResult()).size(), 3u);

  EXPECT_EQ(algo().payloadIdentifyTrajGenFinished(), MORV_BAD_STATE);
  TrajConfig config{};
  config.envelopings.push_back({EnvelopingShape::Column, {0.1, 0.3}, ""});
  config.init_joint = Vec(6, 0.0);
  EXPECT_EQ(algo().generatePayloadIdentifyTraj("t1", config), 0);
  EXPECT_EQ(algo().payloadIdentifyTrajGenFinished(), 0);

  EXPECT_TRUE(algo().frictionModelIdentify({{0.0}}, {{0.0}}, {{0.0}}, {{20.0}}));
  EXPECT_FALSE(algo().frictionModelIdentify({{0.0}}, {}, {{0.0}}, {{20.0}}));

  // The test expects five points for the step 0.25, the middle one halfway: {0.5, -0.25}.
  const auto path = algo().pathMovej({0.0, 0.0}, 0.0, {1.0, -0.5}, 0.0, 0.25);
  ASSERT_EQ(path.size(), 5u);
  expectNear(path[2], {0.5, -0.25}, 1e-12);
  const auto corner = algo().pathBlend3Points(0, {0.0}, {1.0}, {0.0}, 0.1, 0.5);
  ASSERT_EQ(corner.size(), 5u);
  expectNear(corner[2], {1.0}, 1e-12);
  // Start and end lists of different lengths give no path.
  EXPECT_TRUE(algo().pathMovej({0.0}, 0.0, {1.0, 2.0}, 0.0, 0.1).empty());

  const auto [frame, code] = algo().calibWorkpieceCoordinatePara(
      {{0.0, -1.2, 1.4, -0.5, 1.1, 0.2}, {0.3, -1.2, 1.4, -0.5, 1.1, 0.2}, {0.0, -1.0, 1.4, -0.5, 1.1, 0.2}}, 0);
  EXPECT_EQ(code, 0);
  // The calibrated frame's origin must be the tool position at the first of the three joint
  // points.
  const Vec origin = forward({0.0, -1.2, 1.4, -0.5, 1.1, 0.2});  // the first point
  expectNear({frame[0], frame[1], frame[2]}, {origin[0], origin[1], origin[2]}, 1e-12);
  const auto [accelerations, dynamics_code] = algo().forwardDynamics(Vec(6, 0.0), {1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
  EXPECT_EQ(dynamics_code, 0);
  // A tolerance of 0 demands exactly the torques passed in.
  expectNear(accelerations, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 0.0);
}

TEST_F(AlgorithmStandin, SyncMoveState) {
  SyncMove& sync = *robot_->getSyncMove();
  EXPECT_FALSE(sync.isSyncMoveOn());
  // With sync off, a segment is refused; a second syncMoveOn while on answers MORV_BAD_STATE.
  EXPECT_FALSE(sync.syncMoveSegment(1));
  EXPECT_EQ(sync.syncMoveOn("s1", {"rob2", "conveyor"}), 0);
  EXPECT_EQ(sync.syncMoveOn("s2", {}), MORV_BAD_STATE);
  EXPECT_TRUE(sync.isSyncMoveOn());
  EXPECT_TRUE(sync.syncMoveSegment(1));
  EXPECT_EQ(sync.syncMoveSuspend(), 0);
  // While suspended, segments are refused again.
  EXPECT_FALSE(sync.syncMoveSegment(2));
  EXPECT_EQ(sync.syncMoveResume(), 0);
  EXPECT_EQ(sync.syncMoveOff("other"), MORV_BAD_STATE);
  EXPECT_EQ(sync.syncMoveOff("s1"), 0);
  EXPECT_FALSE(sync.isSyncMoveOn());
  EXPECT_EQ(sync.syncMoveSuspend(), MORV_BAD_STATE);
  // The lock stays held to the end of the test; the set comparison ignores task order.
  std::lock_guard<std::mutex> lock(model().mutex);
  EXPECT_EQ(std::set<std::string>(model().sync_tasks.begin(), model().sync_tasks.end()),
            (std::set<std::string>{"rob2", "conveyor"}));
}

TEST_F(AlgorithmStandin, TraceMessagesQueueForPeek) {
  Trace& trace = *robot_->getTrace();
  EXPECT_TRUE(trace.peek(10, 0).empty());
  EXPECT_EQ(trace.alarm(WARNING, 1001, {"a", "b"}), 0);
  EXPECT_EQ(trace.popup(ERROR, "Title", "Text", 2), 0);
  EXPECT_EQ(trace.textmsg("note"), 0);

  const std::vector<RobotMsg> all = trace.peek(10, 0);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].level, WARNING);
  EXPECT_EQ(all[0].code, 1001);
  EXPECT_EQ(all[0].source, "rob1");
  EXPECT_EQ(all[0].args, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(all[1].level, ERROR);
  // popup records its title, text and the integer 2, as text, in args.
  EXPECT_EQ(all[1].args, (std::vector<std::string>{"Title", "Text", "2"}));
  EXPECT_EQ(all[2].level, INFO);
  EXPECT_EQ(all[2].args, (std::vector<std::string>{"note"}));
  // Timestamps strictly increase, which the peek filter below relies on.
  EXPECT_LT(all[0].timestamp, all[1].timestamp);
  EXPECT_LT(all[1].timestamp, all[2].timestamp);

  // Only messages after last_time, at most num of them, oldest first.
  const std::vector<RobotMsg> newer = trace.peek(1, all[0].timestamp);
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(newer[0].timestamp, all[1].timestamp);
  EXPECT_TRUE(trace.peek(10, all[2].timestamp).empty());
  EXPECT_TRUE(trace.peek(0, 0).empty());
  // UINT64_MAX puts no cap on the count, so all three come back.
  EXPECT_EQ(trace.peek(UINT64_MAX, 0).size(), 3u);
}

}  // namespace
