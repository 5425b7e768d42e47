// A logged-in client on an in-process stand-in with two robots, "rob1" and
// "rob2", and a check of the MorvException a call raises.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "connected_client.h"
#include "controller.h"
#include "morv/rpc/rpc_client.h"

namespace robot_state_tests {

class RobotFixture : public morv_test::ConnectedClient {
 protected:
  RobotFixture() : ConnectedClient(makeInfo()) {}

  void SetUp() override {
    ConnectedClient::SetUp();
    if (HasFatalFailure()) return;
    robot = client.getRobotInterface("rob1");
    state = robot->getRobotState();
    manage = robot->getRobotManage();
  }

  static morv_standin::ControllerInfo makeInfo() {
    morv_standin::ControllerInfo info;
    info.robots = {"rob1", "rob2"};
    return info;
  }

  /// Runs `f` on rob1's model with its mutex held (the server's threads
  /// use the model too).
  template <typename F>
  auto inModel(F&& f) {
    morv_standin::RobotModel& model = *standin.robots().at(0);
    std::lock_guard<std::mutex> guard(model.mutex);
    return f(model);
  }

  std::shared_ptr<quor::common_interface::RobotInterface> robot;
  std::shared_ptr<quor::common_interface::RobotState> state;
  std::shared_ptr<quor::common_interface::RobotManage> manage;
};

/// Runs `call` and checks that it raises MorvException with `code` and a
/// message equal to `message` (or ending in it when `suffix_only`).
template <typename F>
void expectMorv(F&& call, int code, const std::string& message, bool suffix_only = false) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const quor::common_interface::MorvException& e) {
    EXPECT_EQ(e.code(), code) << e.what();
    const std::string what = e.what();
    if (suffix_only) {
      const bool ends = what.size() >= message.size() &&
                        what.compare(what.size() - message.size(), message.size(), message) == 0;
      EXPECT_TRUE(ends) << what << "\n  does not end in: " << message;
    } else {
      EXPECT_EQ(what, message);
    }
  }
}

}  // namespace robot_state_tests
