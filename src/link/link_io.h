// Socket calls with a deadline on plain descriptors, shared by every client
// link: open, connect, send, and the probe that tells whether the peer has
// closed. Blocking socket calls wait without limit; these never do.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <system_error>

namespace quor {
namespace link {

using Clock = std::chrono::steady_clock;

/// The error of a system call, in the category asio gives such errors (so
/// that it compares equal to asio's error enums).
std::error_code systemError(int code);

/// poll's timeout until `due`: -1 for never (the time point's maximum),
/// otherwise milliseconds rounded up, 0 once past, at most 60 s per wait.
int pollTimeout(Clock::time_point due, Clock::time_point now);

/// An owned descriptor, closed with its owner.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd();
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

/// A new non-blocking, close-on-exec socket. Raises std::system_error
/// ("open") when the system gives none.
Fd openSocket(int family, int type, int protocol);

/// Sets an int socket option; raises std::system_error (`what`) on failure.
void setOption(const Fd& fd, int level, int name, int value, const char* what);

/// Waits until `fd` is ready for `events`; timed_out once the deadline passes.
std::error_code waitFor(int fd, short events, Clock::time_point deadline);

/// Connects the non-blocking socket `fd` by the deadline. A Unix-domain
/// listener whose backlog is full (EAGAIN) is asked again until then.
std::error_code connectWithin(int fd, const sockaddr* address, socklen_t size, Clock::time_point deadline);

/// Sends all `size` bytes by the deadline (to `to` when given: one datagram,
/// which goes whole or not at all). `sent` tells how many went out, so that
/// a caller knows whether a failed send left part of its message on the
/// stream. Never raises SIGPIPE.
std::error_code sendWithin(int fd, const char* data, std::size_t size, Clock::time_point deadline,
                           std::size_t& sent, const sockaddr* to = nullptr, socklen_t toSize = 0);

/// The probe: looks for the link's end without waiting and without taking
/// data. Empty while the link is up (data waiting or none); else why it is
/// not: eof once the peer has closed it, or the socket's error.
std::error_code peekLink(int fd);

}  // namespace link
}  // namespace quor
