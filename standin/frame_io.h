// The stand-in's one SOF frame codec, for the JSON-RPC and the real-time
// services alike. Written apart from the library's on purpose: a fault in
// one then shows as a mismatch instead of cancelling out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morv_standin {

/// "SOF", width, big-endian length (2 bytes for width 0, else 4), payload.
std::string frameBytes(const std::string& payload, uint8_t width = 1);

/// Collects a byte stream and hands out what it holds, in order: whole
/// frames of width 0 or 1, real-time keep-alives ("__ping__\0"), and runs of
/// bytes that belong to neither.
class FrameReader {
 public:
  enum class Item { None, Frame, Ping, Junk };

  explicit FrameReader(uint64_t max_payload = 64u * 1024u * 1024u) : max_payload_(max_payload) {}

  void feed(const char* data, std::size_t size);
  /// The next item; for a frame `out` is its payload, for junk a short
  /// description. None when more bytes are needed (or the stream is broken).
  Item take(std::string& out);
  /// The next frame's payload, passing over keep-alives and junk. False
  /// when no frame is complete.
  bool next(std::string& payload);
  /// True after a frame announced more than the maximum: the stream is lost.
  bool broken() const { return broken_; }
  /// Bytes held that do not make a whole item yet.
  std::size_t pending() const { return buffer_.size() - at_; }

 private:
  std::string buffer_;
  std::size_t at_ = 0;  // bytes of buffer_ already handed out
  uint64_t max_payload_;
  bool broken_ = false;
};

}  // namespace morv_standin
