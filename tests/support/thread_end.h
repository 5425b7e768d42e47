// Ends a thread from inside a callback as an interpreter ends one that
// re-takes its lock while it shuts down: pthread_exit, whose forced unwind
// must pass every library frame on the way (swallowing it aborts the
// process). Run it in a death test's child, which then exits with 0.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <future>
#include <memory>

namespace morv_test {

class ThreadEnd {
 public:
  /// Call on the thread to end (once).
  [[noreturn]] void here() {
    begun_->set_value();
    pthread_exit(nullptr);
  }
  /// True once here() has begun (within 5 s).
  bool begun() { return done_.wait_for(std::chrono::seconds(5)) == std::future_status::ready; }

 private:
  std::shared_ptr<std::promise<void>> begun_ = std::make_shared<std::promise<void>>();
  std::future<void> done_ = begun_->get_future();
};

/// Death tests of threads re-run the test in a fresh process.
inline void useThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

}  // namespace morv_test
