// Shared pieces of the script client tests: a recorder for callbacks, events
// and log records, and a fixture that runs the stand-in script service and
// makes clients for either transport.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "morv/script/script_client.h"
#include "script/script_client_access.h"
#include "controller.h"
#include "script_service.h"
#include "socket_paths.h"

namespace script_test {

using quor::morv_sdk::ScriptClient;
using namespace std::chrono_literals;

struct LogRecord {
  int level;
  std::string file;
  std::string text;
};

/// Collects what a client reports, from any thread; waits are bounded.
class Recorder {
 public:
  void attach(ScriptClient& client) {
    client.setLogHandler([this](int level, const char* file, int, const std::string& text) {
      add([&] { logs_.push_back({level, file, text}); });
    });
    client.subscribeVariableUpdate([this](const std::string& n, const std::string& v) { push("var " + n + "=" + v); });
    client.subscribeScriptError2([this](const std::string& d, const std::string& t) { push("err " + d + "|" + t); });
    client.setEventHandler([this](int e) { push("event " + std::to_string(e)); });
  }

  void push(const std::string& what) {
    add([&] { seen_.push_back(what); });
  }

  /// Waits until `count` callbacks were seen; returns them.
  std::vector<std::string> waitSeen(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return seen_.size() >= count; });
    return seen_;
  }
  std::vector<std::string> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  std::vector<LogRecord> logs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return logs_;
  }
  /// Waits for a record whose text starts with `start`.
  bool waitLog(const std::string& start, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return findLocked(start) != nullptr; });
  }
  bool hasLog(const std::string& start, int level = -1) {
    std::lock_guard<std::mutex> lock(mutex_);
    const LogRecord* r = findLocked(start);
    return r != nullptr && (level < 0 || r->level == level);
  }
  std::size_t countLogs(const std::string& start) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const auto& r : logs_) n += r.text.rfind(start, 0) == 0;
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
    logs_.clear();
  }

 private:
  template <class Fn>
  void add(Fn fn) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fn();
    }
    changed_.notify_all();
  }
  const LogRecord* findLocked(const std::string& start) const {
    for (const auto& r : logs_) {
      if (r.text.rfind(start, 0) == 0) return &r;
    }
    return nullptr;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> seen_;
  std::vector<LogRecord> logs_;
};

enum class Transport { Tcp, Uds };

inline std::string freshSocketPath() { return morv_test::freshSocketPath("script"); }

/// Runs a stand-in controller whose script service is reachable over both
/// transports.
class ScriptFixture : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override { startService(0); }
  void TearDown() override { standin->stop(); }

  /// A new controller (the one before stops first).
  void startService(int receiveBuffer) {
    if (standin) standin->stop();
    morv_standin::StandinOptions options;
    options.rtde = morv_standin::StandinOptions::Rtde::Off;
    options.script_path = freshSocketPath();
    options.script_receive_buffer = receiveBuffer;
    standin = std::make_unique<morv_standin::StandinController>(options);
    service = &standin->script();
  }

  bool tcp() const { return GetParam() == Transport::Tcp; }

  std::unique_ptr<ScriptClient> makeClient(const quor::script::ScriptTransportOptions& options = {}) {
    auto client = quor::morv_sdk::ScriptClientAccess::make(tcp() ? 0 : 1, options, service->udsPath());
    recorder.attach(*client);
    return client;
  }

  int connect(ScriptClient& client) { return client.connect("127.0.0.1", service->port()); }

  /// Connected and logged in, or the test fails.
  std::unique_ptr<ScriptClient> readyClient(const quor::script::ScriptTransportOptions& options = {}) {
    auto client = makeClient(options);
    EXPECT_EQ(connect(*client), 0);
    EXPECT_EQ(client->login("user", "password"), 0);
    EXPECT_TRUE(service->waitForClients(1, 5s));
    return client;
  }

  /// The record text of a transport ("Tcp" or "Uds" put in place of %s).
  std::string text(const std::string& tcpText, const std::string& udsText) const { return tcp() ? tcpText : udsText; }

  std::unique_ptr<morv_standin::StandinController> standin;
  morv_standin::ScriptService* service = nullptr;
  Recorder recorder;
};

inline std::string transportName(const ::testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::Tcp ? "Tcp" : "Uds";
}

}  // namespace script_test
