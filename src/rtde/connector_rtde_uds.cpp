#include "rtde/connector_rtde_uds.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace quor {
namespace morv_sdk {

namespace {
// Spellings and spacing as the controller's other clients log them.
const StreamPolicy kUdsPolicy = {
    "connector_rtde_uds",
    false,
    false,
    "Connect to /run/quor/rtde.socket FAILED: ",
    "RTDE Uds client recv connect info FAILED: ",
    "RTDE client already connected",
    "RTDE Uds client login succeed.",
    "RTDE Uds client login TIMEOUT: ",
    "RTDE Uds client disconnected.",
    "RTDE Uds client disconnect FAILED: ",
    "setTopic: RTDEUds  client has not connected",
    "setTopic: RTDE Uds client has not logined",
    "setTopic: Run out of input channels.",
    "setTopic: Run out of Output channels.",
    "RTDE Uds client has not connected",
    "RTDE Uds client has not logined",
    "publish: RTDE Uds client has not connected",
    "publish: RTDE Uds client has not logined",
    false,
};
}  // namespace

ConnectorRtdeUds::ConnectorRtdeUds() : StreamTransport(kUdsPolicy) {}

void ConnectorRtdeUds::setPath(const std::string& path) {
  std::lock_guard<std::mutex> guard(path_mutex_);
  path_ = path;
}

std::string ConnectorRtdeUds::path() const {
  std::lock_guard<std::mutex> guard(path_mutex_);
  return path_;
}

int ConnectorRtdeUds::connect() {
  const std::string target = path();
  return connectWith([&](Attempt& attempt) -> asio::error_code {
    if (attempt.after_failed) {
      attempt.notes.emplace_back(LogDebug, "Disconnect before connect to " + target);
    } else {
      attempt.notes.emplace_back(LogInfo, "connecting to " + target);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (target.size() >= sizeof address.sun_path) return asio::error::name_too_long;
    std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
    asio::error_code error;
    attempt.socket.open(asio::generic::stream_protocol(AF_UNIX, 0), error);
    if (!error) error = connectWithin(attempt.socket, &address, sizeof address, attempt.timeout);
    if (!error) attempt.notes.emplace_back(LogInfo, "Connect to RTDE Uds successed");
    return error;
  });
}

}  // namespace morv_sdk
}  // namespace quor
