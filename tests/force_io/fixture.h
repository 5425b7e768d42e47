// A stand-in controller with robot "rob1" and a logged-in client on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller.h"
#include "morv/interfaces/force_control.h"
#include "morv/interfaces/io_control.h"
#include "morv/rpc/rpc_client.h"

namespace force_io {

class StandinRobot : public testing::Test {
 protected:
  void SetUp() override {
    client.setLogHandler([](int, const char*, int, const std::string&) {});
    client.setRequestTimeout(2000);
    ASSERT_EQ(client.connect("127.0.0.1", standin.port()), 0);
    client.login("u", "p");
    robot = client.getRobotInterface("rob1");
    ASSERT_TRUE(robot);
    force = robot->getForceControl();
    io = robot->getIoControl();
  }

  morv_standin::RpcService& rpc() { return standin.rpc(); }
  morv_standin::RobotModel& model() { return *standin.robots().at(0); }

  morv_standin::StandinController standin;
  quor::morv_sdk::RpcClient client;
  std::shared_ptr<quor::common_interface::RobotInterface> robot;
  std::shared_ptr<quor::common_interface::ForceControl> force;
  std::shared_ptr<quor::common_interface::IoControl> io;
};

/// Runs `f`, expecting MorvException with `code` and a message that starts
/// with `prefix` and ends with `suffix`.
template <typename F>
void expectFailure(F&& f, int code, const std::string& prefix, const std::string& suffix = "") {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << prefix << "..." << suffix;
  } catch (const quor::common_interface::MorvException& e) {
    const std::string what = e.what();
    EXPECT_EQ(e.code(), code) << what;
    EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
    EXPECT_TRUE(what.size() >= suffix.size() && what.compare(what.size() - suffix.size(), suffix.size(), suffix) == 0)
        << what;
  }
}

}  // namespace force_io
