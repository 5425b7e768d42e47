// The real-time transport over a byte stream, shared by TCP and the
// Unix-domain socket: connect with the greeting, the probe, disconnect, the
// rules for failed reads and, over TCP, the keep-alive and the receive-rate
// check. Every loss of the link (disconnect, the peer's close found by a read
// or a probe, a broken write) forgets the greeting and the topics, which the
// controller forgets too, and reports event 1 once.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "rtde/rtde_core.h"

namespace quor {
namespace morv_sdk {

using ConnectionCallback = std::function<void(bool)>;

/// What the stream transports differ in.
struct StreamPolicy {
  link::LinkPolicy link;
  RtdeTexts rtde;
  const char* connectFailed;       ///< followed by the error's text
  const char* recvGreetingFailed;  ///< followed by the error's text
  const char* connectedAlready;
  const char* disconnected;
  bool keepAliveAndRate;   ///< 1 s keep-alive and 5 s receive-rate check
  bool noDelayAfterRead;   ///< sets TCP no-delay again before each next read
};

/// What TCP and the Unix-domain socket say and do alike; each sets the rest.
StreamPolicy sharedStreamPolicy();

class StreamTransport : public RtdeCore {
 public:
  explicit StreamTransport(const StreamPolicy& policy);

  bool hasConnected() { return probe(); }
  /// 0 also when there was no link (then without record and event).
  int disconnect();
  /// Stored, never called.
  void setConnectionCallback(const ConnectionCallback& callback);

 protected:
  /// One connection attempt: the opener opens `socket` and connects it by
  /// the deadline, returning the failure, or throws for bad arguments and
  /// socket options that cannot be set. Its `notes` are logged in order
  /// once the connect lock is released. `afterFailed`: the previous attempt
  /// failed (its socket is what this one replaces).
  struct Attempt {
    link::Fd& socket;
    link::Clock::time_point deadline;
    bool afterFailed;
    std::vector<std::pair<int, std::string>> notes;
  };
  using Opener = std::function<std::error_code(Attempt& attempt)>;
  /// 0 connected and greeted, 1 already connected, -1 failed; the JSON
  /// library's errors for a malformed greeting.
  int connectWith(const Opener& open);

 private:
  void drop(const std::shared_ptr<link::Link>& link);
  void afterFailedSend(const std::shared_ptr<link::Link>& link, const Sent& sent) override;
  void onReadingStarts(const std::shared_ptr<link::Link>& link) override;
  void onReceived(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size) override;
  void onReadFailed(const std::shared_ptr<link::Link>& link, const std::error_code& error) override;
  link::Clock::time_point onTick(const std::shared_ptr<link::Link>& link, link::Clock::time_point now) override;
  void onPingTick(const std::shared_ptr<link::Link>& link, link::Clock::time_point now);
  void onRateTick();

  const StreamPolicy policy_;

  std::mutex connectMutex_;  // one connect at a time
  bool lastAttemptFailed_ = false;

  std::mutex greetingMutex_;  // what came right after the greeting, for its link's first read
  uint64_t leftoverGeneration_ = 0;
  std::string leftover_;

  std::mutex callbackMutex_;
  ConnectionCallback connectionCallback_;

  // Thread only.
  uint64_t startedGeneration_ = 0;
  int pingCount_ = 0;
  link::Clock::time_point nextPing_{};
  link::Clock::time_point nextRate_{};
};

}  // namespace morv_sdk
}  // namespace quor
