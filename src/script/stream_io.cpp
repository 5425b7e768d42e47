/*
 * Connect, write and link probe on the raw descriptor, each bounded by a steady-clock deadline.
 * connectWithin and writeWithin use non-blocking calls and wait through waitFor, which polls until
 * the deadline. peekLinkUp never waits. Failures come back as std::error_code built from errno or
 * from asio's error values.
 */
#include "script/stream_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace quor {
namespace script {

namespace {

std::error_code lastError() { return std::error_code(errno, std::system_category()); }

// Waits for `events` on fd until the deadline. Returns no error when ready.
std::error_code waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return asio::error::timed_out;
    pollfd p{fd, events, 0};
    // Each poll waits at most 60 s and one millisecond past the remaining time, so truncation to
    // whole milliseconds never wakes it early. Example: 1.5 ms left gives left 1 and a 2 ms poll.
    // The loop then rechecks the clock, and EINTR simply retries.
    int r = ::poll(&p, 1, static_cast<int>(left > 60000 ? 60000 : left) + 1);
    // Any returned event counts as ready, including error or hang-up; the caller then learns the
    // failure from SO_ERROR or from the next send.
    if (r > 0) return std::error_code();
    if (r < 0 && errno != EINTR) return lastError();
  }
}

}  // namespace

std::error_code connectWithin(StreamSocket& socket, const asio::generic::stream_protocol::endpoint& peer,
                              Clock::time_point deadline) {
  std::error_code ec;
  socket.non_blocking(true, ec);
  if (ec) return ec;
  const int fd = socket.native_handle();
  if (::connect(fd, peer.data(), static_cast<socklen_t>(peer.size())) != 0) {
    // EINTR is treated like EINPROGRESS because the connect continues in the background;
    // writability then marks its end.
    if (errno != EINPROGRESS && errno != EINTR) {
      ec = lastError();
    } else {
      ec = waitFor(fd, POLLOUT, deadline);
      if (!ec) {
        int soError = 0;
        socklen_t len = sizeof(soError);
        // SO_ERROR holds the outcome of the background connect; zero means connected.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) ec = lastError();
        else if (soError != 0) ec = std::error_code(soError, std::system_category());
      }
    }
  }
  // Blocking mode is restored on every path, and a failure to restore it is ignored so the connect
  // result is kept.
  std::error_code ignored;
  socket.non_blocking(false, ignored);
  return ec;
}

std::error_code writeWithin(int fd, const char* data, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    // MSG_DONTWAIT makes only this call non-blocking without changing the descriptor's mode, and
    // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (auto ec = waitFor(fd, POLLOUT, deadline)) return ec;
      continue;
    }
    // A send that returns 0 with bytes still left is reported as connection_reset.
    return n < 0 ? lastError() : std::error_code(asio::error::connection_reset);
  }
  return std::error_code();
}

bool peekLinkUp(int fd) {
  char byte;
  for (;;) {
    // Peeks one byte without waiting: data means up, 0 means the peer closed, EAGAIN means up with
    // nothing pending, and any other error means down.
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

}  // namespace script
}  // namespace quor
