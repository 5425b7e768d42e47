#include "rpc/request_id.h"

#include <cstdint>
#include <random>

namespace quor {
namespace morv_sdk {

namespace {
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr unsigned kLetters = sizeof(kAlphabet) - 1;  // 62
}  // namespace

// Each thread draws from its own engine, so calls never wait for a lock. A
// letter takes 6 random bits; the two values past the alphabet are drawn
// again, which keeps every letter equally likely.
std::string generateRequestId() {
  thread_local std::mt19937_64 engine{(static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
  std::string id(18, '-');
  uint64_t bits = engine();
  int left = 64 / 6;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13) continue;
    for (;;) {
      if (left == 0) {
        bits = engine();
        left = 64 / 6;
      }
      const unsigned pick = static_cast<unsigned>(bits & 63u);
      bits >>= 6;
      --left;
      if (pick < kLetters) {
        id[i] = kAlphabet[pick];
        break;
      }
    }
  }
  return id;
}

}  // namespace morv_sdk
}  // namespace quor
