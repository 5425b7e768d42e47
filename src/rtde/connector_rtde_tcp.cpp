#include "rtde/connector_rtde_tcp.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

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

// Connects a socket in non-blocking mode with a deadline, then restores
// blocking mode.
asio::error_code connectWithin(StreamTransport::Socket& socket, const asio::ip::tcp::endpoint& endpoint,
                               std::chrono::milliseconds timeout) {
  asio::error_code ec;
  socket.non_blocking(true, ec);
  if (ec) return ec;
  const int fd = socket.native_handle();
  if (::connect(fd, endpoint.data(), static_cast<socklen_t>(endpoint.size())) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return asio::error_code(errno, asio::system_category());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return asio::error::timed_out;
      pollfd p{fd, POLLOUT, 0};
      const int n = ::poll(&p, 1, static_cast<int>(left));
      if (n > 0) break;
      if (n < 0 && errno != EINTR) return asio::error_code(errno, asio::system_category());
    }
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
    if (error != 0) return asio::error_code(error, asio::system_category());
  }
  socket.non_blocking(false, ec);
  return ec;
}
}  // namespace

ConnectorRtdeTcp::ConnectorRtdeTcp() : StreamTransport(kTcpPolicy) {}

int ConnectorRtdeTcp::connect(const std::string& host, int port) {
  return connectWith([&](Socket& socket, std::chrono::milliseconds timeout) -> asio::error_code {
    socket.open(asio::generic::stream_protocol(AF_INET, IPPROTO_TCP));
    socket.set_option(asio::socket_base::keep_alive(true));
    socket.set_option(asio::ip::tcp::no_delay(true));
    const timeval tv{kSocketTimeoutMs / 1000, (kSocketTimeoutMs % 1000) * 1000};
    (void)::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    (void)::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    const asio::ip::address address = asio::ip::make_address(host);  // throws for a name
    if (port < 0 || port > 65535) return asio::error::invalid_argument;
    return connectWithin(socket, asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port)), timeout);
  });
}

}  // namespace morv_sdk
}  // namespace quor
