// The greeting of the stream transports: JSON text ended by "}\n\n", read
// whole before any frame. Bytes after the terminator belong to the frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace quor {
namespace morv_sdk {

/// Largest greeting accepted: a peer may not make the client buffer more.
constexpr std::size_t kMaxGreetingSize = 1u << 20;

/// Collects received bytes until the greeting's terminator.
class GreetingAccumulator {
 public:
  enum class State { Incomplete, Complete, TooLong };

  explicit GreetingAccumulator(std::size_t max_size = kMaxGreetingSize) : max_size_(max_size) {}

  /// Feeds bytes; once Complete, further bytes go to leftover().
  State feed(const char* data, std::size_t size);
  State state() const { return state_; }
  /// The greeting up to and including its "}\n\n" (valid when Complete).
  const std::string& text() const { return text_; }
  /// Bytes that arrived after the terminator.
  const std::string& leftover() const { return leftover_; }

 private:
  std::size_t max_size_;
  State state_ = State::Incomplete;
  std::string text_;
  std::string leftover_;
};

/// What the greeting tells.
struct RtdeConnectInfo {
  int version = -1;
  std::map<std::string, int> input;
  std::map<std::string, int> output;
};

/// The last greeting's content with the link that brought it, read and
/// replaced from any thread.
class PeerMaps {
 public:
  void set(RtdeConnectInfo info, uint64_t link) {
    std::lock_guard<std::mutex> guard(mutex_);
    info_ = std::move(info);
    link_ = link;
  }
  /// Forgets the greeting of `link`, not a newer link's.
  void forget(uint64_t link) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (link_ != link) return;
    info_ = RtdeConnectInfo();
    link_ = 0;
  }
  int version() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return info_.version;
  }
  std::map<std::string, int> items(bool to_server) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return to_server ? info_.input : info_.output;
  }

 private:
  mutable std::mutex mutex_;
  RtdeConnectInfo info_;
  uint64_t link_ = 0;
};

/// Parses a greeting. Throws the JSON library's parse error for text that is
/// not JSON, and its type error when "protocol" is not a string, "version"
/// not a number, or "input"/"output" not objects of names to numbers (a
/// missing key counts as null). Numbers out of the int range are type errors.
RtdeConnectInfo parseGreeting(const std::string& text);

}  // namespace morv_sdk
}  // namespace quor
