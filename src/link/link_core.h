// The private core of a client link, shared by the real-time transports (TCP,
// Unix-domain, UDP) and the script transports: the socket of the current
// connection, one thread that reads it while logged in, writes on the
// caller's thread, and a lifetime shared by the owner and that thread.
//
// Threads and locks:
// - The owner (a client's transport object) and the thread each hold the
//   core through a shared pointer. stop() ends it: from a thread that is no
//   core's reading thread it waits for the thread to end (at most
//   kOwnerWait, for a callback that blocks; then it logs a warning); from a
//   reading thread (a callback that destroys its own client, or another
//   client) it returns at once. A thread not waited for frees the core as it
//   ends.
//   After stop() no user callback, log or event handler runs.
// - The thread waits until logged in with a link, then reads until logout,
//   loss of the link or stop, handing what it reads and its ticks to the
//   transport. It writes only what the transport sends when idle.
// - Writes run on the caller's thread under one write lock; the wait for the
//   lock and the write share the caller's deadline.
// - slotMutex_ guards the current link, wakeMutex_ the login hand-shake
//   (both short; wakeMutex_ first where both are held). No library lock is
//   held while a user callback, log or event handler runs.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/handler_slots.h"
#include "core/owner_wait.h"
#include "link/link_io.h"
#include "morv/core/log.h"

#define LINK_LOG(level) ::quor::Log(logHandler(), (level), policy().source, __LINE__).stream()

namespace quor {
namespace link {

/// One connection. Its descriptor is closed when the last holder lets go, so
/// it stays valid for a writer or a probe that holds it; a link taken down is
/// only shut down, which ends every call on it at once.
struct Link {
  Link(Fd socket, uint64_t generation) : fd(std::move(socket)), generation(generation) {}
  const Fd fd;
  const uint64_t generation;  ///< distinct for every link of a core
  std::atomic<bool> down{false};
  /// Datagram links: where datagrams go, and whose datagrams are heard.
  sockaddr_storage peer{};
  socklen_t peerSize = 0;
};

/// What a transport's core differs in, beside its handlers.
struct LinkPolicy {
  const char* source;          ///< the source name of log records
  const char* startedReading;  ///< Info each time reading starts
  const char* pausedReading;   ///< Info each time it stops (not after stop())
  const char* loginSucceeded;  ///< Info
  const char* loginTimedOut;   ///< Error, followed by the microseconds waited and "us"
  bool datagram;               ///< UDP: only the peer's datagrams are read; no probe
  /// A login while the thread reads is answered at once; otherwise it waits
  /// for the thread's next period, as the product's real-time client does.
  bool loginAnsweredWhileReading;
  std::size_t readSize;  ///< bytes taken per read
};

/// Test-only seams that widen races; never set outside tests.
struct LinkSeams {
  /// lose(): runs as soon as the lost link is out of its slot (no lock
  /// held), before anything else the loss does.
  std::function<void()> afterLinkTaken;
  /// logout(): a pause between counting the reading period's end and ending
  /// the login.
  std::chrono::milliseconds logoutPause{0};
  /// The thread, under the wake lock as it takes up a login, before it notes
  /// its reading period. Must not call into the core but for periodsEnded().
  std::function<void()> takingLogin;
  /// stop(): the longest wait for a running callback.
  std::chrono::milliseconds stopWait{kOwnerWait};
};

class LinkCore : public std::enable_shared_from_this<LinkCore> {
 public:
  explicit LinkCore(const LinkPolicy& policy);
  virtual ~LinkCore();
  LinkCore(const LinkCore&) = delete;
  LinkCore& operator=(const LinkCore&) = delete;

  /// Starts the thread, which holds the core until it ends (once, after
  /// construction; throws std::system_error if no thread can be started).
  void startThread();
  /// The owner's last word: the link goes down without a record or event,
  /// the handlers and the transport's callbacks are dropped, and the thread
  /// is joined, or left to end by itself when this is a reading thread or
  /// when a callback still runs after the bounded wait (a Warning record).
  void stop();
  bool onOwnThread() const { return threadId_.load() == std::this_thread::get_id(); }

  HandlerSlots& handlers() { return handlers_; }
  LogHandler logHandler() const { return handlers_.log(); }
  const LinkPolicy& policy() const { return policy_; }

  /// The link in use, or null.
  std::shared_ptr<Link> link() const;
  /// A new link for `fd` (not yet in use).
  std::shared_ptr<Link> makeLink(Fd fd);
  /// Puts `link` in use; one in use before goes down without an event.
  void install(const std::shared_ptr<Link>& link);
  /// The probe: true while the link in use is up. A link found closed is lost
  /// (lose()) and event 1 reported.
  bool probe();
  /// Takes `link` down: true for the one call that did, which then forgets
  /// the registrations (onLost) and leaves the reporting to its caller.
  bool lose(const std::shared_ptr<Link>& link);
  /// Calls the event handler with 1 (a failing handler is logged).
  void reportClosed();

  /// 0 when the thread has taken up the login within `wait` (at once on the
  /// thread itself), -1 without a link (stream: a live one) or after `wait`.
  int login(std::chrono::milliseconds wait);
  void logout();
  bool logined() const { return logined_.load(); }

  struct Sent {
    std::error_code error;  ///< none: all sent
    bool cut = false;       ///< part of it went out: the stream is broken
  };
  /// Test only: see LinkSeams.
  void setSeams(const LinkSeams& seams);
  /// Test only: the reading periods ended so far (logouts and lost links).
  uint64_t periodsEnded() const { return pauses_.load(); }

  /// Sends the whole message on `link` under the write lock by the deadline.
  /// `waitForLock` false: gives up at once (timed out) if another write runs.
  Sent send(const Link& link, const char* data, std::size_t size, Clock::time_point deadline,
            bool waitForLock = true);

 protected:
  // On the thread, with no lock held:
  /// A reading period starts on `link`.
  virtual void onReadingStarts(const std::shared_ptr<Link>&) {}
  /// Bytes read (a datagram: one whole datagram from the peer).
  virtual void onReceived(const std::shared_ptr<Link>& link, const char* data, std::size_t size) = 0;
  /// A failed read; end of stream as an error of its own (eof).
  virtual void onReadFailed(const std::shared_ptr<Link>& link, const std::error_code& error) = 0;
  /// Timed work while reading; returns when it is due next.
  virtual Clock::time_point onTick(const std::shared_ptr<Link>&, Clock::time_point) {
    return Clock::time_point::max();
  }
  // On any thread, with no lock held:
  /// The link is gone: the peer has forgotten what was registered on it.
  virtual void onLost(const Link&) {}
  /// Drops the transport's user callbacks (the ones a running call holds
  /// stay alive until it returns).
  virtual void onStop() {}

  /// Reads nothing until `until` (thread only).
  void restUntil(Clock::time_point until) { rest_ = until; }
  bool stopping() const { return stopping_.load(); }

 private:
  void run();
  void readPeriod(const std::shared_ptr<Link>& link, uint64_t period);
  void readOnce(const std::shared_ptr<Link>& link);
  /// Wakes the thread after a change made without wakeMutex_.
  void wake();
  /// Wakes the thread after a change made under wakeMutex_.
  void signal();
  void answerLogin();  // wakeMutex_ held
  void runSeam(std::function<void()> LinkSeams::*which);

  const LinkPolicy policy_;
  HandlerSlots handlers_;

  mutable std::mutex slotMutex_;
  std::shared_ptr<Link> link_;
  uint64_t nextGeneration_ = 1;

  std::mutex wakeMutex_;
  std::condition_variable wakeCv_;
  uint64_t loginsAsked_ = 0;
  uint64_t loginsAnswered_ = 0;
  std::atomic<bool> stopping_{false};
  bool ended_ = false;  // the thread has left run()
  std::atomic<bool> logined_{false};
  std::atomic<uint64_t> pauses_{0};  // logouts and lost links: each ends a reading period (changed under wakeMutex_)
  Fd wakeFd_;                        // an eventfd that breaks the thread's poll

  std::mutex writeMutex_;  // guards writing_: one message on the wire at a time
  std::condition_variable writeFree_;
  bool writing_ = false;

  // Thread only.
  std::vector<char> buffer_;
  Clock::time_point rest_{};

  mutable std::mutex seamsMutex_;
  LinkSeams seams_;

  std::atomic<std::thread::id> threadId_{};  // set by the thread as it starts
  std::thread thread_;
};

/// The owner's hold on a core: makes it and starts its thread, and stops it
/// at the end (see LinkCore::stop()).
template <typename Core>
class Owned {
 public:
  template <typename... Args>
  explicit Owned(Args&&... args) : core_(std::make_shared<Core>(std::forward<Args>(args)...)) {
    core_->startThread();
  }
  ~Owned() { core_->stop(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Core* get() const { return core_.get(); }
  /// A hold for one call: a callback that the call sets off (the event of
  /// its reply, its own log record) may destroy the owner meanwhile, and the
  /// call must still end on live state.
  std::shared_ptr<Core> pin() const { return core_; }

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace link
}  // namespace quor
