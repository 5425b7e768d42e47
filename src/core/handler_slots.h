// The log and event handlers of a transport, replaced and read from any
// thread. Readers take a copy and call it with no lock held.
#pragma once

#include <mutex>

#include "morv/core/log.h"
#include "morv/rpc/event_handler.h"

namespace quor {

class HandlerSlots {
 public:
  LogHandler log() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return log_;
  }
  /// An empty handler keeps the current one.
  void setLog(const LogHandler& handler) {
    if (!handler) return;
    std::lock_guard<std::mutex> guard(mutex_);
    log_ = handler;
  }
  /// From now on records go nowhere and no event is reported (an ended client).
  void silence() {
    LogHandler oldLog = [](int, const char*, int, const std::string&) {};
    morv_sdk::EventHandler oldEvent;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      log_.swap(oldLog);
      event_.swap(oldEvent);
    }
    // The user's handlers (and what they hold) go here, outside the lock.
  }
  morv_sdk::EventHandler event() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return event_;
  }
  /// Any handler, an empty one included, replaces the current one.
  void setEvent(const morv_sdk::EventHandler& handler) {
    std::lock_guard<std::mutex> guard(mutex_);
    event_ = handler;
  }

 private:
  mutable std::mutex mutex_;
  LogHandler log_;
  morv_sdk::EventHandler event_;
};

}  // namespace quor
