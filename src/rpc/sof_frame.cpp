#include "rpc/sof_frame.h"

#include <algorithm>
#include <stdexcept>

namespace quor {
namespace morv_sdk {

namespace {
constexpr uint8_t kS = 0x53, kO = 0x4F, kF = 0x46;
constexpr std::size_t kMaxWidth0 = 0xFFFF;
// The length must stay positive as a signed 32-bit number with the header.
constexpr std::size_t kMaxWidth1 = 0x7FFFFFFFu - 8;

// Whether the first `n` bytes (at most four are looked at) may begin a
// frame: the magic, then a width in use.
bool mayBeginFrame(const uint8_t* p, std::size_t n) noexcept {
  constexpr uint8_t magic[] = {kS, kO, kF};
  for (std::size_t i = 0; i < n && i < sizeof magic; ++i) {
    if (p[i] != magic[i]) return false;
  }
  return n <= sizeof magic || p[sizeof magic] <= 1;
}
}  // namespace

void packSofFrame(uint8_t width, const char* payload, std::size_t size, std::vector<char>& out) {
  if (width > 1) throw std::length_error("packSofFrame: width must be 0 or 1");
  const std::size_t limit = width == 0 ? kMaxWidth0 : kMaxWidth1;
  if (size > limit) throw std::length_error("packSofFrame: payload too long for the frame width");
  const std::size_t header = width == 0 ? 6 : 8;
  out.reserve(out.size() + header + size);
  out.push_back(static_cast<char>(kS));
  out.push_back(static_cast<char>(kO));
  out.push_back(static_cast<char>(kF));
  out.push_back(static_cast<char>(width));
  const int length_bytes = width == 0 ? 2 : 4;
  for (int shift = (length_bytes - 1) * 8; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((size >> shift) & 0xFF));
  }
  out.insert(out.end(), payload, payload + size);
}

void packSofFrame(uint8_t width, const std::string& payload, std::vector<char>& out) {
  packSofFrame(width, payload.data(), payload.size(), out);
}

SofFrameParser::SofFrameParser(FrameCallback stored, uint32_t max_payload)
    : stored_(std::move(stored)), max_payload_(max_payload) {}

void SofFrameParser::reset() noexcept {
  state_ = State::WaitS;
  width_ = 0;
  length_bytes_left_ = 0;
  length_ = 0;
  buffer_.clear();
}

bool SofFrameParser::beginsWithHeader(const uint8_t* p, std::size_t size) const noexcept {
  // Strict, so that the middle of a payload seldom passes for a header.
  if (size < 4 || !mayBeginFrame(p, 4)) return false;
  const std::size_t header = p[3] == 0 ? 6 : 8;
  if (size < header) return false;
  uint64_t length = 0;
  for (std::size_t i = 4; i < header; ++i) length = (length << 8) | p[i];
  if (length == 0 || length > max_payload_) return false;
  const uint64_t end = header + length;
  return end >= size || mayBeginFrame(p + end, size - static_cast<std::size_t>(end));
}

bool SofFrameParser::startDatagram(const char* data, std::size_t size) noexcept {
  if (!inFrame() || !beginsWithHeader(reinterpret_cast<const uint8_t*>(data), size)) return false;
  reset();
  return true;
}

void SofFrameParser::deliver(const FrameCallback& per_call) {
  const FrameCallback& target = per_call ? per_call : stored_;
  if (target) target(buffer_.data(), length_, width_);
  state_ = State::WaitS;
  length_ = 0;
  buffer_.clear();
}

int SofFrameParser::parse(const char* data, std::size_t size, const FrameCallback& per_call) {
  int result = kOk;
  const auto* p = reinterpret_cast<const uint8_t*>(data);
  const auto* end = p + size;
  while (p != end) {
    switch (state_) {
      case State::WaitS:
        if (*p++ == kS) {
          state_ = State::WaitO;
        } else {
          result = kMismatch;
        }
        break;
      case State::WaitO:
        if (*p++ == kO) {
          state_ = State::WaitF;
        } else {
          state_ = State::WaitS;
          result = kMismatch;
        }
        break;
      case State::WaitF:
        if (*p++ == kF) {
          state_ = State::Width;
        } else {
          state_ = State::WaitS;
          result = kMismatch;
        }
        break;
      case State::Width:
        width_ = *p++;
        length_ = 0;
        length_bytes_left_ = width_ == 0 ? 2 : (width_ == 1 ? 4 : 0);
        state_ = length_bytes_left_ ? State::Length : State::Payload;
        break;
      case State::Length:
        length_ = (length_ << 8) | *p++;
        if (--length_bytes_left_ == 0) {
          if (length_ > max_payload_) {
            state_ = State::Broken;
            return kTooLong;
          }
          state_ = State::Payload;
        }
        break;
      case State::Payload: {
        // The buffer grows with the bytes that really arrived, never ahead
        // of them on the peer's word.
        const std::size_t missing = length_ - buffer_.size();
        const std::size_t take = std::min<std::size_t>(missing, static_cast<std::size_t>(end - p));
        buffer_.insert(buffer_.end(), reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(p) + take);
        p += take;
        if (buffer_.size() == length_) deliver(per_call);
        break;
      }
      case State::Broken:
        return kTooLong;
    }
  }
  // An empty payload at the very end of the bytes is delivered when the next
  // call brings a byte: the Payload state runs only with bytes in hand.
  return result;
}

}  // namespace morv_sdk
}  // namespace quor
