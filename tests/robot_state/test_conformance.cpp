// The catalogues of RobotState and RobotManage, request by request, from the
// tables in tests/conformance/ (shared with the Python suite).
#include "conformance.h"
#include "registries.h"
#include "robot_fixture.h"

namespace {

using robot_state_registries::kRobotManage;
using robot_state_registries::kRobotState;

using Conformance = robot_state_tests::RobotFixture;

TEST_F(Conformance, RobotState) {
  EXPECT_EQ(kRobotState.size(), 54u);
  conformance::runCases(rpc(), *state, "rob1.RobotState", kRobotState, conformance::loadCases("RobotState"));
}

TEST_F(Conformance, RobotManage) {
  EXPECT_EQ(kRobotManage.size(), 23u);
  conformance::runCases(rpc(), *manage, "rob1.RobotManage", kRobotManage, conformance::loadCases("RobotManage"));
}

// The second robot's objects name their own robot in front of the class.
TEST_F(Conformance, EachRobotSendsItsOwnName) {
  auto second = client.getRobotInterface("rob2");
  conformance::runCases(rpc(), *second->getRobotState(), "rob2.RobotState", kRobotState,
                        conformance::loadCases("RobotState"));
  conformance::runCases(rpc(), *second->getRobotManage(), "rob2.RobotManage", kRobotManage,
                        conformance::loadCases("RobotManage"));
}

}  // namespace
