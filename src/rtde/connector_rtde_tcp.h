// The real-time transport over TCP: the stream transport with keep-alive,
// receive-rate monitor and the TCP texts.
#pragma once

#include <string>

#include "rtde/stream_transport.h"

namespace quor {
namespace morv_sdk {

class ConnectorRtdeTcp : public StreamTransport {
 public:
  ConnectorRtdeTcp();

  /// [Blocking, at most 10 s to connect and 10 s for the greeting] Returns 0,
  /// 1 when already connected, -1 on failure. Throws asio::system_error for a
  /// host that is not a numeric address, and the JSON library's errors for a
  /// malformed greeting.
  int connect(const std::string& host, int port);
};

}  // namespace morv_sdk
}  // namespace quor
