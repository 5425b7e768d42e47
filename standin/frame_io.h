// The stand-in's own SOF frame writer and reader, kept apart from the
// library's so that a fault in one cannot hide a fault in the other.
#pragma once

#include <cstdint>
#include <string>

namespace morv_standin {

/// "SOF", width, big-endian length (2 bytes for width 0, else 4), payload.
std::string frameBytes(const std::string& payload, uint8_t width = 1);

/// Collects bytes and hands out whole frames of width 0 or 1.
class FrameReader {
 public:
  explicit FrameReader(uint32_t max_payload = 64u * 1024u * 1024u) : max_payload_(max_payload) {}

  void feed(const char* data, std::size_t size) { pending_.append(data, size); }
  /// Takes the next whole frame's payload. False when none is complete.
  bool next(std::string& payload);
  /// True after a frame announced more than the maximum: the stream is lost.
  bool broken() const { return broken_; }

 private:
  std::string pending_;
  uint32_t max_payload_;
  bool broken_ = false;
};

}  // namespace morv_standin
