// A client logged in to a fresh stand-in, with the interface objects of
// the six classes under test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller.h"
#include "morv/interfaces/math.h"
#include "morv/interfaces/robot_algorithm.h"
#include "morv/interfaces/serial.h"
#include "morv/interfaces/socket.h"
#include "morv/interfaces/sync_move.h"
#include "morv/interfaces/trace.h"
#include "morv/rpc/rpc_client.h"

class AlgoServices : public ::testing::Test {
 protected:
  void SetUp() override {
    client_.setLogHandler([](int, const char*, int, const std::string&) {});
    client_.setRequestTimeout(2000);
    ASSERT_EQ(client_.connect("127.0.0.1", standin_.port()), 0);
    ASSERT_EQ(client_.login("user", "password"), 0);
    robot_ = client_.getRobotInterface("rob1");
  }

  morv_standin::RobotModel& model() { return *standin_.robots().front(); }
  /// The last request text the stand-in received, parsed.
  nlohmann::json lastRequest() { return nlohmann::json::parse(standin_.rpc().requests().back()); }

  morv_standin::StandinController standin_;
  quor::morv_sdk::RpcClient client_;
  std::shared_ptr<quor::common_interface::RobotInterface> robot_;
};
