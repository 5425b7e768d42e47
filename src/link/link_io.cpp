/*
 * Implements the deadline-bound socket helpers. Every wait turns its deadline into a poll timeout
 * through pollTimeout and polls in waitFor, which loops until the descriptor is ready or the
 * deadline has passed. connectWithin and sendWithin first try their call without blocking and fall
 * back to waitFor only when it cannot finish at once. Errors are built in asio's system category,
 * so they compare equal to asio's enums.
 */
#include "link/link_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include <asio/error.hpp>

namespace quor {
namespace link {

namespace {

std::error_code lastError() { return systemError(errno); }

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

int pollTimeout(Clock::time_point due, Clock::time_point now) {
  if (due == Clock::time_point::max()) return -1;
  // Rounded up so poll never wakes just short of the deadline: 1.2 ms left gives 2. The 60 s cap
  // keeps the count within an int; a longer wait just goes round waitFor's loop again.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000));
}

std::error_code systemError(int code) { return std::error_code(code, asio::system_category()); }

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    // The self-check matters: without it, self-move would close the descriptor and then keep its
    // number.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Fd openSocket(int family, int type, int protocol) {
  const int fd = ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) throw std::system_error(lastError(), "open");
  return Fd(fd);
}

void setOption(const Fd& fd, int level, int name, int value, const char* what) {
  if (::setsockopt(fd.get(), level, name, &value, sizeof value) != 0) throw std::system_error(lastError(), what);
}

std::error_code waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const int left = pollTimeout(deadline, Clock::now());
    // A deadline already reached gives 0 and ends the wait as ETIMEDOUT without polling.
    if (left <= 0) return systemError(ETIMEDOUT);
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, left);
    if (n > 0) return {};
    // A poll that timed out (perhaps only at the 60 s cap) or was interrupted goes round again,
    // with the time left worked out anew.
    if (n < 0 && errno != EINTR) return lastError();
  }
}

std::error_code connectWithin(int fd, const sockaddr* address, socklen_t size, Clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::connect(fd, address, size) == 0) return {};
    if (errno == EAGAIN && address->sa_family == AF_UNIX) {
      // The listener's backlog is full: a place may free up before the deadline.
      if (Clock::now() + pause >= deadline) return systemError(ETIMEDOUT);
      std::this_thread::sleep_for(pause);
      // Pauses of 1, 2, 4, 8, 16, 32, then 50 ms each.
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
      continue;
    }
    if (errno != EINPROGRESS && errno != EINTR) return lastError();
    break;
  }
  // Writable means the background connect has ended; SO_ERROR holds its outcome, and 0 makes an
  // empty error code.
  if (auto error = waitFor(fd, POLLOUT, deadline)) return error;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return lastError();
  return systemError(error);
}

std::error_code sendWithin(int fd, const char* data, std::size_t size, Clock::time_point deadline,
                           std::size_t& sent, const sockaddr* to, socklen_t toSize) {
  sent = 0;
  for (;;) {
    // MSG_NOSIGNAL makes a closed peer an EPIPE error, not a signal; `data + sent` resumes after a
    // partial stream write.
    const ssize_t n = ::sendto(fd, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL, to, toSize);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      if (sent == size) return {};
      if (to != nullptr) return systemError(EMSGSIZE);  // a datagram goes whole or not at all
      continue;
    }
    if (errno == EINTR) continue;
    if (!wouldBlock(errno)) return lastError();
    if (auto error = waitFor(fd, POLLOUT, deadline)) return error;
  }
}

std::error_code peekLink(int fd) {
  char byte;
  for (;;) {
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) return {};
    // A zero-byte peek is the peer's orderly close.
    if (n == 0) return asio::error::make_error_code(asio::error::eof);
    if (errno == EINTR) continue;
    // Nothing to read yet is not a loss: the link still counts as up.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
    return lastError();
  }
}

}  // namespace link
}  // namespace quor
