// Library-side access to a client's transport (limits for tests and tools).
#pragma once

#include "morv/rtde/rtde_client.h"
#include "rtde/stream_transport.h"

namespace quor {
namespace morv_sdk {

class RtdeClientAccess {
 public:
  static StreamTransport& transport(RtdeClient& client);
};

}  // namespace morv_sdk
}  // namespace quor
