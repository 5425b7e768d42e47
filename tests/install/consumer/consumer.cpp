// Uses the installed SDK as any C++ program would: connects to the controller
// at HOST PORT, logs in, lists the robots and reads one value of each kind of
// interface. Exits 0 when everything answered.
#include <cstdlib>
#include <iostream>
#include <string>

#include "morv/core/error.h"
#include "morv/rpc/rpc_client.h"

using quor::common_interface::MorvException;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: consumer HOST PORT\n";
    return 2;
  }
  // A default-made interface object raises: the exception's type must be the
  // same on both sides of the library boundary to be caught here.
  try {
    quor::common_interface::RobotState unbound;
    unbound.isPowerOn();
    std::cerr << "a default-made RobotState did not raise\n";
    return 1;
  } catch (const MorvException& e) {
    std::cout << "unbound: " << e.code() << '\n';
  }

  quor::morv_sdk::RpcClient client;
  client.setRequestTimeout(1000);
  if (const int rc = client.connect(argv[1], std::atoi(argv[2])); rc != 0) {
    std::cerr << "connect: " << rc << '\n';
    return 1;
  }
  try {
    client.login("user", "password");
    const auto names = client.getRobotNames();
    if (names.empty()) throw MorvException(-1, "no robot");
    auto robot = client.getRobotInterface(names.front());
    std::cout << "robot: " << names.front() << '\n'
              << "interface version: " << client.getSystemInfo()->getInterfaceVersionCode() << '\n'
              << "dof: " << robot->getRobotConfig()->getDof() << '\n'
              << "joints: " << robot->getRobotState()->getJointPositions().size() << '\n'
              << "text of 0: " << quor::common_interface::returnValue2Str(0) << '\n';
  } catch (const MorvException& e) {
    std::cerr << "failed: " << e.code() << ' ' << e.what() << '\n';
    return 1;
  }
  client.logout();
  client.disconnect();
  return 0;
}
