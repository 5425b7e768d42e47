/*
 * Encodes and incrementally decodes SOF framing. frameBytes writes the magic, a width byte, a
 * big-endian length and the payload. FrameReader appends fed bytes to a buffer with a read offset;
 * take classifies the bytes at that offset as a frame, a keep-alive, a junk run, or None when more
 * bytes are needed. next loops over take until a frame or None. Once a frame announces a length
 * above the maximum, the reader stays broken and yields nothing more.
 */
#include "frame_io.h"

#include <cstdio>
#include <cstring>

namespace morv_standin {

namespace {
const char kMagic[] = "SOF";
const char kPing[] = "__ping__";  // and its terminating NUL
// sizeof counts the terminating NUL, so a keep-alive is 9 bytes long.
constexpr std::size_t kPingSize = sizeof kPing;

/// Whether `data` (of `size` bytes) starts as `prefix` does, as far as it goes.
bool startsLike(const char* data, std::size_t size, const char* prefix, std::size_t prefix_size) {
  // Comparing only the bytes present lets a partial header such as "SO" at the end of the buffer
  // wait for more bytes instead of being treated as junk.
  return std::memcmp(data, prefix, size < prefix_size ? size : prefix_size) == 0;
}
}  // namespace

std::string frameBytes(const std::string& payload, uint8_t width) {
  std::string out(kMagic);
  out.push_back(static_cast<char>(width));
  const uint64_t size = payload.size();
  // For example, a 300-byte payload at width 0 gets the header 'S','O','F',0x00,0x01,0x2C.
  const int length_bytes = width == 0 ? 2 : (width == 1 ? 4 : 0);
  for (int i = length_bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
  return out + payload;
}

void FrameReader::feed(const char* data, std::size_t size) {
  // The buffer is compacted only once at least half of it has been consumed, so the cost of
  // erasing is spread over many reads.
  if (at_ > 0 && at_ >= buffer_.size() / 2) {  // drop what was handed out, now and then
    buffer_.erase(0, at_);
    at_ = 0;
  }
  buffer_.append(data, size);
}

FrameReader::Item FrameReader::take(std::string& out) {
  if (broken_) return Item::None;
  const char* p = buffer_.data() + at_;
  const std::size_t left = buffer_.size() - at_;
  if (left == 0) return Item::None;
  if (p[0] == 'S' && startsLike(p, left, kMagic, 3)) {
    // The width byte must be present before the header size is known.
    if (left < 4) return Item::None;
    const auto width = static_cast<uint8_t>(p[3]);
    if (width <= 1) {
      const std::size_t header = width == 0 ? 6 : 8;
      if (left < header) return Item::None;
      uint64_t length = 0;
      // Big-endian accumulation: the bytes 0x00 0x00 0x01 0x00 give 256.
      for (std::size_t i = 4; i < header; ++i) length = (length << 8) | static_cast<uint8_t>(p[i]);
      // The length is checked before waiting for the payload, so an absurd length cannot make the
      // buffer grow without bound.
      if (length > max_payload_) {
        broken_ = true;
        return Item::None;
      }
      if (left < header + length) return Item::None;
      out.assign(p + header, length);
      at_ += header + length;
      return Item::Frame;
    }
  } else if (p[0] == '_' && startsLike(p, left, kPing, kPingSize)) {
    if (left < kPingSize) return Item::None;
    at_ += kPingSize;
    return Item::Ping;
  }
  // Junk: up to where a frame or a keep-alive may start.
  std::size_t n = 1;
  while (n < left && p[n] != 'S' && p[n] != '_') ++n;
  // The run starts at one byte, so the byte at p[0] is always consumed even when it is 'S' or '_';
  // this guarantees progress. The run then stops before the next possible start.
  char text[64];
  // For example, "3 bytes outside frames from 0x41".
  std::snprintf(text, sizeof text, "%zu bytes outside frames from 0x%02x", n, static_cast<unsigned>(static_cast<uint8_t>(p[0])));
  out = text;
  at_ += n;
  return Item::Junk;
}

bool FrameReader::next(std::string& payload) {
  for (;;) {
    // Keep-alives and junk loop again; junk text may be left in payload, but true is returned only
    // for a frame.
    switch (take(payload)) {
      case Item::Frame: return true;
      case Item::None: return false;
      default: break;
    }
  }
}

}  // namespace morv_standin
