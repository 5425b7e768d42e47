// A stand-in controller with robot "rob1" and a logged-in client on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "connected_client.h"
#include "controller.h"
#include "morv/interfaces/force_control.h"
#include "morv/interfaces/io_control.h"
#include "morv/rpc/rpc_client.h"

namespace force_io {

// Fixture for force and I/O tests: after the connected, logged-in client is set up, fetches robot
// "rob1" and its ForceControl and IoControl handles.
class StandinRobot : public morv_test::ConnectedClient {
 protected:
  void SetUp() override {
    ConnectedClient::SetUp();
    // If the base setup already failed fatally, stop here so no robot lookup runs on a client that
    // never connected.
    if (HasFatalFailure()) return;
    robot = client.getRobotInterface("rob1");
    ASSERT_TRUE(robot);
    force = robot->getForceControl();
    io = robot->getIoControl();
  }

  morv_standin::RobotModel& model() { return *standin.robots().at(0); }

  std::shared_ptr<quor::common_interface::RobotInterface> robot;
  std::shared_ptr<quor::common_interface::ForceControl> force;
  std::shared_ptr<quor::common_interface::IoControl> io;
};

using morv_test::expectFailure;

}  // namespace force_io
