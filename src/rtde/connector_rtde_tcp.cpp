/*
 * Connects the real-time transport over TCP. tcpPolicy starts from the shared stream policy, fills
 * in this transport's texts and turns on keep-alive, the receive-rate monitor and no-delay after
 * reads. connect hands connectWith one attempt that opens the socket, sets its options and
 * connects it by the attempt's deadline. What happens around that attempt is the
 * StreamTransport's.
 */
#include "rtde/connector_rtde_tcp.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>

namespace quor {
namespace morv_sdk {

namespace {

// 10000 ms gives timeval {10, 0}: ten seconds and no microseconds, for both the receive and the
// send time-out.
constexpr int kSocketTimeoutMs = 10000;

StreamPolicy tcpPolicy() {
  StreamPolicy p = sharedStreamPolicy();
  p.link.source = "connector_rtde_tcp";
  p.link.loginSucceeded = "RTDE client login succeed.";
  p.link.loginTimedOut = "RTDE client login TIMEOUT: ";
  p.rtde.setTopicNotConnected = "setTopic: RTDE client has not connected";
  p.rtde.setTopicNotLogined = "setTopic: RTDE client has not logined";
  p.rtde.runOutInput = "setTopic: Run out of input chanels.";
  p.rtde.runOutOutput = "setTopic: Run out of Output chanels.";
  p.rtde.removeNotConnected = "RTDE client has not connected";
  p.rtde.removeNotLogined = "RTDE client has not logined";
  p.rtde.publishNotConnected = "publish: RTDE client has not connected";
  p.rtde.publishNotLogined = "publish: RTDE client has not logined";
  p.rtde.unknownChannelShowsPackage = true;
  p.connectFailed = "RTDE client connect info FAILED: ";
  p.recvGreetingFailed = "RTDE client recv connect info FAILED: ";
  p.disconnected = "RTDE client disconnected.";
  // These two flags are switched on here over what sharedStreamPolicy set.
  p.keepAliveAndRate = true;
  p.noDelayAfterRead = true;
  return p;
}

}  // namespace

ConnectorRtdeTcp::ConnectorRtdeTcp() : StreamTransport(tcpPolicy()) {}

int ConnectorRtdeTcp::connect(const std::string& host, int port) {
  return connectWith([&](Attempt& attempt) -> std::error_code {
    attempt.socket = link::openSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    link::setOption(attempt.socket, SOL_SOCKET, SO_KEEPALIVE, 1, "set_option");
    link::setOption(attempt.socket, IPPROTO_TCP, TCP_NODELAY, 1, "set_option");
    // Kept for the controller's habits; the transport's own deadlines bound its waits.
    const timeval tv{kSocketTimeoutMs / 1000, (kSocketTimeoutMs % 1000) * 1000};
    (void)::setsockopt(attempt.socket.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    (void)::setsockopt(attempt.socket.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // A host name instead of a numeric address throws here, after the socket was already opened
    // and set up.
    const asio::ip::address address = asio::ip::make_address(host);  // throws for a name
    // The port is checked only after the address is parsed, so a name with a bad port throws
    // rather than returning EINVAL.
    if (port < 0 || port > 65535) return link::systemError(EINVAL);
    const asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    // The connect waits no later than attempt.deadline, and its error code becomes the attempt's
    // result.
    return link::connectWithin(attempt.socket.get(), endpoint.data(), static_cast<socklen_t>(endpoint.size()),
                               attempt.deadline);
  });
}

}  // namespace morv_sdk
}  // namespace quor
