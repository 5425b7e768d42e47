// The real-time transport over the controller's Unix-domain socket: the
// stream transport without keep-alive and rate monitor, with its own texts.
#pragma once

#include <mutex>
#include <string>

#include "rtde/stream_transport.h"

namespace quor {
namespace morv_sdk {

/// Where the controller's real-time service listens.
constexpr const char* kRtdeSocketPath = "/run/quor/rtde.socket";

class ConnectorRtdeUds : public StreamTransport {
 public:
  ConnectorRtdeUds();

  /// [Blocking, at most 10 s to connect and 10 s for the greeting] Connects
  /// to the socket path (kRtdeSocketPath unless a test set another). 0, 1
  /// when already connected, -1 on failure; the JSON library's errors for a
  /// malformed greeting.
  int connect();

  /// Tests only: the path that connect() uses.
  void setPath(const std::string& path);
  std::string path() const;

 private:
  mutable std::mutex path_mutex_;
  std::string path_ = kRtdeSocketPath;
};

}  // namespace morv_sdk
}  // namespace quor
