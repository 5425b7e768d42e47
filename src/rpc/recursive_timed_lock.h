// A recursive lock with a bounded wait, built on a mutex and a condition
// variable (ThreadSanitizer does not follow the timed pthread locks that
// std::recursive_timed_mutex uses). Meets the TimedLockable requirements.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quor {
namespace morv_sdk {

class RecursiveTimedLock {
 public:
  void lock() {
    std::unique_lock<std::mutex> guard(mutex_);
    if (ownedHere()) {
      ++depth_;
      return;
    }
    released_.wait(guard, [this] { return depth_ == 0; });
    take();
  }

  bool try_lock() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (ownedHere()) {
      ++depth_;
      return true;
    }
    if (depth_ != 0) return false;
    take();
    return true;
  }

  template <typename Rep, typename Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
    std::unique_lock<std::mutex> guard(mutex_);
    if (ownedHere()) {
      ++depth_;
      return true;
    }
    if (!released_.wait_for(guard, wait, [this] { return depth_ == 0; })) return false;
    take();
    return true;
  }

  void unlock() {
    std::unique_lock<std::mutex> guard(mutex_);
    if (!ownedHere() || --depth_ != 0) return;
    owner_ = std::thread::id();
    guard.unlock();
    released_.notify_one();
  }

 private:
  bool ownedHere() const { return depth_ != 0 && owner_ == std::this_thread::get_id(); }
  void take() {
    owner_ = std::this_thread::get_id();
    depth_ = 1;
  }

  std::mutex mutex_;
  std::condition_variable released_;
  std::thread::id owner_;
  int depth_ = 0;
};

}  // namespace morv_sdk
}  // namespace quor
