/*
 * Linux helpers for sockets and wake-ups: an eventfd wrapper, a ppoll wrapper with an absolute
 * deadline that retries on EINTR, loopback TCP/UDP and Unix-domain listeners, accept, and a
 * non-blocking send-all. Every descriptor made here is close-on-exec and non-blocking, so callers
 * wait in pollUntil rather than in a blocking call. The eventfd is polled alongside the sockets,
 * which lets another thread interrupt a wait by calling signal(), as sendAll and sleepUnless do
 * with their stop descriptor.
 */
#include "io_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace morv_standin {

EventFd::EventFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) throw std::runtime_error("stand-in: eventfd failed");
}

EventFd::~EventFd() { ::close(fd_); }

void EventFd::signal() const {
  // Adds 1 to the counter; repeated signals accumulate, and without EFD_SEMAPHORE a single read
  // returns the whole count and resets it to zero.
  const uint64_t one = 1;
  (void)!::write(fd_, &one, sizeof one);
}

void EventFd::clear() const {
  // Non-blocking: when nothing was signalled, the read fails with EAGAIN and the failure is
  // ignored.
  uint64_t count;
  (void)!::read(fd_, &count, sizeof count);
}


int pollUntil(pollfd* fds, std::size_t count, std::optional<IoClock::time_point> deadline) {
  for (;;) {
    timespec ts{};
    timespec* limit = nullptr;
    if (deadline) {
      // The remaining time is recomputed on each pass, so EINTR retries do not extend the wait; a
      // deadline already past gives a zero time-out, which polls once without waiting.
      const auto left = std::max(IoClock::duration::zero(), *deadline - IoClock::now());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      // For example, 1.5 s left gives tv_sec 1 and tv_nsec 500000000.
      ts.tv_sec = static_cast<time_t>(ns / 1000000000);
      ts.tv_nsec = static_cast<long>(ns % 1000000000);
      limit = &ts;
    }
    const int n = ::ppoll(fds, static_cast<nfds_t>(count), limit, nullptr);
    // With a null signal mask, ppoll behaves like poll with a nanosecond time-out.
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool sleepUnless(const EventFd& stop, IoClock::time_point deadline) {
  pollfd p{stop.fd(), POLLIN, 0};
  // True only on a time-out; a readable stop descriptor or a poll error both give false.
  return pollUntil(&p, 1, deadline) == 0;
}

int bindLoopback(int type, uint16_t port, uint16_t& bound, const char* address) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw std::runtime_error("stand-in: socket failed");
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  ::inet_pton(AF_INET, address, &addr.sin_addr);
  // getsockname reads back the port the kernel chose when port is 0; the listen backlog is 16.
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      (type == SOCK_STREAM && ::listen(fd, 16) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error(std::string("stand-in: cannot bind ") + address + ":" + std::to_string(port));
  }
  bound = ntohs(addr.sin_port);
  return fd;
}

int listenUnix(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must hold the path plus its NUL.
  if (path.empty() || path.size() >= sizeof addr.sun_path) throw std::runtime_error("stand-in: bad socket path");
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw std::runtime_error("stand-in: socket failed");
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    throw std::runtime_error("stand-in: cannot listen on " + path);
  }
  return fd;
}

int acceptConnection(int listener) {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  // TCP_NODELAY is set only for IPv4 peers; Unix-domain peers are left as they are.
  if (peer.ss_family == AF_INET) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  return fd;
}

bool sendAll(int fd, const char* data, std::size_t size, const EventFd& stop, IoClock::time_point deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Any error other than a full buffer means the peer cannot take the data.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {stop.fd(), POLLIN, 0}};
    // A time-out, a poll error or a signalled stop returns false, possibly after part of the data
    // was sent.
    if (pollUntil(fds, 2, deadline) <= 0 || (fds[1].revents & POLLIN)) return false;
  }
  return true;
}

}  // namespace morv_standin
