// SOF frames: "SOF", a width byte (0: two-byte length, 1: four-byte length),
// the big-endian payload length, the payload. The RPC link uses width 1, the
// real-time link width 0; one parser reads both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quor {
namespace morv_sdk {

/// Receives one whole frame: (payload, payload length, width byte). The
/// pointer refers to the parser's buffer and is valid only during the call.
/// The result is ignored.
using FrameCallback = std::function<int(const char* data, uint64_t size, uint8_t width)>;

/// Largest payload the parser accepts by default. A longer announced length
/// is a protocol error rather than an allocation of whatever the peer asks.
constexpr uint32_t kDefaultMaxSofPayload = 64u * 1024u * 1024u;

/// Appends one frame to `out` (not cleared). Throws std::length_error before
/// appending anything when the payload does not fit the width's length
/// field (width 0: 65,535 bytes; width 1: 2^31 - 9 bytes) or the width is
/// neither 0 nor 1.
void packSofFrame(uint8_t width, const std::string& payload, std::vector<char>& out);
void packSofFrame(uint8_t width, const char* payload, std::size_t size, std::vector<char>& out);

/// Incremental frame reader for one connection. No lock: one thread at a time.
class SofFrameParser {
 public:
  /// Results of parse().
  enum : int {
    kOk = 0,             ///< no magic mismatch during this call
    kMismatch = -1,      ///< at least one byte did not match "SOF"
    kTooLong = -2,       ///< a frame announced more than max_payload bytes
  };

  explicit SofFrameParser(FrameCallback stored = nullptr, uint32_t max_payload = kDefaultMaxSofPayload);

  /// Feeds received bytes. Each frame completed during the call goes to
  /// `per_call` if set, else to the stored callback, else is dropped. A frame
  /// longer than the maximum stops the call with kTooLong and leaves the
  /// parser unusable until reset().
  int parse(const char* data, std::size_t size, const FrameCallback& per_call = nullptr);

  /// For a datagram transport, before parse() of each datagram: `data`
  /// begins a datagram. When a frame is unfinished and the datagram begins
  /// with a frame header, the rest of that frame was lost with a datagram:
  /// the frame is dropped (true) and parse() reads the datagram from its
  /// start. A header here is whole in the datagram: "SOF", width 0 or 1, a
  /// length from 1 to the maximum, and a frame that reaches the datagram's
  /// end or is followed at once by the start of another ("SOF", width).
  bool startDatagram(const char* data, std::size_t size) noexcept;

  /// Back to the start of a frame, partial frame discarded. Keeps capacity.
  void reset() noexcept;

  uint32_t maxPayload() const noexcept { return max_payload_; }

  /// True while a frame has begun ("S" seen) but not been delivered.
  bool inFrame() const noexcept { return state_ != State::WaitS; }

 private:
  enum class State : uint8_t { WaitS, WaitO, WaitF, Width, Length, Payload, Broken };

  void deliver(const FrameCallback& per_call);
  bool beginsWithHeader(const uint8_t* p, std::size_t size) const noexcept;

  FrameCallback stored_;
  uint32_t max_payload_;
  State state_ = State::WaitS;
  uint8_t width_ = 0;
  uint8_t length_bytes_left_ = 0;
  uint32_t length_ = 0;
  std::vector<char> buffer_;
};

}  // namespace morv_sdk
}  // namespace quor
