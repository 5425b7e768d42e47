// Connects to a controller, logs in, prints the robot names and what
// SystemInfo reports, then logs out and disconnects. The library's log
// records go to the standard error stream.
//
//   system_info                 an in-process stand-in controller
//   system_info HOST PORT       a controller at HOST:PORT
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "morv/rpc/rpc_client.h"

#if __has_include("controller.h")
#include "controller.h"
#define EXAMPLE_HAS_STANDIN 1
#endif

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 0;
#ifdef EXAMPLE_HAS_STANDIN
  std::unique_ptr<morv_standin::StandinController> standin;
#endif
  if (argc == 3) {
    host = argv[1];
    port = std::atoi(argv[2]);
  } else {
#ifdef EXAMPLE_HAS_STANDIN
    standin = std::make_unique<morv_standin::StandinController>();
    port = standin->port();
    std::cout << "stand-in controller on port " << port << '\n';
#else
    std::cerr << "usage: " << argv[0] << " HOST PORT\n";
    return 2;
#endif
  }

  quor::morv_sdk::RpcClient client;
  client.setRequestTimeout(1000);
  try {
    const int connected = client.connect(host, port);
    if (connected != 0) {
      std::cerr << "connect failed: " << connected << '\n';
      return 1;
    }
    client.login("user", "password");
    for (const auto& name : client.getRobotNames()) std::cout << "robot: " << name << '\n';
    const auto info = client.getSystemInfo();
    std::cout << "interface version code: " << info->getInterfaceVersionCode() << '\n'
              << "software version code:  " << info->getControlSoftwareVersionCode() << '\n'
              << "software build date:    " << info->getControlSoftwareBuildDate() << '\n'
              << "software version hash:  " << info->getControlSoftwareVersionHash() << '\n'
              << "system time:            " << info->getControlSystemTime() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "failed: " << e.what() << '\n';
    return 1;
  }
  client.logout();
  client.disconnect();
  return 0;
}
