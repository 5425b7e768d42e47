// Prints live joint positions received over the real-time channel.
//   rtde_joints                  against an in-process stand-in controller
//   rtde_joints HOST PORT [SEC]  against a controller's RTDE service
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "morv/rtde/rtde_client.h"
#include "controller.h"

using quor::morv_sdk::InputParser;
using quor::morv_sdk::RtdeClient;

int main(int argc, char** argv) {
  std::unique_ptr<morv_standin::StandinController> standin;
  std::string host = "127.0.0.1";
  int port = 0;
  int seconds = 2;
  if (argc >= 3) {
    host = argv[1];
    port = std::atoi(argv[2]);
    if (argc >= 4) seconds = std::atoi(argv[3]);
  } else {
    standin = std::make_unique<morv_standin::StandinController>();
    port = standin->rtdePort();
    std::printf("stand-in RTDE service on %s:%d\n", host.c_str(), port);
  }

  // What the callbacks use is made before the client, so it outlives the
  // client's polling thread, which the client's destructor ends; a callback
  // may still be running when disconnect() returns.
  std::mutex output;
  int packages = 0;
  RtdeClient client;
  client.setEventHandler([](int event) { std::printf("link event %d\n", event); });
  if (client.connect(host, port) != 0) {
    std::fprintf(stderr, "connect to %s:%d failed\n", host.c_str(), port);
    return 1;
  }
  std::printf("protocol version %d, %zu output items\n", client.getProtocolVersion(), client.getOutputMaps().size());
  if (client.login("", "") != 0) return 1;

  const int channel = client.setTopic(false, {"R1_actual_q", "R1_robot_mode"}, 50.0, 0);
  if (channel < 0) {
    std::fprintf(stderr, "setTopic failed: %d\n", channel);
    return 1;
  }
  // Runs on the client's polling thread, once per package.
  client.subscribe(channel, [&output, &packages](InputParser& parser) {
    const std::vector<double> q = parser.popVectorDouble();
    const auto mode = parser.popRobotModeType();
    std::lock_guard<std::mutex> lock(output);
    if (packages++ % 10 != 0) return;
    std::printf("q =");
    for (double v : q) std::printf(" %+.4f", v);
    std::printf("   mode %d\n", static_cast<int>(mode));
  });

  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  client.removeTopic(false, channel);
  client.logout();
  client.disconnect();
  std::lock_guard<std::mutex> lock(output);
  std::printf("%d packages received\n", packages);
  return 0;
}
