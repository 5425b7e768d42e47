// A callback whose first call holds its thread until the test lets it go, for
// tests of what a client's destructor does while one of its callbacks runs.
#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace morv_test {

class HeldCall {
 public:
  /// Call from the callback: the first call holds (at most 10 s); later
  /// ones are only counted.
  void operator()() {
    if (calls_.fetch_add(1) != 0) return;
    entered_.set_value();
    released_.wait_for(std::chrono::seconds(10));
  }
  bool waitEntered() { return entered_future_.wait_for(std::chrono::seconds(5)) == std::future_status::ready; }
  int calls() const { return calls_.load(); }

  /// Destroys `client` on another thread while the call holds, then lets
  /// the call go. True when the destructor returned within 5 s; it has
  /// returned either way when this returns.
  template <class Client>
  bool destroyWhileHeld(std::unique_ptr<Client>& client) {
    auto destroyed = std::async(std::launch::async, [&client] { client.reset(); });
    const bool returned = destroyed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release_.set_value();
    destroyed.get();
    return returned;
  }

 private:
  std::atomic<int> calls_{0};
  std::promise<void> entered_;
  std::future<void> entered_future_ = entered_.get_future();
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
};

/// True once `held` has no holder but the caller (the callbacks that held
/// it are gone), within 5 s.
inline bool onlyHolder(const std::shared_ptr<HeldCall>& held) {
  for (int i = 0; i < 5000 && held.use_count() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return held.use_count() == 1;
}

}  // namespace morv_test
