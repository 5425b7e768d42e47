#include "frame_io.h"

namespace morv_standin {

std::string frameBytes(const std::string& payload, uint8_t width) {
  std::string out("SOF");
  out.push_back(static_cast<char>(width));
  const uint64_t size = payload.size();
  const int length_bytes = width == 0 ? 2 : (width == 1 ? 4 : 0);
  for (int i = length_bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
  return out + payload;
}

bool FrameReader::next(std::string& payload) {
  for (;;) {
    if (broken_) return false;
    const std::size_t start = pending_.find("SOF");
    if (start == std::string::npos) {
      // Keep a possible beginning of "SOF" at the end.
      const std::size_t keep = pending_.size() < 2 ? pending_.size() : 2;
      pending_.erase(0, pending_.size() - keep);
      return false;
    }
    pending_.erase(0, start);
    if (pending_.size() < 4) return false;
    const auto width = static_cast<uint8_t>(pending_[3]);
    if (width > 1) {  // not a frame this side understands: skip its magic
      pending_.erase(0, 4);
      continue;
    }
    const std::size_t header = width == 0 ? 6 : 8;
    if (pending_.size() < header) return false;
    uint64_t length = 0;
    for (std::size_t i = 4; i < header; ++i) length = (length << 8) | static_cast<uint8_t>(pending_[i]);
    if (length > max_payload_) {
      broken_ = true;
      return false;
    }
    if (pending_.size() < header + length) return false;
    payload.assign(pending_, header, length);
    pending_.erase(0, header + length);
    return true;
  }
}

}  // namespace morv_standin
