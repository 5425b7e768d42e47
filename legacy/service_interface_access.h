// Library-side and test access to a ServiceInterface's private object, and
// a clock for tests that runs the legacy waits in test time.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "legacy_clock.h"
#include "morv/legacy/service_interface.h"
#include "service_interface_impl.h"

namespace quor {
namespace legacy {

/// Test time: starts at a fixed point and advances by each sleep; each
/// sleep really sleeps at most 1 ms, so that other threads get on. Safe to
/// share between threads.
class SteppingClock : public LegacyClock {
 public:
  TimePoint now() const override { return TimePoint(Duration(elapsed_.load())) + std::chrono::hours(1); }
  void sleepFor(Duration duration) override {
    if (duration <= Duration::zero()) return;
    elapsed_.fetch_add(duration.count());
    std::this_thread::sleep_for(std::min<Duration>(duration, std::chrono::milliseconds(1)));
  }
  /// Test time slept so far.
  Duration slept() const { return Duration(elapsed_.load()); }

 private:
  std::atomic<Duration::rep> elapsed_{0};
};

class ServiceInterfaceAccess {
 public:
  static ServiceInterfaceImpl& impl(ServiceInterface& service) { return *service.impl; }
  /// Install before any call that waits.
  static void setClock(ServiceInterface& service, std::shared_ptr<LegacyClock> clock) {
    service.impl->clock = std::move(clock);
  }
  /// Bounds of the arrival waits and of the path-buffer validity poll.
  static void setWaitLimits(ServiceInterface& service, LegacyClock::Duration arrival,
                            LegacyClock::Duration bufferValid) {
    service.impl->arrivalLimit = arrival;
    service.impl->bufferValidLimit = bufferValid;
  }
  /// How long an end or a registration waits for a delivery in progress.
  static void setDeliveryWaitLimit(ServiceInterface& service, std::chrono::milliseconds limit) {
    std::lock_guard<std::mutex> lock(service.impl->feedMutex);
    service.impl->deliveryWaitLimit = limit;
  }
  static std::shared_ptr<SteppingClock> useSteppingClock(ServiceInterface& service) {
    auto clock = std::make_shared<SteppingClock>();
    setClock(service, clock);
    return clock;
  }
};

}  // namespace legacy
}  // namespace quor
