#include "rpc/connector_asio.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/system_error.hpp>
#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "core/forced_unwind.h"
#include "core/json_depth.h"
#include "core/owner_wait.h"
#include "link/link_io.h"
#include "morv/core/error.h"
#include "rpc/json_rpc.h"

namespace quor {
namespace morv_sdk {

using common_interface::MorvException;
using Clock = std::chrono::steady_clock;

namespace {
constexpr auto kLockWait = std::chrono::milliseconds(100);
// retire() waits this long at most for other threads' operations; the
// lockless disconnect before it makes a running request end at once, so only
// a handler that blocks can use it up.
constexpr auto kRetireWait = kOwnerWait;

// The connectors whose operations the current thread is inside, innermost last.
thread_local std::vector<const void*> t_operations;

std::string errnoMessage(int error) { return asio::error_code(error, asio::system_category()).message(); }

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

// Holds the connector lock for one operation. The outermost scope of a thread
// completes a close that a lockless disconnect asked for, and fires the
// queued events once the lock is released. Every scope counts as an
// operation under way until its events are delivered (see retire).
class ConnectorAsio::Scope {
 public:
  Scope(ConnectorAsio& c, bool wait_forever) : c_(c), lock_(c.lock_, std::defer_lock) {
    {
      std::lock_guard<std::mutex> guard(c_.ops_mutex_);
      ++c_.ops_;
    }
    t_operations.push_back(&c_);
    if (wait_forever) {
      lock_.lock();
    } else {
      (void)lock_.try_lock_for(kLockWait);
    }
    if (lock_.owns_lock() && c_.depth_++ == 0) c_.settleCloseRequest();
  }
  // Lets a thread that an event handler ends (pthread_exit) unwind out of it.
  ~Scope() noexcept(false) {
    struct Done {
      ConnectorAsio& c;
      ~Done() {
        t_operations.pop_back();
        std::lock_guard<std::mutex> guard(c.ops_mutex_);
        --c.ops_;
        c.ops_done_.notify_all();
      }
    } done{c_};
    release();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  bool owns() const { return lock_.owns_lock(); }

 private:
  void release() {
    if (!lock_.owns_lock()) {
      c_.afterUnlock(false);
      return;
    }
    const bool outer = c_.depth_ == 1;
    if (outer) c_.settleCloseRequest();
    --c_.depth_;
    lock_.unlock();
    if (outer) c_.afterUnlock(true);
  }

  ConnectorAsio& c_;
  std::unique_lock<RecursiveTimedLock> lock_;
};

ConnectorAsio::ConnectorAsio() = default;

ConnectorAsio::~ConnectorAsio() {
  int ignored = 0;
  closeSocket(ignored);
}

LogHandler ConnectorAsio::getLogHandler() {
  if (retired_.load()) return [](int, const char*, int, const std::string&) {};  // not the default sink either
  return handlers_.log();
}

void ConnectorAsio::retire() {
  // Operations of this thread (retire called from a handler) cannot be waited for.
  const auto own = std::count(t_operations.begin(), t_operations.end(), this);
  {
    std::unique_lock<std::mutex> guard(ops_mutex_);
    ops_done_.wait_for(guard, kRetireWait, [&] { return ops_ <= own; });
  }
  retired_.store(true);
}

void ConnectorAsio::setLogHandler(const LogHandler& handler) { handlers_.setLog(handler); }

int ConnectorAsio::setEventHandler(const EventHandler& handler) {
  handlers_.setEvent(handler);
  return 0;
}

int ConnectorAsio::setRequestTimeout(int timeout_ms) {
  if (timeout_ms > 0) request_timeout_ms_.store(timeout_ms);
  return 0;
}

int ConnectorAsio::login(const std::string&, const std::string&) {
  if (connected_.load()) {
    logined_.store(true);
    QUOR_LOG(getLogHandler(), LogInfo) << "RPC Client login";
  }
  return 0;
}

int ConnectorAsio::logout() {
  logined_.store(false);
  QUOR_LOG(getLogHandler(), LogInfo) << "RPC Client logout";
  return 0;
}

void ConnectorAsio::setLastRequest(const std::string& request) {
  std::lock_guard<std::mutex> guard(last_request_mutex_);
  last_request_ = request;
}

std::string ConnectorAsio::lastRequest() {
  std::lock_guard<std::mutex> guard(last_request_mutex_);
  return last_request_;
}

void ConnectorAsio::markLinkDown() {
  // Under the descriptor lock: a lockless disconnect sees the link either up
  // with its socket, or down.
  std::lock_guard<std::mutex> guard(fd_mutex_);
  connected_.store(false);
  logined_.store(false);
}

void ConnectorAsio::closeSocket(int& error) {
  // Under the descriptor lock, so a lockless shutdown never hits a reused number.
  std::lock_guard<std::mutex> guard(fd_mutex_);
  if (fd_ < 0) return;
  if (::close(fd_) != 0) error = errno;
  fd_ = -1;
}

int ConnectorAsio::closeLink(CloseKind kind, const std::string& reason) {
  if (kind == CloseKind::FoundClosed) {
    QUOR_LOG(getLogHandler(), LogDebug) << "Check connection with server FAILED: " << reason;
  }
  int error = 0;
  markLinkDown();
  closeSocket(error);
  if (kind == CloseKind::Disconnect) {
    if (error != 0) return -1;
    QUOR_LOG(getLogHandler(), LogInfo) << "RPC client disconnected.";
  }
  pending_events_.fetch_add(1);
  return 0;
}

void ConnectorAsio::settleCloseRequest() {
  // Without a socket the link was closed meanwhile, with its log and event.
  if (close_requested_.exchange(false) && fd_ >= 0) closeLink(CloseKind::Disconnect);
}

void ConnectorAsio::afterUnlock(bool held_lock) {
  // A lockless disconnect may have asked for a close just as the lock holder
  // left: whoever gets the lock next completes it.
  bool settled = false;
  while (close_requested_.load() && lock_.try_lock()) {
    depth_ = 1;
    settleCloseRequest();
    depth_ = 0;
    lock_.unlock();
    settled = true;
  }
  // Events queued under another thread's lock are that thread's to deliver.
  if (!held_lock && !settled) return;
  int events = pending_events_.exchange(0);
  if (events == 0 || retired_.load()) return;
  const EventHandler handler = handlers_.event();
  for (; events > 0 && handler; --events) {
    try {
      handler(1);
    } catch (...) {
      rethrowForcedUnwind();
      // A handler's failure must not reach the caller's request.
    }
  }
}

namespace {
// Opens the non-blocking IPv4 socket with the link's options; throws
// asio::system_error when the socket library refuses.
int openSocket(int64_t timeout_ms) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw asio::system_error(asio::error_code(errno, asio::system_category()));
  const int one = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one) != 0 ||
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
    const int error = errno;
    ::close(fd);
    throw asio::system_error(asio::error_code(error, asio::system_category()));
  }
  // Kept for peers that look at them; the waits here use poll deadlines.
  timeval tv{static_cast<time_t>(timeout_ms / 1000), static_cast<suseconds_t>(timeout_ms % 1000 * 1000)};
  (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  return fd;
}

// Connects within the timeout; the error is empty on success.
asio::error_code connectWithin(int fd, const asio::ip::address& address, int port, int64_t timeout_ms) {
  if (port < 0 || port > 65535) return asio::error::invalid_argument;
  const asio::ip::tcp::endpoint endpoint(address, static_cast<uint16_t>(port));
  return link::connectWithin(fd, endpoint.data(), static_cast<socklen_t>(endpoint.size()),
                             Clock::now() + std::chrono::milliseconds(timeout_ms));
}
}  // namespace

int ConnectorAsio::connect(const std::string& host, int port) {
  Scope scope(*this, true);
  // The earlier link ends here, whatever comes of this connect. From now on a
  // lockless disconnect finds no link; one that came just before closes the
  // old link as it asked (log, event).
  markLinkDown();
  settleCloseRequest();
  if (fd_ >= 0) {
    int ignored = 0;
    closeSocket(ignored);
    QUOR_LOG(getLogHandler(), LogDebug) << "Disconnect before connect to " << host << ":" << port;
  }
  timed_out_ids_.clear();
  parser_.reset();
  const int64_t timeout_ms = socket_timeout_ms_.load();
  const int fd = openSocket(timeout_ms);
  {
    // Stays in place after a failed connect; the next connect drops it.
    std::lock_guard<std::mutex> guard(fd_mutex_);
    fd_ = fd;
  }
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec) throw asio::system_error(ec);
  ec = connectWithin(fd, address, port, timeout_ms);
  if (ec) {
    QUOR_LOG(getLogHandler(), LogError) << "Connect to " << host << ":" << port << " FAILED: " << ec.message();
    return ConnectFailed;
  }
  QUOR_LOG(getLogHandler(), LogInfo) << "Connect to " << host << ":" << port;
  std::lock_guard<std::mutex> guard(fd_mutex_);
  connected_.store(true);
  return 0;
}

bool ConnectorAsio::hasConnected() {
  Scope scope(*this, false);
  if (!connected_.load()) return false;
  if (!scope.owns()) return connected_.load();  // another request owns the socket
  return probeLocked();
}

bool ConnectorAsio::probeLocked() {
  if (fd_ < 0) {
    markLinkDown();
    return false;
  }
  const asio::error_code lost = link::peekLink(fd_);
  if (!lost) return true;
  closeLink(CloseKind::FoundClosed, lost.message());
  return false;
}

std::size_t ConnectorAsio::pendingInputBytes() {
  Scope scope(*this, false);
  int bytes = 0;
  if (!scope.owns() || fd_ < 0 || ::ioctl(fd_, FIONREAD, &bytes) != 0) return 0;
  return static_cast<std::size_t>(bytes);
}

int ConnectorAsio::disconnect() {
  Scope scope(*this, false);
  if (!connected_.load()) return 0;
  if (scope.owns()) return closeLink(CloseKind::Disconnect);
  // Another thread's request holds the socket: make it fail fast and leave
  // the close to it (or to whoever takes the lock next, see afterUnlock).
  // Checked again under the descriptor lock: a connect may be replacing the link.
  std::lock_guard<std::mutex> guard(fd_mutex_);
  if (!connected_.load()) return 0;
  connected_.store(false);
  logined_.store(false);
  close_requested_.store(true);
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  return 0;
}

std::string ConnectorAsio::Send(const std::string& request) {
  Scope scope(*this, false);
  if (!connected_.load()) {
    logined_.store(false);
    throw MorvException(NotConnected, "RPC client has not connected");
  }
  if (!skip_login_check_.load() && !logined_.load()) throw MorvException(NotLogined, "RPC client has not logined");
  if (!scope.owns()) throw MorvException(Busy, "RPC client is busy(" + lastRequest() + ")");
  if (fd_ < 0) {
    markLinkDown();
    throw MorvException(SocketNotOpen, "RPC client socket has not open");
  }
  setLastRequest(request);
  frame_.clear();
  packSofFrame(1, request, frame_);
  return exchange(request);
}

std::string ConnectorAsio::exchange(const std::string& request) {
  const auto deadline = Clock::now() + requestTimeout();
  const int fd = fd_;
  drainBuffered(fd, deadline, request);
  writeFrame(fd, deadline, request);
  return readResponse(fd, deadline, request);
}

void ConnectorAsio::drainBuffered(int fd, Clock::time_point deadline, const std::string& request) {
  // Whatever is already waiting was sent before this request (a late answer
  // to an earlier one, or a frame nobody asked for): none of it is this
  // request's answer. A frame it leaves unfinished is dropped when complete.
  const FrameCallback discard = [this](const char* data, uint64_t size, uint8_t) {
    isStaleResponse(data, size);  // forgets the id of a late answer
    return 0;
  };
  for (;;) {
    // A peer that streams without pause (the wrong service) would keep this
    // loop going: the request's time-out bounds it too.
    if (Clock::now() >= deadline) failTimeout(request, false);
    const ssize_t n = ::recv(fd, receive_buffer_.data(), receive_buffer_.size(), MSG_DONTWAIT);
    if (n <= 0) break;  // nothing more, or end of file / error for the read to report
    if (parser_.parse(receive_buffer_.data(), static_cast<std::size_t>(n), discard) == SofFrameParser::kTooLong) {
      failBroken(ReadFailed, "RPC client recv package failed: " + asio::error_code(asio::error::message_size).message());
    }
  }
}

void ConnectorAsio::writeFrame(int fd, Clock::time_point deadline, const std::string& request) {
  std::size_t sent = 0;
  const asio::error_code error = link::sendWithin(fd, frame_.data(), frame_.size(), deadline, sent);
  if (!error) return;
  if (error == asio::error::timed_out) {
    if (sent == 0) failTimeout(request, false);  // no answer can come
    // Half a frame on the stream: nothing sent after it could be read right.
    closeLink(CloseKind::FoundClosed, error.message());
    throw MorvException(Timeout, "RPC request timeout.");
  }
  failBroken(SendFailed, "RPC send failed: " + error.message());
}

std::string ConnectorAsio::readResponse(int fd, Clock::time_point deadline, const std::string& request) {
  bool ready = false;
  bool empty_frame = false;
  bool frame_seen = false;
  // A frame begun before this request was written is not its answer.
  bool drop_current = parser_.inFrame();
  response_.clear();
  const FrameCallback on_frame = [&](const char* data, uint64_t size, uint8_t) {
    frame_seen = true;
    if (drop_current || ready) {
      // Begun before the request, or behind its answer in the same read: not
      // this request's. Only a late answer's id is forgotten.
      drop_current = false;
      isStaleResponse(data, size);
    } else if (size == 0) {
      empty_frame = true;
    } else if (!isStaleResponse(data, size)) {
      response_.assign(data, size);
      ready = true;
    }
    return 0;
  };
  for (;;) {
    if (link::waitFor(fd, POLLIN, deadline) == asio::error::timed_out) failTimeout(request);
    const ssize_t n = ::recv(fd, receive_buffer_.data(), receive_buffer_.size(), MSG_DONTWAIT);
    if (n > 0) {
      frame_seen = false;
      if (parser_.parse(receive_buffer_.data(), static_cast<std::size_t>(n), on_frame) == SofFrameParser::kTooLong) {
        failBroken(ReadFailed, "RPC client recv package failed: " + asio::error_code(asio::error::message_size).message());
      }
      if (ready) return response_;
      // An empty frame ends the reading without an answer, as a time-out would.
      if (empty_frame) failTimeout(request);
      if (!frame_seen && connected_.load()) QUOR_LOG(getLogHandler(), LogDebug) << "Read more ...";
      continue;
    }
    if (n == 0) {
      if (close_requested_.load()) throw MorvException(NotConnected, "RPC client has not connected");
      // The peer closed: the probe reports it (log, event), the request times out.
      probeLocked();
      throw MorvException(Timeout, "RPC request timeout.");
    }
    const int error = errno;
    if (error == EINTR || wouldBlock(error)) continue;
    failBroken(ReadFailed, "RPC client recv package failed: " + errnoMessage(error));
  }
}

void ConnectorAsio::failBroken(int code, const std::string& text) {
  if (close_requested_.load()) throw MorvException(NotConnected, "RPC client has not connected");
  closeLink(CloseKind::Disconnect);
  throw MorvException(code, text);
}

void ConnectorAsio::failTimeout(const std::string& request, bool sent) {
  if (close_requested_.load()) throw MorvException(NotConnected, "RPC client has not connected");
  if (probeLocked() && sent) rememberTimedOut(request);
  throw MorvException(Timeout, "RPC request timeout.");
}

void ConnectorAsio::rememberTimedOut(const std::string& request) {
  const nlohmann::json parsed = nlohmann::json::parse(request, nullptr, false);
  if (!parsed.is_object()) return;
  const auto id = parsed.find("id");
  if (id == parsed.end() || id->is_null()) return;
  if (timed_out_ids_.size() >= kMaxWatchedIds) {
    // Forgetting an id could let its answer through as a later call's:
    // the link goes instead.
    closeLink(CloseKind::FoundClosed, std::to_string(kMaxWatchedIds) + " timed-out requests still unanswered");
    return;
  }
  timed_out_ids_.insert(id->dump());
}

std::size_t ConnectorAsio::watchedTimedOutIds() {
  Scope scope(*this, false);
  return scope.owns() ? timed_out_ids_.size() : 0;
}

bool ConnectorAsio::isStaleResponse(const char* data, std::size_t size) {
  if (timed_out_ids_.empty()) return false;
  // Too deep for the id's dump: not a late answer, and the response checks refuse it.
  if (!jsonTextDepthWithin(data, size, jsonrpccxx::kMaxResponseDepth)) return false;
  const nlohmann::json parsed = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!parsed.is_object()) return false;
  const auto id = parsed.find("id");
  if (id == parsed.end()) return false;
  const auto it = timed_out_ids_.find(id->dump());
  if (it == timed_out_ids_.end()) return false;
  timed_out_ids_.erase(it);  // one answer per request: the next with this id is not late
  return true;
}

}  // namespace morv_sdk
}  // namespace quor
