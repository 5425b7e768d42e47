// The RPC transport: one TCP connection to the controller's JSON-RPC
// service, one request at a time, each framed as a width-1 SOF frame. There
// is no thread of its own: a request's I/O runs on the caller's thread on a
// non-blocking socket, every wait bounded by a deadline (the request timeout,
// or the socket timeout for connect). asio parses the address and renders
// the error texts.
//
// Threads: every operation may be called from any thread. Send, hasConnected
// and disconnect wait at most 100 ms for the connector lock; connect waits
// for it without limit. Log records are made on the calling thread, possibly
// while the lock is held: a log handler must not call back into the
// connector or the client that owns it. The event handler is called after
// the lock is released and may call connect or disconnect. After retire()
// neither handler is called again.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <asio/error.hpp>

#include "core/handler_slots.h"
#include "rpc/connector.h"
#include "rpc/recursive_timed_lock.h"
#include "rpc/sof_frame.h"

namespace quor {
namespace morv_sdk {

class ConnectorAsio : public Connector {
 public:
  ConnectorAsio();
  ~ConnectorAsio() override;
  ConnectorAsio(const ConnectorAsio&) = delete;
  ConnectorAsio& operator=(const ConnectorAsio&) = delete;

  /// [Blocking] Sends one request and returns the response payload. Throws
  /// MorvException with an RpcErrorCode (-1 to -7).
  std::string Send(const std::string& request) override;

  /// A non-empty handler replaces the current one; an empty one is ignored.
  void setLogHandler(const LogHandler& handler) override;
  /// Replaces the handler, also by an empty one. Returns 0.
  int setEventHandler(const EventHandler& handler) override;
  /// [Blocking, at most the socket timeout] Opens the TCP link to a numeric
  /// address. Returns 0 or ConnectFailed (-8); a host that is not a numeric
  /// address throws asio::system_error (invalid argument).
  int connect(const std::string& host, int port) override;
  /// Liveness probe: peeks without taking bytes off the stream. While another
  /// thread's request holds the link, reports the connected flag.
  bool hasConnected() override;
  int login(const std::string& user, const std::string& password) override;
  bool hasLogined() override { return logined_.load(); }
  /// Stored when greater than 0. Returns 0.
  int setRequestTimeout(int timeout_ms) override;
  int logout() override;
  /// Closes the link: 0 (also when not connected), or -1 when the close
  /// failed. While another thread's request holds the link, shuts the
  /// descriptor down so that request ends at once, and leaves the close, its
  /// log record and event 1 to that thread.
  int disconnect() override;
  void setSkipLoginCheck(bool skip) override { skip_login_check_.store(skip); }
  LogHandler getLogHandler() override;

  /// Diagnostics: bytes received on the link and not yet read (0 when the
  /// link is down or another thread's request holds it).
  std::size_t pendingInputBytes();
  /// Diagnostics: ids of timed-out requests whose late answers are still
  /// being watched for (0 when another thread's request holds the link).
  std::size_t watchedTimedOutIds();
  /// A late answer is watched for until it comes or the link ends. A time-out
  /// that would watch more than this many closes the link instead (log
  /// record, event 1): at the default 10 ms timeout, a controller silent for
  /// about 40 s.
  static constexpr std::size_t kMaxWatchedIds = 4096;

  /// [Blocking, bounded] The owner goes (call after disconnect): waits until
  /// the operations of other threads on this connector, with their handler
  /// calls, have ended, and calls no handler afterwards.
  void retire() override;

  std::chrono::milliseconds requestTimeout() const { return std::chrono::milliseconds(request_timeout_ms_.load()); }
  /// Bound of a TCP connect (default 10,000 ms).
  void setSocketTimeout(std::chrono::milliseconds timeout) { socket_timeout_ms_.store(timeout.count()); }

 private:
  class Scope;
  enum class CloseKind { Disconnect, FoundClosed };

  std::string exchange(const std::string& request);
  void writeFrame(int fd, std::chrono::steady_clock::time_point deadline, const std::string& request);
  std::string readResponse(int fd, std::chrono::steady_clock::time_point deadline, const std::string& request);
  void drainBuffered(int fd, std::chrono::steady_clock::time_point deadline, const std::string& request);
  [[noreturn]] void failTimeout(const std::string& request, bool sent = true);
  [[noreturn]] void failBroken(int code, const std::string& text);
  bool probeLocked();
  int closeLink(CloseKind kind, const std::string& reason = std::string());
  void markLinkDown();
  void closeSocket(int& error);
  void settleCloseRequest();
  void afterUnlock(bool held_lock);
  void rememberTimedOut(const std::string& request);
  bool isStaleResponse(const char* data, std::size_t size);
  void setLastRequest(const std::string& request);
  std::string lastRequest();

  RecursiveTimedLock lock_;
  int depth_ = 0;  // nesting of lock_ on its owning thread
  // The socket: -1 when there is none. Changed only with both lock_ and
  // fd_mutex_ held; a lockless disconnect reads it, and the connected flag,
  // under fd_mutex_ alone, so the flag is taken down under it too.
  std::mutex fd_mutex_;
  int fd_ = -1;
  // Kept across the requests of one link (reset by connect): the tail of an
  // answer cut by a time-out must finish its frame, not be scanned as new ones.
  SofFrameParser parser_;
  std::array<char, 1024> receive_buffer_{};
  std::vector<char> frame_;
  std::mutex last_request_mutex_;
  std::string last_request_;
  std::string response_;
  // Ids (as JSON text) of requests of this link that timed out and whose
  // answers have not come yet: those answers are dropped whenever they come.
  // Request ids are random, so neither their order nor a range tells a late
  // answer; each id is kept until its answer has come or the link ends.
  std::unordered_multiset<std::string> timed_out_ids_;

  std::atomic<bool> connected_{false};
  std::atomic<bool> logined_{false};
  std::atomic<bool> skip_login_check_{false};
  std::atomic<bool> close_requested_{false};
  std::atomic<bool> retired_{false};
  // Operations under way (a Scope each), for retire() to wait for.
  std::mutex ops_mutex_;
  std::condition_variable ops_done_;
  int ops_ = 0;
  std::atomic<int> pending_events_{0};
  std::atomic<int64_t> request_timeout_ms_{10};
  std::atomic<int64_t> socket_timeout_ms_{10000};

  HandlerSlots handlers_;
};

}  // namespace morv_sdk
}  // namespace quor
