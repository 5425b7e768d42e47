// Fixtures of the legacy ServiceInterface suites: a stand-in laid out for the
// older interface, an object logged in to it with the stepping test clock,
// and std::cout / std::cerr captured.
//
//   TEST_F(LegacyLoggedIn, Something) {
//     standin.rpc().setResult("rob1.RobotManage.poweron", 1);
//     EXPECT_EQ(service.robotServiceRobotHandShake(true), 1);
//     EXPECT_TRUE(out.contains("Robot power on failed!"));
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "legacy_layout.h"
#include "morv/legacy/service_interface.h"
#include "service_interface_access.h"

namespace legacy_test {

using quor::legacy::ServiceInterfaceAccess;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::SteppingClock;
using Ms = std::chrono::milliseconds;

/// A stream buffer that keeps what is written, safe to write from several
/// threads at once.
class SharedTextBuf : public std::streambuf {
 public:
  std::string text() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return text_;
  }
  void clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    text_.clear();
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    std::lock_guard<std::mutex> guard(mutex_);
    text_.push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::mutex> guard(mutex_);
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

/// Captures one standard stream while it lives (swaps its buffer).
class StreamCapture {
 public:
  explicit StreamCapture(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf(&buf_)) {}
  ~StreamCapture() { stream_.rdbuf(saved_); }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

  std::string text() const { return buf_.text(); }
  void clear() { buf_.clear(); }
  bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }
  /// How often `part` occurs.
  int count(const std::string& part) const {
    const std::string all = text();
    int n = 0;
    for (std::size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + part.size())) ++n;
    return n;
  }

 private:
  SharedTextBuf buf_;
  std::ostream& stream_;
  std::streambuf* saved_;
};

/// Items of the real-time topic, in the topic's order.
inline const std::vector<std::string>& realtimeItems() {
  static const std::vector<std::string> items = {
      "R1_actual_q",        "R1_actual_current", "R1_target_q",
      "R1_target_qd",       "R1_joint_temperatures", "R1_actual_TCP_pose",
      "R1_actual_qd",       "R1_actual_joint_voltage", "R1_target_current"};
  return items;
}

/// A package of the real-time topic on `channel`: nine lists of six values.
inline nlohmann::json realtimePackage(int channel, double value = 0.25) {
  nlohmann::json package = nlohmann::json::array({channel});
  for (std::size_t i = 0; i < realtimeItems().size(); ++i) package.push_back(std::vector<double>(6, value));
  return package;
}

/// Waits (bounded, 5 s by default) until `done` holds.
inline bool eventually(const std::function<bool()>& done, Ms timeout = Ms(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(Ms(1));
  }
  return true;
}

/// A stand-in and an object that has not logged in yet (test clock
/// installed, texts captured). Members are destroyed in reverse order: the
/// object (its RTDE polling thread) before the stand-in.
class LegacyFixture : public testing::Test {
 protected:
  explicit LegacyFixture(const morv_standin::ControllerInfo& info = morv_standin::ControllerInfo())
      : standin(info), clock(ServiceInterfaceAccess::useSteppingClock(service)) {
    // The clients' own records (connects, topics) would only clutter the output.
    const quor::LogHandler quiet = [](int, const char*, int, const std::string&) {};
    impl().rpcClient->setLogHandler(quiet);
    impl().rtdeClient->setLogHandler(quiet);
  }

  int login() { return service.robotServiceLogin("127.0.0.1", standin.basePort(), "user", "password"); }
  ServiceInterfaceImpl& impl() { return ServiceInterfaceAccess::impl(service); }
  /// The remote method of the first robot, e.g. robotMethod("RobotManage.poweron").
  static std::string robotMethod(const std::string& name) { return "rob1." + name; }

  StreamCapture out{std::cout};
  StreamCapture err{std::cerr};
  morv_standin::LegacyStandin standin;
  ServiceInterface service;
  std::shared_ptr<SteppingClock> clock;
};

/// The same, logged in.
class LegacyLoggedIn : public LegacyFixture {
 protected:
  void SetUp() override { ASSERT_EQ(login(), 0) << err.text(); }
};

}  // namespace legacy_test
