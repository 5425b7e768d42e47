// A RobotConfig of robot "rob1" logged in to a fresh stand-in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "connected_client.h"
#include "controller.h"
#include "morv/interfaces/robot_config.h"
#include "morv/rpc/rpc_client.h"

class RobotConfigTest : public morv_test::ConnectedClient {
 protected:
  void SetUp() override {
    ConnectedClient::SetUp();
    if (HasFatalFailure()) return;
    config = client.getRobotInterface("rob1")->getRobotConfig();
    ASSERT_TRUE(config);
  }

  std::shared_ptr<quor::common_interface::RobotConfig> config;
};
