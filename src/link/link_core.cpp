#include "link/link_core.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <asio/error.hpp>

#include "core/forced_unwind.h"

namespace quor {
namespace link {

namespace {

// Set on every core's reading thread.
thread_local bool t_readingThread = false;

// Datagrams are heard from the peer's address, whatever its port.
bool sameAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
  if (a.ss_family != b.ss_family) return false;
  if (a.ss_family == AF_INET) {
    return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in&>(b).sin_addr.s_addr;
  }
  if (a.ss_family == AF_INET6) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr)) == 0;
  }
  return false;
}

}  // namespace

LinkCore::LinkCore(const LinkPolicy& policy)
    : policy_(policy), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), buffer_(policy.readSize) {
  if (!wakeFd_) throw std::system_error(systemError(errno), "eventfd");
}

LinkCore::~LinkCore() {
  // stop() ran (the owner's destructor calls it); a thread left alone here is this one.
  if (thread_.joinable()) thread_.detach();
}

void LinkCore::startThread() {
  auto self = shared_from_this();
  thread_ = std::thread([self] { self->run(); });
}

void LinkCore::stop() {
  const LogHandler log = handlers_.log();  // for the warning below, after the handlers are dropped
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    stopping_ = true;
    logined_ = false;
  }
  std::shared_ptr<Link> current;
  {
    std::lock_guard<std::mutex> lock(slotMutex_);
    current = std::move(link_);
  }
  if (current && !current->down.exchange(true)) ::shutdown(current->fd.get(), SHUT_RDWR);
  handlers_.silence();
  onStop();
  wake();
  if (!thread_.joinable()) return;
  // From a callback on a reading thread, this core's own or another's (two
  // clients' callbacks may destroy each other, each thread waiting for the
  // other): the thread ends once its callback returns, and holds the core
  // until then.
  if (t_readingThread) {
    thread_.detach();
    return;
  }
  // Otherwise a callback still running is waited for, within a bound: one
  // that blocks (on the owner, on a full queue) must not hold the owner.
  std::chrono::milliseconds wait;
  {
    std::lock_guard<std::mutex> lock(seamsMutex_);
    wait = seams_.stopWait;
  }
  bool ended;
  {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    ended = wakeCv_.wait_for(lock, wait, [this] { return ended_; });
  }
  if (ended) {
    thread_.join();
    return;
  }
  thread_.detach();
  Log(log, LogWarning, policy_.source, __LINE__).stream()
      << "A callback is still running after " << wait.count()
      << " ms: the client ends without waiting for it, its thread when it returns";
}

// --- the link ------------------------------------------------------------------

std::shared_ptr<Link> LinkCore::link() const {
  std::lock_guard<std::mutex> lock(slotMutex_);
  return link_;
}

std::shared_ptr<Link> LinkCore::makeLink(Fd fd) {
  std::lock_guard<std::mutex> lock(slotMutex_);
  return std::make_shared<Link>(std::move(fd), nextGeneration_++);
}

void LinkCore::install(const std::shared_ptr<Link>& link) {
  std::shared_ptr<Link> old;
  {
    std::lock_guard<std::mutex> lock(slotMutex_);
    if (stopping_) return;
    old = std::move(link_);
    link_ = link;
  }
  if (old && !old->down.exchange(true)) ::shutdown(old->fd.get(), SHUT_RDWR);
  wake();
}

bool LinkCore::probe() {
  const auto current = link();
  if (!current) return false;
  if (!peekLink(current->fd.get())) return true;
  if (lose(current)) reportClosed();
  return false;
}

bool LinkCore::lose(const std::shared_ptr<Link>& link) {
  if (!link || link->down.exchange(true)) return false;
  bool current = false;
  {
    // Taking the link from its slot and ending its login are one step: a
    // link installed and logged in right after keeps its login.
    std::lock_guard<std::mutex> wakeLock(wakeMutex_);
    std::lock_guard<std::mutex> slotLock(slotMutex_);
    if (link_ == link) {
      link_.reset();
      pauses_.fetch_add(1);
      logined_ = false;
      current = true;
    }
  }
  if (current) runSeam(&LinkSeams::afterLinkTaken);
  ::shutdown(link->fd.get(), SHUT_RDWR);
  signal();
  onLost(*link);
  return true;
}

void LinkCore::reportClosed() {
  const auto handler = handlers_.event();
  if (!handler) return;
  bool failed = false;
  std::string detail;
  try {
    handler(1);
  } catch (const std::exception& e) {
    failed = true;
    detail = std::string(": ") + e.what();
  } catch (...) {
    rethrowForcedUnwind();
    failed = true;
  }
  // Logged once the handler has ended: the log handler may end this thread
  // (an interpreter shutting down), which cannot begin inside a handler.
  if (failed) LINK_LOG(LogWarning) << "Event handler failed" << detail;
}

// --- login -----------------------------------------------------------------------

int LinkCore::login(std::chrono::milliseconds wait) {
  const bool up = policy_.datagram ? link() != nullptr : probe();
  if (!up) return -1;
  const auto start = Clock::now();
  bool answered = false;
  bool timedOut = false;
  {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    const uint64_t mine = ++loginsAsked_;
    logined_ = true;
    wakeCv_.notify_all();
    if (onOwnThread()) {
      // The thread takes the login up as soon as the running callback returns.
      answered = !stopping_;
    } else {
      uint64_t one = 1;
      (void)::write(wakeFd_.get(), &one, sizeof one);
      answered = wakeCv_.wait_until(lock, start + wait,
                                    [&] { return loginsAnswered_ >= mine || !logined_ || stopping_; }) &&
                 loginsAnswered_ >= mine;
      timedOut = !answered && logined_ && !stopping_;
    }
  }
  if (answered) {
    LINK_LOG(LogInfo) << policy_.loginSucceeded;
    return 0;
  }
  if (timedOut) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    LINK_LOG(LogError) << policy_.loginTimedOut << us << "us";
  }
  return -1;
}

void LinkCore::logout() {
  std::chrono::milliseconds pause;
  {
    std::lock_guard<std::mutex> lock(seamsMutex_);
    pause = seams_.logoutPause;
  }
  {
    // One step for the thread: it never starts a period after the pause
    // was counted but before the login ended.
    std::lock_guard<std::mutex> lock(wakeMutex_);
    pauses_.fetch_add(1);
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    logined_ = false;
  }
  signal();
}

void LinkCore::setSeams(const LinkSeams& seams) {
  std::lock_guard<std::mutex> lock(seamsMutex_);
  seams_ = seams;
}

void LinkCore::runSeam(std::function<void()> LinkSeams::*which) {
  std::function<void()> seam;
  {
    std::lock_guard<std::mutex> lock(seamsMutex_);
    seam = seams_.*which;
  }
  if (seam) seam();
}

void LinkCore::answerLogin() {
  loginsAnswered_ = loginsAsked_;
  wakeCv_.notify_all();
}

void LinkCore::wake() {
  {
    // Orders this change with a waiter that is between its check and its sleep.
    std::lock_guard<std::mutex> lock(wakeMutex_);
  }
  signal();
}

void LinkCore::signal() {
  wakeCv_.notify_all();
  uint64_t one = 1;
  (void)::write(wakeFd_.get(), &one, sizeof one);
}

// --- writing -------------------------------------------------------------------

LinkCore::Sent LinkCore::send(const Link& link, const char* data, std::size_t size, Clock::time_point deadline,
                              bool waitForLock) {
  Sent result;
  {
    // Waiting for another writer counts against this write's deadline.
    std::unique_lock<std::mutex> lock(writeMutex_);
    const auto free = [this] { return !writing_; };
    if (waitForLock ? !writeFree_.wait_until(lock, deadline, free) : !free()) {
      result.error = systemError(ETIMEDOUT);
      return result;
    }
    writing_ = true;
  }
  if (link.down) {
    result.error = systemError(ENOTCONN);
  } else {
    std::size_t sent = 0;
    const auto* to = policy_.datagram ? reinterpret_cast<const sockaddr*>(&link.peer) : nullptr;
    result.error = sendWithin(link.fd.get(), data, size, deadline, sent, to, policy_.datagram ? link.peerSize : 0);
    result.cut = result.error && sent > 0;
  }
  {
    std::lock_guard<std::mutex> lock(writeMutex_);
    writing_ = false;
  }
  writeFree_.notify_one();
  return result;
}

// --- the thread ------------------------------------------------------------------

void LinkCore::run() {
  t_readingThread = true;
  threadId_ = std::this_thread::get_id();
  // Also when the thread is ended from inside a callback.
  struct Ended {
    LinkCore& core;
    ~Ended() {
      {
        std::lock_guard<std::mutex> lock(core.wakeMutex_);
        core.ended_ = true;
      }
      core.wakeCv_.notify_all();
    }
  } ended{*this};
  while (!stopping_) {
    std::shared_ptr<Link> current;
    uint64_t period;
    {
      std::unique_lock<std::mutex> lock(wakeMutex_);
      wakeCv_.wait(lock, [&] {
        if (stopping_) return true;
        if (!logined_) return false;
        current = link();
        return current != nullptr;
      });
      if (stopping_) break;
      runSeam(&LinkSeams::takingLogin);
      period = pauses_.load();
      answerLogin();
    }
    LINK_LOG(LogInfo) << policy_.startedReading;
    bool failed = false;
    std::string detail;
    try {
      readPeriod(current, period);
    } catch (const std::exception& e) {
      failed = true;
      detail = std::string(": ") + e.what();
    } catch (...) {
      rethrowForcedUnwind();
      failed = true;
    }
    if (failed) LINK_LOG(LogError) << policy_.source << " reading failed" << detail;
    if (!stopping_) LINK_LOG(LogInfo) << policy_.pausedReading;
  }
}

void LinkCore::readPeriod(const std::shared_ptr<Link>& link, uint64_t period) {
  onReadingStarts(link);
  pollfd fds[2] = {{link->fd.get(), POLLIN, 0}, {wakeFd_.get(), POLLIN, 0}};
  while (!stopping_ && logined_ && pauses_.load() == period && !link->down) {
    const auto now = Clock::now();
    auto due = onTick(link, now);
    if (link->down) break;
    const bool resting = rest_ > now;
    if (resting) due = std::min(due, rest_);
    const int n = resting ? ::poll(&fds[1], 1, pollTimeout(due, now)) : ::poll(fds, 2, pollTimeout(due, now));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(systemError(errno), "poll");
    }
    if (n == 0) continue;
    if (fds[1].revents != 0) {
      uint64_t count;
      (void)::read(wakeFd_.get(), &count, sizeof count);
      if (policy_.loginAnsweredWhileReading) {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        if (logined_ && pauses_.load() == period) answerLogin();
      }
    }
    if (!resting && fds[0].revents != 0) readOnce(link);
  }
}

void LinkCore::readOnce(const std::shared_ptr<Link>& link) {
  if (link->down) return;
  ssize_t n;
  if (policy_.datagram) {
    sockaddr_storage from{};
    socklen_t fromSize = sizeof from;
    n = ::recvfrom(link->fd.get(), buffer_.data(), buffer_.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                   &fromSize);
    // A stranger's datagram is dropped unread.
    if (n >= 0 && !sameAddress(from, link->peer)) return;
  } else {
    n = ::recv(link->fd.get(), buffer_.data(), buffer_.size(), MSG_DONTWAIT);
  }
  const int error = errno;
  if (link->down) return;
  if (n > 0 || (n == 0 && policy_.datagram)) {
    onReceived(link, buffer_.data(), static_cast<std::size_t>(n));
  } else if (n == 0) {
    onReadFailed(link, asio::error::make_error_code(asio::error::eof));
  } else if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
    onReadFailed(link, systemError(error));
  }
}

}  // namespace link
}  // namespace quor
