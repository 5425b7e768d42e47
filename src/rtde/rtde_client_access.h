// Library-side access to a client's transport (limits and paths for tests
// and tools, seams for tests).
#pragma once

#include <string>

#include "link/link_core.h"
#include "morv/rtde/rtde_client.h"
#include "rtde/transport_limits.h"

namespace quor {
namespace morv_sdk {

class StreamTransport;
class ConnectorRtdeUdp;

class RtdeClientAccess {
 public:
  /// The stream transport of a TCP or Unix-domain client; null for UDP.
  static StreamTransport* stream(RtdeClient& client);
  /// The transport of a UDP client; null otherwise.
  static ConnectorRtdeUdp* udp(RtdeClient& client);
  static RtdeLimits limits(RtdeClient& client);
  /// Call before connecting.
  static void setLimits(RtdeClient& client, const RtdeLimits& limits);
  /// A Unix-domain client connects to `path` instead of the controller's.
  /// False for a client of another mode.
  static bool setSocketPath(RtdeClient& client, const std::string& path);
  /// Test only: see link::LinkSeams.
  static void setSeams(RtdeClient& client, const link::LinkSeams& seams);
};

}  // namespace morv_sdk
}  // namespace quor
