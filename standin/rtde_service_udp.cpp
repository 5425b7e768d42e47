// The RTDE stand-in over UDP: the client is whoever asked for the greeting
// last; packages go to it in datagrams, and each of its datagrams must be
// exactly one frame.
#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "rtde_service.h"

namespace morv_standin {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
const std::string kGreetingRequest = "__getInputOutputMap";
// Bounds every queued piece, below the 65,507-byte payload limit of a UDP datagram over IPv4.
constexpr std::size_t kMaxDatagram = 60000;

// Room for bursts: loopback drops what a full receive buffer cannot take.
void enlargeBuffers(int fd) {
  // 4 << 20 is 4 MiB. On Linux SO_RCVBUFFORCE needs CAP_NET_ADMIN; without it the call fails and
  // SO_RCVBUF is used, which the kernel caps at its configured maximum.
  const int size = 4 << 20;
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
}

}  // namespace

void RtdeService::startUdp(uint16_t port) {
  if (thread_.joinable()) return;
  transport_ = Transport::Udp;
  listen_fd_ = bindLoopback(SOCK_DGRAM, port, port_);
  enlargeBuffers(listen_fd_);
  // A second sender on another loopback address, which the client must not hear.
  uint16_t ignored = 0;
  // The second socket sends sendRawFromOther() and the false ForeignFirst greeting; its port is
  // not needed.
  other_fd_ = bindLoopback(SOCK_DGRAM, 0, ignored, "127.0.0.2");
  startThread(&RtdeService::runUdp);
}

void RtdeService::queueOut(const std::string& bytes) {
  if (transport_ == Transport::Udp) {
    // One datagram, unless it would pass what a datagram can carry.
    for (std::size_t at = 0; at < bytes.size() || at == 0; at += kMaxDatagram) {
      datagrams_.emplace_back(false, bytes.substr(at, kMaxDatagram));
    }
  } else {
    out_ += bytes;
  }
}

void RtdeService::queueFrame(const std::string& bytes) {
  if (transport_ != Transport::Udp) {
    out_ += bytes;
    return;
  }
  UdpShape shape;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    shape = udp_shape_;
  }
  switch (shape) {
    case UdpShape::Whole: datagrams_.emplace_back(false, bytes); break;
    case UdpShape::Split: {
      // A 10-byte frame goes out as 5 and 5 bytes; a 1-byte frame gives cut 1, equal to its size,
      // so it travels as one datagram.
      const std::size_t cut = std::max<std::size_t>(1, bytes.size() / 2);
      datagrams_.emplace_back(false, bytes.substr(0, cut));
      if (cut < bytes.size()) datagrams_.emplace_back(false, bytes.substr(cut));
      break;
    }
    case UdpShape::Merge:
      // Frames collect until the next would pass kMaxDatagram: with 59,000 bytes merged, a
      // 2,000-byte frame first flushes them and starts a new datagram.
      if (merged_.size() + bytes.size() > kMaxDatagram) flushMerged();
      merged_ += bytes;
      break;
  }
}

void RtdeService::flushMerged() {
  if (merged_.empty()) return;
  // The moved-from string is left in an unspecified state, hence the explicit clear().
  datagrams_.emplace_back(false, std::move(merged_));
  merged_.clear();
}

bool RtdeService::sendDatagram(int fd, const std::string& bytes) {
  const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&udp_client_),
                             sizeof udp_client_);
  // False only when the socket buffer is full, so the caller keeps the datagram at the head of the
  // queue; any other error counts as sent and the datagram is dropped.
  return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);  // false: try again later
}

void RtdeService::runUdp() {
  std::vector<char> buffer(65536);
  while (!stop_.load()) {
    bool stalled, streaming;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stalled = stalled_;
      // Nothing streams until some sender has asked for the greeting.
      streaming = streaming_ && udp_client_known_;
    }
    // While stalled the socket asks for no events; POLLOUT only with datagrams queued, so poll
    // does not spin.
    const short events = stalled ? 0 : static_cast<short>(POLLIN | (datagrams_.empty() ? 0 : POLLOUT));
    pollfd fds[2] = {{listen_fd_, events, 0}, {wake_.fd(), POLLIN, 0}};
    wait(fds, 2, streaming && !stalled);
    if (fds[1].revents & POLLIN) {
      wake_.clear();
      std::deque<std::function<void(int)>> actions;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        actions.swap(actions_);
      }
      // Actions get the service's socket, though they mostly act on the UDP client state instead.
      for (auto& action : actions) action(listen_fd_);
    }
    // At most 256 datagrams per turn, so a flood cannot keep streaming and sending from running.
    for (int i = 0; !stalled && i < 256; ++i) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      const ssize_t n = ::recvfrom(listen_fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) break;
      handleDatagram(buffer.data(), static_cast<std::size_t>(n), from);
    }
    if (streaming && !stalled) streamDue(Clock::now());
    // All frames merged during this turn leave as one datagram, after those already queued.
    flushMerged();
    // Without a client there is no address to send to, so queued datagrams are dropped.
    if (!udp_client_known_) datagrams_.clear();
    while (!stalled && !datagrams_.empty()) {
      const auto& datagram = datagrams_.front();
      if (!sendDatagram(datagram.first ? other_fd_ : listen_fd_, datagram.second)) break;
      datagrams_.pop_front();
    }
  }
}

void RtdeService::handleDatagram(const char* data, std::size_t size, const sockaddr_in& from) {
  // Only the exact bytes match, with no terminator and no trailing byte.
  if (std::string(data, size) == kGreetingRequest) {
    udp_client_ = from;
    udp_client_known_ = true;
    // A repeated request restarts the client: ticks, due times and queues are reset, it counts as
    // a newly accepted client and its topics are forgotten.
    next_due_.clear();
    ticks_.clear();
    datagrams_.clear();
    merged_.clear();
    {
      std::lock_guard<std::mutex> guard(mutex_);
      client_connected_ = true;
      ++clients_accepted_;
      ++greeting_requests_;
      udp_client_port_ = ntohs(from.sin_port);
      topics_.clear();
    }
    changed();
    greetUdp();
    return;
  }
  // Address and port must both match the client that asked last.
  const bool from_client = udp_client_known_ && from.sin_addr.s_addr == udp_client_.sin_addr.s_addr &&
                           from.sin_port == udp_client_.sin_port;
  if (!from_client) {
    std::lock_guard<std::mutex> guard(mutex_);
    errors_.push_back("datagram from a stranger");
    return;
  }
  // Each datagram must be exactly one frame: read on its own.
  reader_ = FrameReader();
  frames_seen_ = 0;
  readStream(data, size);
  // A datagram with two frames is recorded as holding 2 whole frames; one frame plus stray bytes
  // adds "and a partial one".
  if (frames_seen_ != 1 || reader_.pending() != 0) {
    std::lock_guard<std::mutex> guard(mutex_);
    errors_.push_back("datagram of " + std::to_string(size) + " bytes holds " + std::to_string(frames_seen_) +
                      " whole frames" + (reader_.pending() == 0 ? "" : " and a partial one"));
  }
  changed();
}

void RtdeService::greetUdp() {
  const GreetingPlan plan = greetingPlan();
  // Over UDP the greeting ends in a single "\n", not the blank line used on a stream.
  std::string text = plan.value.dump() + "\n";
  switch (plan.mode) {
    case Greeting::Missing: return;
    case Greeting::Malformed: text = "{\"protocol\":rtde}"; break;
    case Greeting::Delayed: std::this_thread::sleep_for(plan.delay); break;
    // nlohmann::json keeps object keys sorted, so the first colon follows "input": {"input":{
    // becomes {"input": {.
    case Greeting::Spaced: text.replace(text.find(':'), 1, ": "); break;
    case Greeting::ForeignFirst: {
      const json other = {{"protocol", "rtde"}, {"version", 99}, {"input", json::object()}, {"output", json::object()}};
      datagrams_.emplace_back(true, other.dump());
      break;
    }
    default: break;
  }
  queueOut(text);
  // The bytes after the greeting go in their own datagram, and only when there are any.
  if (!plan.after.empty()) queueOut(plan.after);
}

}  // namespace morv_standin
