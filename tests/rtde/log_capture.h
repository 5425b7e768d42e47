// Collects log records and events of a client for assertions.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "morv/core/log.h"

namespace rtde_test {

struct Record {
  int level;
  std::string file;
  std::string text;
};

// The handlers capture this, so a LogCapture must outlive any client that calls them. Each append
// notifies cv_, so waiters recheck their condition.
class LogCapture {
 public:
  quor::LogHandler handler() {
    // The line number is ignored, and the file name pointer is copied into a string.
    return [this](int level, const char* file, int, const std::string& text) {
      std::lock_guard<std::mutex> guard(mutex_);
      records_.push_back({level, file, text});
      cv_.notify_all();
    };
  }
  std::function<void(int)> eventHandler() {
    return [this](int event) {
      std::lock_guard<std::mutex> guard(mutex_);
      events_.push_back(event);
      cv_.notify_all();
    };
  }
  /// Records whose text begins with `prefix`.
  int count(const std::string& prefix) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [&](const Record& r) { return r.text.compare(0, prefix.size(), prefix) == 0; }));
  }
  // Returns the earliest matching record's text, or an empty string when none matches.
  std::string first(const std::string& prefix) const {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& r : records_) {
      if (r.text.compare(0, prefix.size(), prefix) == 0) return r.text;
    }
    return {};
  }
  std::vector<Record> records() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return records_;
  }
  int events() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return static_cast<int>(events_.size());
  }
  // Returns true once at least n records start with prefix, or false when the timeout passes. The
  // predicate runs with mutex_ already held, so it uses countLocked; count would lock mutex_ a
  // second time.
  bool waitLog(const std::string& prefix, int n = 1, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return waitUntil([&] { return countLocked(prefix) >= n; }, timeout);
  }
  bool waitEvents(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    // events_ is read directly because wait_for holds mutex_ while it checks the predicate.
    return waitUntil([&] { return static_cast<int>(events_.size()) >= n; }, timeout);
  }

 private:
  int countLocked(const std::string& prefix) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [&](const Record& r) { return r.text.compare(0, prefix.size(), prefix) == 0; }));
  }
  template <typename Pred>
  bool waitUntil(Pred pred, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for checks the predicate before blocking, so a condition already met returns at once.
    // At the timeout it returns the predicate's final value.
    return cv_.wait_for(lock, timeout, pred);
  }

  // mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Record> records_;
  std::vector<int> events_;
};

}  // namespace rtde_test
