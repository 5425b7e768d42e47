// A RobotConfig of robot "rob1" logged in to a fresh stand-in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller.h"
#include "morv/interfaces/robot_config.h"
#include "morv/rpc/rpc_client.h"

class RobotConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    client.setLogHandler([](int, const char*, int, const std::string&) {});
    client.setRequestTimeout(2000);
    ASSERT_EQ(client.connect("127.0.0.1", standin.port()), 0);
    ASSERT_EQ(client.login("u", "p"), 0);
    config = client.getRobotInterface("rob1")->getRobotConfig();
    ASSERT_TRUE(config);
  }

  morv_standin::StandinController standin;
  quor::morv_sdk::RpcClient client;
  std::shared_ptr<quor::common_interface::RobotConfig> config;
};
