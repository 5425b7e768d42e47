// Powers a robot on, moves it joint by joint and then in a straight line,
// waiting for each motion to end by its execution id.
//
//   move_robot              runs against an in-process stand-in controller
//   move_robot HOST PORT    runs against the controller at HOST:PORT
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "morv/core/error.h"
#include "morv/rpc/rpc_client.h"

#if __has_include("controller.h")
#include "controller.h"
#define MOVE_ROBOT_HAS_STANDIN 1
#endif

using quor::common_interface::MorvException;
using quor::common_interface::MotionControl;
using quor::common_interface::RobotInterface;
using quor::common_interface::RobotModeType;

namespace {

using Clock = std::chrono::steady_clock;

/// Waits until the motion just queued has ended: first (up to 400 ms) for
/// it to get an execution id, then for that id to change. False when the
/// motion is still running after `limit`.
bool waitForMotion(MotionControl& motion, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  const auto poll = std::chrono::milliseconds(20);
  int id = motion.getExecId();
  for (const auto appear = Clock::now() + std::chrono::milliseconds(400); id == -1 && Clock::now() < appear;) {
    std::this_thread::sleep_for(poll);
    id = motion.getExecId();
  }
  if (id == -1) return true;  // ended before we saw it, or never reported
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(poll);
    if (motion.getExecId() != id) return true;
  }
  return false;
}

/// Powers the robot on and releases its brakes; true once it is Running
/// (within 30 s).
bool powerOn(RobotInterface& robot) {
  const auto manage = robot.getRobotManage();
  const auto state = robot.getRobotState();
  const auto waitFor = [&](RobotModeType mode) {
    for (const auto deadline = Clock::now() + std::chrono::seconds(30); Clock::now() < deadline;) {
      if (state->getRobotModeType() == mode) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  if (state->getRobotModeType() == RobotModeType::Running) return true;
  std::cout << "poweron: status " << manage->poweron() << '\n';
  if (!waitFor(RobotModeType::Idle)) return false;
  std::cout << "startup: status " << manage->startup() << '\n';
  return waitFor(RobotModeType::Running);
}

int run(const std::string& host, int port) {
  quor::morv_sdk::RpcClient client;
  client.setRequestTimeout(1000);
  if (client.connect(host, port) != 0) {
    std::cerr << "cannot connect to " << host << ":" << port << '\n';
    return 1;
  }
  client.login("user", "password");
  const std::vector<std::string> robots = client.getRobotNames();
  if (robots.empty()) {
    std::cerr << "the controller reports no robot\n";
    return 1;
  }
  std::cout << "robot " << robots.front() << '\n';
  const std::shared_ptr<RobotInterface> robot = client.getRobotInterface(robots.front());
  if (!powerOn(*robot)) {
    std::cerr << "the robot did not reach Running\n";
    return 1;
  }
  const std::shared_ptr<MotionControl> motion = robot->getMotionControl();
  const auto limit = std::chrono::seconds(30);

  // Joint by joint: each joint in turn to its target, the others held.
  const std::vector<double> target = {0.0, -0.26, 1.74, 0.43, 1.57, 0.0};
  std::vector<double> q(target.size(), 0.0);
  for (std::size_t joint = 0; joint < target.size(); ++joint) {
    q[joint] = target[joint];
    const int status = motion->moveJoint(q, 1.0, 0.5, 0.0, 0.0);
    std::cout << "joint " << joint + 1 << ": status " << status << '\n';
    if (status != 0) return 1;
    if (!waitForMotion(*motion, limit)) {
      std::cerr << "motion did not end in time\n";
      return 1;
    }
  }

  // Straight down by 5 cm, then back.
  for (double z : {0.25, 0.30}) {
    const int status = motion->moveLine({0.40, -0.12, z, 3.14, 0.0, 1.57}, 0.5, 0.1, 0.0, 0.0);
    std::cout << "line to z=" << z << ": status " << status << '\n';
    if (status != 0) return 1;
    if (!waitForMotion(*motion, limit)) {
      std::cerr << "motion did not end in time\n";
      return 1;
    }
  }
  std::cout << "done, execution id " << motion->getExecId() << ", joints";
  for (double joint : robot->getRobotState()->getJointPositions()) std::cout << ' ' << joint;
  std::cout << '\n';

  // Toggle digital output 0 and read it back.
  const std::shared_ptr<quor::common_interface::IoControl> io = robot->getIoControl();
  for (bool value : {true, false}) {
    io->setStandardDigitalOutput(0, value);
    std::cout << "digital output 0: " << (io->getStandardDigitalOutput(0) ? "on" : "off") << '\n';
  }
  client.logout();
  client.disconnect();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3) return run(argv[1], std::atoi(argv[2]));
#ifdef MOVE_ROBOT_HAS_STANDIN
    if (argc == 1) {
      morv_standin::StandinController standin;
      std::cout << "in-process stand-in controller on port " << standin.port() << '\n';
      return run("127.0.0.1", standin.port());
    }
#endif
    std::cerr << "usage: " << argv[0] << " HOST PORT\n";
    return 2;
  } catch (const MorvException& e) {
    std::cerr << "failed: " << e.code() << " " << e.what() << '\n';
    return 1;
  }
}
