// The clock of the legacy layer's sleeps and deadlines. Every wait of a
// ServiceInterface goes through the clock its private object holds, so tests
// can run the second-long loops of the older interface in milliseconds.
#pragma once

#include <chrono>
#include <thread>

namespace quor {
namespace legacy {

class LegacyClock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~LegacyClock() = default;
  virtual TimePoint now() const = 0;
  virtual void sleepFor(Duration duration) = 0;
};

/// The default: the steady clock and a real sleep.
class SteadyLegacyClock : public LegacyClock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void sleepFor(Duration duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace legacy
}  // namespace quor
