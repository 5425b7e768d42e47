// Shared pieces of the RPC suites: a connector on the stand-in controller
// with its log records and events captured.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controller.h"
#include "morv/core/error.h"
#include "rpc/connector_asio.h"
#include "rpc/json_rpc.h"
#include "rpc/request_id.h"

namespace rpc_test {

// Methods every login asks for.
constexpr char kVersion[] = "SystemInfo.getInterfaceVersionCode";
constexpr char kNames[] = "getRobotNames";

struct LogRecord {
  int level;
  std::string text;
};

// Log records and events, collected from any thread.
class Recorder {
 public:
  quor::LogHandler logHandler() {
    return [this](int level, const char*, int, const std::string& text) {
      std::lock_guard<std::mutex> guard(mutex_);
      logs_.push_back({level, text});
    };
  }
  quor::morv_sdk::EventHandler eventHandler() {
    return [this](int event) {
      {
        std::lock_guard<std::mutex> guard(mutex_);
        events_.push_back(event);
      }
      changed_.notify_all();
    };
  }
  std::vector<LogRecord> logs() {
    std::lock_guard<std::mutex> guard(mutex_);
    return logs_;
  }
  std::vector<int> events() {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }
  int count(const std::string& text) {
    int n = 0;
    for (const auto& r : logs()) n += r.text == text;
    return n;
  }
  bool waitForEvents(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<LogRecord> logs_;
  std::vector<int> events_;
};

inline std::string request(const std::string& method, const std::string& id = quor::morv_sdk::generateRequestId()) {
  return jsonrpccxx::JsonRpcClient::buildRequest(id, method, {});
}

inline std::string idOf(const std::string& response) {
  return jsonrpccxx::json::parse(response).at("id").get<std::string>();
}

// A connector logged in to a fresh stand-in, with a generous timeout so that
// only the tests that want a time-out get one.
class ConnectorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    connector.setLogHandler(recorder.logHandler());
    connector.setEventHandler(recorder.eventHandler());
    connector.setRequestTimeout(5000);
    ASSERT_EQ(connector.connect("127.0.0.1", controller.port()), 0);
    connector.login("user", "pw");
  }

  int sendCode(const std::string& text) {
    try {
      connector.Send(text);
    } catch (const quor::common_interface::MorvException& e) {
      last_failure = e.what();
      return e.code();
    }
    return 0;
  }

  Recorder recorder;
  morv_standin::StandinController controller;
  quor::morv_sdk::ConnectorAsio connector;
  std::string last_failure;
};

}  // namespace rpc_test

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rpc_test {

// A bare loopback listener for the cases the stand-in should not play: a
// peer that never reads, a listener that never accepts.
class RawListener {
 public:
  explicit RawListener(int backlog = 4) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd_, backlog), 0);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~RawListener() {
    for (int fd : accepted_) ::close(fd);
    ::close(fd_);
  }
  uint16_t port() const { return port_; }
  // Accepts one connection (bounded wait); -1 if none came.
  int accept() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return -1;
    const int fd = ::accept(fd_, nullptr, nullptr);
    if (fd >= 0) accepted_.push_back(fd);
    return fd;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::vector<int> accepted_;
};

// Connects `connector`, with `recorder`'s handlers, to `listener` and logs in
// (the listener never answers); the listener's end of the link, or -1.
inline int linkTo(RawListener& listener, quor::morv_sdk::ConnectorAsio& connector, Recorder& recorder) {
  connector.setLogHandler(recorder.logHandler());
  connector.setEventHandler(recorder.eventHandler());
  if (connector.connect("127.0.0.1", listener.port()) != 0) return -1;
  connector.login("u", "p");
  return listener.accept();
}

}  // namespace rpc_test
