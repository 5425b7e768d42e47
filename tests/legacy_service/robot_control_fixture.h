// Helpers of the robot control and status tests: the requests the stand-in
// received, its robot's mode, and a clock for the long polling loops.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "legacy_fixture.h"

namespace legacy_test {

/// Test time that advances by each sleep without sleeping at all: the
/// thousands of 1 ms polls of the start-up and shut-down run as fast as the
/// requests go.
class InstantClock : public quor::legacy::LegacyClock {
 public:
  TimePoint now() const override { return TimePoint(Duration(elapsed_.load())); }
  void sleepFor(Duration duration) override {
    if (duration > Duration::zero()) elapsed_.fetch_add(duration.count());
  }
  Duration slept() const { return Duration(elapsed_.load()); }

 private:
  std::atomic<Duration::rep> elapsed_{0};
};

class LegacyControl : public LegacyLoggedIn {
 protected:
  using json = nlohmann::json;

  /// The "params" of each request for `method` (full name, e.g.
  /// "rob1.RobotManage.poweron" or "RuntimeMachine.stop"), in order.
  std::vector<json> calls(const std::string& method) {
    std::vector<json> found;
    for (const std::string& text : standin.rpc().requests()) {
      const json request = json::parse(text, nullptr, false);
      if (request.is_object() && request.value("method", "") == method) found.push_back(request.value("params", json()));
    }
    return found;
  }
  std::size_t callCount(const std::string& method) { return calls(method).size(); }
  /// The bare names of the requests received after the first `skip`, those
  /// in `names` only, in order.
  std::vector<std::string> sequence(std::size_t skip, const std::vector<std::string>& names) {
    const std::vector<std::string> all = standin.rpc().requests();
    std::vector<std::string> found;
    for (std::size_t i = skip; i < all.size(); ++i) {
      const json request = json::parse(all[i], nullptr, false);
      if (!request.is_object()) continue;
      const std::string method = request.value("method", "");
      for (const std::string& name : names) {
        if (method == robotMethod(name)) found.push_back(name);
      }
    }
    return found;
  }

  void setRobotMode(const std::string& mode) {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().robot_mode = mode;
  }
  std::string robotMode() {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    return standin.robot().robot_mode;
  }
  void setSafetyMode(const std::string& mode) {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().safety_mode = mode;
  }

  /// Replaces the stepping clock (which really sleeps 1 ms per sleep).
  std::shared_ptr<InstantClock> useInstantClock() {
    auto instant = std::make_shared<InstantClock>();
    ServiceInterfaceAccess::setClock(service, instant);
    return instant;
  }
};

}  // namespace legacy_test
