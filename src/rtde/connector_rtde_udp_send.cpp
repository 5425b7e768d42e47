// The datagram transport's topics and sending: each package is one frame in
// one datagram, written on the caller's thread within the send wait.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "rtde/connector_rtde_udp_internal.h"
#include "rtde/package_codec.h"
#include "rtde/topic_ops.h"

namespace quor {
namespace morv_sdk {

using Clock = std::chrono::steady_clock;

// Refuses with -1 before login. Otherwise it takes a copy of the peer's input map (to_server) or
// output map, and lets registerTopic check the names and channel against it. Any new recipe goes
// to the peer through publish on kRecipeChannel, so login and the send wait apply to it as well.
int ConnectorRtdeUdp::setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel) {
  if (!logined_.load()) {
    UDP_LOG(LogError) << "setTopic: RTDE UDP client has not logined";
    return -1;
  }
  std::map<std::string, int> items = to_server ? inputMap() : outputMap();
  return registerTopic(
      topics_, items, to_server, names, frequency, chanel,
      to_server ? "setTopic: Run out of input channels." : "setTopic: Run out of Output channels.",
      [this](const std::string& text) { UDP_LOG(LogError) << text; }, [this](const common_interface::RtdeRecipe& r) {
        return publish(kRecipeChannel, [&r](OutputBuilder& b) { b.push(r); });
      });
}

// Returns 1, not -1, before login. After login it returns 0 whatever the recipe publish inside
// unregisterTopic returned.
int ConnectorRtdeUdp::removeTopic(bool to_server, int chanel) {
  if (!logined_.load()) {
    UDP_LOG(LogError) << "RTDE UDP client has not logined";
    return 1;
  }
  unregisterTopic(topics_, to_server, chanel, [this](const common_interface::RtdeRecipe& r) {
    return publish(kRecipeChannel, [&r](OutputBuilder& b) { b.push(r); });
  });
  return 0;
}

// No login check, unlike the other topic calls; always returns 0.
int ConnectorRtdeUdp::subscribe(int chanel, SubscribeCallback callback) {
  topics_.subscribe(chanel, std::move(callback));
  return 0;
}

// Both a login and a non-empty callback are needed, and each lack gives -1. buildPackage also
// fills `text`, which is logged before sending.
int ConnectorRtdeUdp::publish(int chanel, const PublishCallback& callback) {
  if (!logined_.load()) {
    UDP_LOG(LogError) << "publish: RTDE UDP client has not logined";
    return -1;
  }
  if (!callback) return -1;
  std::string text;
  const std::vector<uint8_t> payload = buildPackage(chanel, callback, text);
  UDP_LOG(LogInfo) << "publish " << text;
  return send(payload);
}

// The size limit is checked on the payload before framing, so a payload of exactly kMaxSentPayload
// (0xFFFF) bytes is still accepted.
int ConnectorRtdeUdp::send(const std::vector<uint8_t>& payload) {
  if (payload.size() > kMaxSentPayload) {
    UDP_LOG(LogError) << "RTDE UDP send failed: " << asio::error_code(asio::error::message_size).message();
    return -1;
  }
  std::vector<char> frame;
  packSofFrame(0, reinterpret_cast<const char*>(payload.data()), payload.size(), frame);
  // A null link means there is no connection, so nothing is sent.
  const auto link = currentLink();
  if (!link) {
    UDP_LOG(LogError) << "RTDE UDP send failed: " << asio::error_code(asio::error::not_connected).message();
    return -1;
  }
  // The deadline is fixed before taking the link mutex, so time spent waiting behind another
  // sender uses up this send's wait.
  const auto deadline = Clock::now() + limits().send_wait;
  asio::error_code error;
  {
    // One datagram is one whole frame: sends cannot interleave, and each
    // learns its own result here.
    std::lock_guard<std::mutex> guard(link->mutex);
    for (;;) {
      if (link->closed) {
        error = asio::error::bad_descriptor;
        break;
      }
      const int fd = link->socket.native_handle();
      // MSG_DONTWAIT keeps the mutex holder from blocking inside sendto, so the only wait is the
      // bounded poll below. MSG_NOSIGNAL turns a broken socket into an error code instead of a
      // signal.
      const ssize_t n = ::sendto(fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL, link->server.data(),
                                 static_cast<socklen_t>(link->server.size()));
      if (n == static_cast<ssize_t>(frame.size())) return 0;
      // A datagram sent short is not retried: the peer would receive a cut frame.
      if (n >= 0) {
        error = asio::error::message_size;
        break;
      }
      // Only "would block" and interruption are retried; any other errno ends the send with that
      // error.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        error = asio::error_code(errno, asio::system_category());
        break;
      }
      // Rounded up, so 0.3 ms left gives a 1 ms poll instead of 0. A poll of 0 would only spin
      // until the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        error = asio::error::timed_out;
        break;
      }
      // The poll result is ignored. Readiness, timeout and error all lead back to sendto and the
      // deadline check.
      pollfd p{fd, POLLOUT, 0};
      (void)::poll(&p, 1, static_cast<int>(left));
    }
  }
  // Reached only by a break, so every path here is a failure.
  if (error == asio::error::timed_out) {
    UDP_LOG(LogError) << "RTDE UDP send TIMEOUT";
  } else {
    UDP_LOG(LogError) << "RTDE UDP send failed: " << error.message();
  }
  return -1;
}

}  // namespace morv_sdk
}  // namespace quor
