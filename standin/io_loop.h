// The stand-in's one I/O design: every service thread blocks in poll() on
// its sockets and an event descriptor, with no periodic time-out. Another
// thread that wants it to act (stop, send, a changed knob) signals the
// descriptor; a deadline is set only for work that is due at a time (a
// real-time package, a delayed answer). Sockets are loopback TCP, UDP or
// Unix-domain, made here alike.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace morv_standin {

using IoClock = std::chrono::steady_clock;

/// An eventfd: signal() from any thread makes fd() readable until clear().
class EventFd {
 public:
  EventFd();
  ~EventFd();
  EventFd(const EventFd&) = delete;
  EventFd& operator=(const EventFd&) = delete;

  int fd() const { return fd_; }
  void signal() const;
  void clear() const;

 private:
  int fd_;
};

/// poll() that retries on EINTR until something is ready or `deadline`
/// passes (no deadline: no time limit). Returns poll's count (0: timed out).
int pollUntil(pollfd* fds, std::size_t count, std::optional<IoClock::time_point> deadline);

/// Sleeps until `deadline`, or until `stop` is signalled; false if stopped.
bool sleepUnless(const EventFd& stop, IoClock::time_point deadline);

/// A socket of `type` (SOCK_STREAM, SOCK_DGRAM) bound to `address`:`port`
/// (port 0: a free one), listening if it is a stream; `bound` receives the
/// port. Throws std::runtime_error when it cannot.
int bindLoopback(int type, uint16_t port, uint16_t& bound, const char* address = "127.0.0.1");

/// A listening Unix-domain stream socket at `path` (an old socket file there
/// is replaced). Throws std::runtime_error when it cannot.
int listenUnix(const std::string& path);

/// Accepts one connection, close-on-exec and non-blocking, TCP_NODELAY on
/// TCP; -1 when there is none.
int acceptConnection(int listener);

/// Writes all of `data` to a socket, waiting while it is full, until
/// `deadline` or `stop`; false when the peer is gone, time ran out or stop.
bool sendAll(int fd, const char* data, std::size_t size, const EventFd& stop, IoClock::time_point deadline);

}  // namespace morv_standin
