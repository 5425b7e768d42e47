// A client against the stand-in controller's RTDE service: TCP on a free
// loopback port, a Unix-domain socket at a fresh path, or UDP on a free port.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "controller.h"
#include "log_capture.h"
#include "morv/rtde/rtde_client.h"
#include "rtde/connector_rtde_udp.h"
#include "rtde/rtde_client_access.h"
#include "rtde/stream_transport.h"
#include "rtde_cbor.h"
#include "rtde_service.h"
#include "socket_paths.h"

namespace rtde_test {

using quor::morv_sdk::InputParser;
using quor::morv_sdk::OutputBuilder;
using quor::morv_sdk::RtdeClient;
using quor::morv_sdk::RtdeClientAccess;
using quor::morv_sdk::RtdeLimits;
using quor::morv_sdk::StreamTransport;
using morv_standin::RtdeService;
using Ms = std::chrono::milliseconds;

enum class Kind { Tcp, Uds, Udp };

/// What each transport calls itself in its texts.
struct Texts {
  const char* source;
  const char* client;      ///< "RTDE client", "RTDE Uds client", "RTDE UDP client"
  const char* errors;      ///< prefix of parse and type errors
  const char* run_out;     ///< "setTopic: Run out of Output chanels." or "channels."
  bool package_in_unknown; ///< "Cannot find chanel N" followed by the package
};

inline Texts textsOf(Kind kind) {
  switch (kind) {
    case Kind::Tcp: return {"connector_rtde_tcp", "RTDE client", "RTDE ", "setTopic: Run out of Output chanels.", true};
    case Kind::Uds:
      return {"connector_rtde_uds", "RTDE Uds client", "RTDE ", "setTopic: Run out of Output channels.", false};
    case Kind::Udp:
      return {"connector_rtde_udp", "RTDE UDP client", "RTDE UDP ", "setTopic: Run out of Output channels.", false};
  }
  return {};
}

inline std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Tcp ? "Tcp" : info.param == Kind::Uds ? "Uds" : "Udp";
}

inline const std::vector<std::string>& legacyItems() {
  static const std::vector<std::string> items = {
      "R1_actual_q", "R1_actual_current", "R1_target_q", "R1_target_qd", "R1_joint_temperatures",
      "R1_actual_TCP_pose", "R1_actual_qd", "R1_actual_joint_voltage", "R1_target_current"};
  return items;
}

/// Holds the first thread that passes until the test opens it (at most 10 s,
/// and never beyond the gate's own end); later ones pass at once.
class Gate {
 public:
  ~Gate() { open(); }
  void pass() {
    if (passed_.exchange(true)) return;
    entered_.set_value();
    opened_.wait_for(std::chrono::seconds(10));
  }
  bool waitEntered() { return entered_future_.wait_for(std::chrono::seconds(5)) == std::future_status::ready; }
  void open() {
    if (!opening_.exchange(true)) open_.set_value();
  }

 private:
  std::atomic<bool> passed_{false};
  std::atomic<bool> opening_{false};
  std::promise<void> entered_;
  std::future<void> entered_future_ = entered_.get_future();
  std::promise<void> open_;
  std::shared_future<void> opened_ = open_.get_future().share();
};

/// Opens a gate as the test leaves, also on a failed assertion.
struct GateOpener {
  std::shared_ptr<Gate> gate;
  ~GateOpener() { gate->open(); }
};

/// Declare it after the locals that a subscriber uses: it destroys the
/// client, joining its polling thread, before those locals go.
struct ClientStopper {
  std::unique_ptr<quor::morv_sdk::RtdeClient>& client;
  ~ClientStopper() { client.reset(); }
};

class RtdeHarness : public ::testing::Test {
 protected:
  explicit RtdeHarness(Kind k)
      : kind(k),
        texts(textsOf(k)),
        socket_path(k == Kind::Uds ? morv_test::freshSocketPath("rtde") : std::string()),
        standin(options(k, socket_path)),
        service(standin.rtde()) {}

  static morv_standin::StandinOptions options(Kind kind, const std::string& path) {
    morv_standin::StandinOptions o;
    using Rtde = morv_standin::StandinOptions::Rtde;
    o.rtde = kind == Kind::Tcp ? Rtde::Tcp : kind == Kind::Uds ? Rtde::Uds : Rtde::Udp;
    o.rtde_path = path;
    o.script = false;
    return o;
  }

  void SetUp() override {
    client = makeClient();
    // Generous waits, so that a loaded machine does not fail a test; the
    // tests of the time-outs themselves set them short.
    limits([](RtdeLimits& l) {
      l.send_wait = Ms(3000);
      l.login_wait = Ms(5000);
    });
  }
  void TearDown() override {
    client.reset();
    standin.stop();
  }
  std::unique_ptr<RtdeClient> makeClient() {
    auto c = std::make_unique<RtdeClient>(kind == Kind::Tcp ? 0 : kind == Kind::Uds ? 1 : 7);
    if (kind == Kind::Uds) RtdeClientAccess::setSocketPath(*c, socket_path);
    c->setLogHandler(log.handler());
    c->setEventHandler(log.eventHandler());
    return c;
  }
  bool stream() const { return kind != Kind::Udp; }
  StreamTransport& transport() { return *RtdeClientAccess::stream(*client); }
  void limits(const std::function<void(RtdeLimits&)>& change) {
    auto l = RtdeClientAccess::limits(*client);
    change(l);
    RtdeClientAccess::setLimits(*client, l);
  }
  int connect() { return client->connect("127.0.0.1", service.port()); }
  void connectAndLogin() {
    ASSERT_EQ(connect(), 0);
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
  /// The transport's own text: its client name followed by `rest`.
  std::string said(const std::string& rest) const { return std::string(texts.client) + rest; }

  const Kind kind;
  const Texts texts;
  const std::string socket_path;
  morv_standin::StandinController standin;
  RtdeService& service;
  LogCapture log;
  std::atomic<int> received{0};
  std::atomic<double> last_double{0};
  std::unique_ptr<RtdeClient> client;
};

/// TCP only.
class RtdeFixture : public RtdeHarness {
 protected:
  RtdeFixture() : RtdeHarness(Kind::Tcp) {}
};

/// Every transport.
class RtdeEach : public RtdeHarness, public ::testing::WithParamInterface<Kind> {
 protected:
  RtdeEach() : RtdeHarness(GetParam()) {}
};

/// The stream transports (TCP and Unix-domain).
class RtdeStream : public RtdeHarness, public ::testing::WithParamInterface<Kind> {
 protected:
  RtdeStream() : RtdeHarness(GetParam()) {}
};

/// Unix-domain only.
class RtdeUds : public RtdeHarness {
 protected:
  RtdeUds() : RtdeHarness(Kind::Uds) {}
};

/// UDP only.
class RtdeUdp : public RtdeHarness {
 protected:
  RtdeUdp() : RtdeHarness(Kind::Udp) {}
  quor::morv_sdk::ConnectorRtdeUdp& udp() { return *RtdeClientAccess::udp(*client); }
};

}  // namespace rtde_test
