/*
 * Connects the real-time transport over UDP and takes in its datagrams. connect parses the numeric
 * address, then under connectMutex_ opens and binds a fresh socket, sends the greeting request and
 * waits through awaitGreeting for the server's answer. It stores the parsed map under the link's
 * generation, and install then puts the link in place. onReceived passes each datagram to feed
 * unless failReceives has injected a failure, and onReadFailed pauses reading when readFailed
 * reports trouble.
 */
#include "rtde/connector_rtde_udp.h"

#include <netinet/in.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <asio/ip/address.hpp>
#include <asio/ip/udp.hpp>

#include "rtde/greeting.h"

namespace quor {
namespace morv_sdk {

using link::Clock;

namespace {

// Wraps an errno value as std::system_error, named after the failing operation.
std::system_error raised(int code, const char* what) {
  return std::system_error(link::systemError(code), what);
}

link::LinkPolicy udpPolicy() {
  link::LinkPolicy p{};
  p.source = "connector_rtde_udp";
  p.startedReading = "Start RTDE polling...";
  p.pausedReading = "Pause RTDE polling...";
  p.loginSucceeded = "RTDE UDP client login succeed.";
  p.loginTimedOut = "RTDE UDP client login TIMEOUT: ";
  p.datagram = true;
  p.loginAnsweredWhileReading = false;
  p.readSize = kUdpReceiveArea;
  return p;
}

RtdeTexts udpTexts() {
  RtdeTexts t{};
  t.setTopicNotConnected = nullptr;  // no connection: every check is on the login
  t.setTopicNotLogined = "setTopic: RTDE UDP client has not logined";
  t.runOutInput = "setTopic: Run out of input channels.";
  t.runOutOutput = "setTopic: Run out of Output channels.";
  t.removeNotConnected = nullptr;
  t.removeNotLogined = "RTDE UDP client has not logined";
  t.publishNotConnected = nullptr;
  t.publishNotLogined = "publish: RTDE UDP client has not logined";
  t.sendTimeout = "RTDE UDP send TIMEOUT";
  t.sendFailed = "RTDE UDP send failed: ";
  t.recvFailed = "RTDE UDP client recv package failed: ";
  t.retryFailed = "RTDE UDP client recv retry fail\n";
  t.packageErrors = "RTDE UDP ";
  t.framesCut = "RTDE UDP client dropped frames whose rest was lost: ";
  t.unknownChannelShowsPackage = false;
  return t;
}

// The answer is one compact JSON token: leading white space skipped, cut at
// the next white space.
std::string firstToken(const char* data, std::size_t size) {
  // These are the six characters std::isspace accepts in the C locale.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  std::size_t begin = 0;
  while (begin < size && blank(data[begin])) ++begin;
  std::size_t end = begin;
  while (end < size && !blank(data[end])) ++end;
  // An all-blank or empty answer yields an empty token. For example, "  {\"a\":1} x" yields
  // {"a":1}.
  return std::string(data + begin, end - begin);
}

}  // namespace

std::size_t awaitGreeting(const std::function<GreetingDatagram()>& receive,
                          const std::function<std::error_code(Clock::time_point)>& wait, Clock::time_point deadline) {
  for (;;) {
    // The deadline is tested before every receive, so datagrams that keep coming from strangers
    // still end in ETIMEDOUT.
    if (Clock::now() >= deadline) throw raised(ETIMEDOUT, "receive_from");
    const GreetingDatagram datagram = receive();
    if (datagram.size >= 0) {
      if (!datagram.fromServer) continue;  // a stranger's: dropped
      // With connect's receive, MSG_TRUNC makes size the datagram's full length even beyond the
      // area, so an answer over 32768 bytes fails instead of being read cut short.
      if (static_cast<std::size_t>(datagram.size) > kMaxUdpGreeting) throw raised(EMSGSIZE, "receive_from");
      return static_cast<std::size_t>(datagram.size);
    }
    // EAGAIN, EWOULDBLOCK and EINTR mean nothing has arrived yet, so wait blocks for readability
    // up to the deadline; any error it returns is raised.
    if (datagram.error != EAGAIN && datagram.error != EWOULDBLOCK && datagram.error != EINTR) {
      throw raised(datagram.error, "receive_from");
    }
    if (auto error = wait(deadline)) throw std::system_error(error, "receive_from");
  }
}

ConnectorRtdeUdp::ConnectorRtdeUdp() : RtdeCore(udpPolicy(), udpTexts()) {}

void ConnectorRtdeUdp::failReceives(int count, const std::error_code& error) {
  std::lock_guard<std::mutex> guard(failMutex_);
  failError_ = error;
  failReceives_ = count;
}

int ConnectorRtdeUdp::connect(const std::string& host, int port) {
  const asio::ip::address address = asio::ip::make_address(host);  // throws for a name
  if (port < 0 || port > 65535) throw raised(EINVAL, "connect");
  const asio::ip::udp::endpoint server(address, static_cast<unsigned short>(port));
  // The deadline is taken before the lock, so time spent waiting behind another connect counts
  // against this greeting wait.
  const auto deadline = Clock::now() + limits().greeting_timeout;

  std::lock_guard<std::mutex> serial(connectMutex_);
  // The new socket is greeted before the thread may read it.
  link::Fd socket = link::openSocket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  // A zeroed address and port bind to any interface on an ephemeral port.
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) throw raised(errno, "bind");
  const auto link = makeLink(std::move(socket));
  // receive compares only the IPv4 address of this peer, not its port.
  std::memcpy(&link->peer, server.data(), server.size());
  link->peerSize = static_cast<socklen_t>(server.size());
  try {
    std::size_t sent = 0;
    // sizeof minus 1 leaves out the terminating zero, so 19 bytes are sent.
    const auto error = link::sendWithin(link->fd.get(), kUdpGreetingRequest, sizeof kUdpGreetingRequest - 1,
                                        deadline, sent, server.data(), link->peerSize);
    if (error) throw std::system_error(error, "send_to");
    std::vector<char> area(kUdpReceiveArea);
    const int fd = link->fd.get();
    const auto receive = [&] {
      sockaddr_in from{};
      socklen_t fromSize = sizeof from;
      // MSG_DONTWAIT keeps this receive from blocking; the blocking is left to awaitGreeting's
      // wait.
      const ssize_t n = ::recvfrom(fd, area.data(), area.size(), MSG_DONTWAIT | MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&from), &fromSize);
      const auto& server = reinterpret_cast<const sockaddr_in&>(link->peer);
      return GreetingDatagram{n, from.sin_family == AF_INET && from.sin_addr.s_addr == server.sin_addr.s_addr, errno};
    };
    const std::size_t n =
        awaitGreeting(receive, [fd](Clock::time_point until) { return link::waitFor(fd, POLLIN, until); }, deadline);
    // The generation ties the map to this socket.
    peerMaps_.set(parseGreeting(firstToken(area.data(), n)), link->generation);
  } catch (...) {
    install(link);  // as after a good greeting, the new socket replaces the old one
    throw;
  }
  install(link);
  return 0;
}

void ConnectorRtdeUdp::onReceived(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size) {
  // The relaxed load only skips the lock when nothing is injected. The count is tested again under
  // failMutex_ before it is decremented.
  if (failReceives_.load(std::memory_order_relaxed) > 0) {
    std::error_code injected;
    {
      std::lock_guard<std::mutex> guard(failMutex_);
      if (failReceives_ > 0) {
        --failReceives_;
        injected = failError_;
      }
    }
    if (injected) {
      // An injected failure takes the same path as a real read failure, and the datagram is
      // dropped.
      onReadFailed(link, injected);
      return;
    }
  }
  // readSucceeded is reported before feed runs, so a datagram whose frame feed drops still counts
  // as a good read.
  readSucceeded();
  feed(link, data, size);  // an overlong frame is dropped with its record; reception goes on
}

void ConnectorRtdeUdp::onReadFailed(const std::shared_ptr<link::Link>&, const std::error_code& error) {
  // Nothing is closed; after the fourth failure in a row reading rests
  // instead of spinning on a socket in trouble, then tries again.
  if (readFailed(error)) restUntil(Clock::now() + limits().retry_pause);
}

}  // namespace morv_sdk
}  // namespace quor
