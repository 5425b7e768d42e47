// Waits and sizes of the real-time transports. The defaults are the
// product's; tests shorten them.
#pragma once

#include <chrono>
#include <cstdint>

namespace quor {
namespace morv_sdk {

struct RtdeLimits {
  std::chrono::milliseconds greeting_timeout{10000};
  std::chrono::milliseconds connect_timeout{10000};
  std::chrono::milliseconds login_wait{1000};
  std::chrono::milliseconds send_wait{100};
  std::chrono::milliseconds ping_period{1000};
  std::chrono::milliseconds rate_period{5000};
  /// Datagram transport: pause after the fourth failed receive in a row.
  std::chrono::milliseconds retry_pause{1000};
  /// Datagram transport: at most one record of dropped cut frames per period.
  std::chrono::milliseconds frames_cut_record_period{5000};
  uint32_t max_frame_payload = 1u << 20;
};

}  // namespace morv_sdk
}  // namespace quor
