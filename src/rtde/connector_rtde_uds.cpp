/*
 * Sets up the real-time transport on the controller's Unix-domain socket, built on
 * StreamTransport. The shared stream policy gets this transport's own log texts, and keep-alive,
 * rate monitoring and the delay after reads are switched off. The socket path sits behind a mutex,
 * so one thread can change it while another connects. connect() reads the path once and gives
 * connectWith a callback that is called per attempt to open and connect the socket within the
 * attempt's deadline.
 */
#include "rtde/connector_rtde_uds.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace quor {
namespace morv_sdk {

namespace {

// Spellings and spacing as the controller's other clients log them.
StreamPolicy udsPolicy() {
  StreamPolicy p = sharedStreamPolicy();
  p.link.source = "connector_rtde_uds";
  p.link.loginSucceeded = "RTDE Uds client login succeed.";
  p.link.loginTimedOut = "RTDE Uds client login TIMEOUT: ";
  p.rtde.setTopicNotConnected = "setTopic: RTDEUds  client has not connected";
  p.rtde.setTopicNotLogined = "setTopic: RTDE Uds client has not logined";
  p.rtde.runOutInput = "setTopic: Run out of input channels.";
  p.rtde.runOutOutput = "setTopic: Run out of Output channels.";
  p.rtde.removeNotConnected = "RTDE Uds client has not connected";
  p.rtde.removeNotLogined = "RTDE Uds client has not logined";
  p.rtde.publishNotConnected = "publish: RTDE Uds client has not connected";
  p.rtde.publishNotLogined = "publish: RTDE Uds client has not logined";
  p.rtde.unknownChannelShowsPackage = false;
  p.connectFailed = "Connect to /run/quor/rtde.socket FAILED: ";
  p.recvGreetingFailed = "RTDE Uds client recv connect info FAILED: ";
  p.disconnected = "RTDE Uds client disconnected.";
  // Turns off the keep-alive and rate monitoring that the shared policy may enable.
  p.keepAliveAndRate = false;
  p.noDelayAfterRead = false;
  return p;
}

}  // namespace

ConnectorRtdeUds::ConnectorRtdeUds() : StreamTransport(udsPolicy()) {}

void ConnectorRtdeUds::setPath(const std::string& path) {
  std::lock_guard<std::mutex> guard(path_mutex_);
  path_ = path;
}

std::string ConnectorRtdeUds::path() const {
  std::lock_guard<std::mutex> guard(path_mutex_);
  return path_;
}

int ConnectorRtdeUds::connect() {
  // Read once under the mutex. Every attempt of this connect uses the same path, even if setPath
  // runs meanwhile.
  const std::string target = path();
  return connectWith([&](Attempt& attempt) -> std::error_code {
    // A retry after a failed link is logged at debug level; a first attempt is logged at info
    // level.
    if (attempt.afterFailed) {
      attempt.notes.emplace_back(LogDebug, "Disconnect before connect to " + target);
    } else {
      attempt.notes.emplace_back(LogInfo, "connecting to " + target);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // There must be room for the terminating NUL. With Linux's 108-byte sun_path the longest path
    // accepted is 107 characters.
    if (target.size() >= sizeof address.sun_path) return link::systemError(ENAMETOOLONG);
    // The copy includes the NUL; address was zeroed anyway.
    std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
    attempt.socket = link::openSocket(AF_UNIX, SOCK_STREAM, 0);
    // The socket is stored in the attempt before connecting, so connectWith receives it even when
    // the connect fails.
    const auto error = link::connectWithin(attempt.socket.get(), reinterpret_cast<const sockaddr*>(&address),
                                           sizeof address, attempt.deadline);
    if (!error) attempt.notes.emplace_back(LogInfo, "Connect to RTDE Uds successed");
    return error;
  });
}

}  // namespace morv_sdk
}  // namespace quor
