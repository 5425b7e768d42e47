// A client against the stand-in's RTDE service on a free loopback port.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "log_capture.h"
#include "morv/rtde/rtde_client.h"
#include "rtde/rtde_client_access.h"
#include "rtde/stream_transport.h"
#include "rtde_cbor.h"
#include "rtde_service.h"

namespace rtde_test {

using quor::morv_sdk::InputParser;
using quor::morv_sdk::OutputBuilder;
using quor::morv_sdk::RtdeClient;
using quor::morv_sdk::RtdeClientAccess;
using quor::morv_sdk::StreamTransport;
using quor::standin::RtdeService;
using Ms = std::chrono::milliseconds;

inline const std::vector<std::string>& legacyItems() {
  static const std::vector<std::string> items = {
      "R1_actual_q", "R1_actual_current", "R1_target_q", "R1_target_qd", "R1_joint_temperatures",
      "R1_actual_TCP_pose", "R1_actual_qd", "R1_actual_joint_voltage", "R1_target_current"};
  return items;
}

class RtdeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    service.start();
    client = std::make_unique<RtdeClient>();
    client->setLogHandler(log.handler());
    client->setEventHandler(log.eventHandler());
    // Generous waits, so that a loaded machine does not fail a test; the
    // tests of the time-outs themselves set them short.
    limits([](StreamTransport::Limits& l) {
      l.send_wait = Ms(3000);
      l.login_wait = Ms(5000);
    });
  }
  void TearDown() override {
    client.reset();
    service.stop();
  }
  StreamTransport& transport() { return *RtdeClientAccess::stream(*client); }
  void limits(const std::function<void(StreamTransport::Limits&)>& change) {
    auto l = transport().limits();
    change(l);
    transport().setLimits(l);
  }
  void connectAndLogin() {
    ASSERT_EQ(client->connect("127.0.0.1", service.port()), 0);
    ASSERT_EQ(client->login("user", "secret"), 0);
  }
  /// Subscribes to `channel`, counting packages and keeping the last double.
  void countOn(int channel) {
    client->subscribe(channel, [this](InputParser& p) {
      last_double.store(p.popDouble());
      received.fetch_add(1);
    });
  }
  bool waitReceived(int n, Ms timeout = Ms(5000)) {
    return service.waitFor([&] { return received.load() >= n; }, timeout);
  }

  RtdeService service;
  LogCapture log;
  std::atomic<int> received{0};
  std::atomic<double> last_double{0};
  std::unique_ptr<RtdeClient> client;
};

}  // namespace rtde_test
