#include "rtde/connector_rtde_tcp.h"

#include <sys/socket.h>
#include <sys/time.h>

namespace quor {
namespace morv_sdk {

namespace {
constexpr int kSocketTimeoutMs = 10000;

const StreamPolicy kTcpPolicy = {
    "connector_rtde_tcp",
    true,
    true,
    "RTDE client connect info FAILED: ",
    "RTDE client recv connect info FAILED: ",
    "RTDE client already connected",
    "RTDE client login succeed.",
    "RTDE client login TIMEOUT: ",
    "RTDE client disconnected.",
    "RTDE client disconnect FAILED: ",
    "setTopic: RTDE client has not connected",
    "setTopic: RTDE client has not logined",
    "setTopic: Run out of input chanels.",
    "setTopic: Run out of Output chanels.",
    "RTDE client has not connected",
    "RTDE client has not logined",
    "publish: RTDE client has not connected",
    "publish: RTDE client has not logined",
    true,
};

}  // namespace

ConnectorRtdeTcp::ConnectorRtdeTcp() : StreamTransport(kTcpPolicy) {}

int ConnectorRtdeTcp::connect(const std::string& host, int port) {
  return connectWith([&](Attempt& attempt) -> asio::error_code {
    Socket& socket = attempt.socket;
    socket.open(asio::generic::stream_protocol(AF_INET, IPPROTO_TCP));
    socket.set_option(asio::socket_base::keep_alive(true));
    socket.set_option(asio::ip::tcp::no_delay(true));
    const timeval tv{kSocketTimeoutMs / 1000, (kSocketTimeoutMs % 1000) * 1000};
    (void)::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    (void)::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    const asio::ip::address address = asio::ip::make_address(host);  // throws for a name
    if (port < 0 || port > 65535) return asio::error::invalid_argument;
    const asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    return connectWithin(socket, endpoint.data(), endpoint.size(), attempt.timeout);
  });
}

}  // namespace morv_sdk
}  // namespace quor
