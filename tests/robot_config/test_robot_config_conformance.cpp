// The whole RobotConfig catalogue against the stand-in, request by request.
#include "conformance.h"
#include "morv/rpc/rpc_client.h"
#include "registry.h"
#include "robot_config_fixture.h"

namespace {

using robot_config_registry::kRobotConfig;

TEST_F(RobotConfigTest, Conformance) {
  EXPECT_EQ(kRobotConfig.size(), 60u);
  conformance::runCases(standin.rpc(), *config, "rob1.RobotConfig", kRobotConfig,
                        conformance::loadCases("RobotConfig"));
}

}  // namespace
