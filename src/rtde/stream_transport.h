// The real-time transport over a byte stream, shared by TCP and the
// Unix-domain socket through a policy of what differs. One polling thread per transport runs
// every read, write, timer and subscriber, and only while logged in.
//
// Threads and locks:
// - state_mutex_ guards the current link and the greeting's maps (short).
// - Each Link's mutex guards its socket against a close from another thread.
// - send_mutex_ guards the outgoing queue; the polling thread drains it, one
//   write at a time; every send waits for its own completion (100 ms).
// - The topic table locks itself. No lock is held while a user callback or a
//   log or event handler runs.
// - Each connection has a generation; completions of an older one are ignored.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <asio.hpp>

#include "core/handler_slots.h"
#include "rtde/greeting.h"
#include "morv/core/log.h"
#include "morv/rpc/event_handler.h"
#include "morv/rtde/input_parser.h"
#include "morv/rtde/output_builder.h"
#include "rpc/sof_frame.h"
#include "rtde/package_dispatcher.h"
#include "rtde/topic_table.h"
#include "rtde/transport_limits.h"

namespace quor {
namespace morv_sdk {

using ConnectionCallback = std::function<void(bool)>;

/// What differs between the stream transports.
struct StreamPolicy {
  const char* source;       ///< log source name
  bool keep_alive_and_rate; ///< 1 s keep-alive and 5 s receive-rate check
  bool no_delay;            ///< set TCP no-delay before every read
  const char* connect_failed;
  const char* recv_greeting_failed;
  const char* connected_already;
  const char* login_succeeded;
  const char* login_timeout;
  const char* disconnected;
  const char* disconnect_failed;
  const char* set_topic_not_connected;
  const char* set_topic_not_logined;
  const char* run_out_input;
  const char* run_out_output;
  const char* remove_not_connected;
  const char* remove_not_logined;
  const char* publish_not_connected;
  const char* publish_not_logined;
  bool unknown_channel_shows_package;  ///< "Cannot find chanel N: "<json>""
};

class StreamTransport {
 public:
  using Socket = asio::generic::stream_protocol::socket;

  using Limits = RtdeLimits;

  explicit StreamTransport(const StreamPolicy& policy);
  ~StreamTransport();
  StreamTransport(const StreamTransport&) = delete;
  StreamTransport& operator=(const StreamTransport&) = delete;

  bool hasConnected();
  int login();
  int logout();
  bool hasLogined() const { return logined_.load(); }
  int disconnect();

  int setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel);
  int removeTopic(bool to_server, int chanel);
  int subscribe(int chanel, SubscribeCallback callback);
  int publish(int chanel, const PublishCallback& callback);

  int protocolVersion() const;
  std::map<std::string, int> inputMap() const;
  std::map<std::string, int> outputMap() const;
  std::unordered_map<int, common_interface::RtdeRecipe> inputRecipes() const { return topics_.recipes(true); }
  std::unordered_map<int, common_interface::RtdeRecipe> outputRecipes() const { return topics_.recipes(false); }

  void setLogHandler(const LogHandler& handler);
  int setEventHandler(const EventHandler& handler);
  void setConnectionCallback(const ConnectionCallback& callback);

  /// Call before connecting (tests only).
  void setLimits(const Limits& limits);
  Limits limits() const;

 protected:
  /// One connection attempt. The opener opens and connects `socket` within
  /// `timeout` and returns the failure, or throws for bad arguments and socket
  /// options that cannot be set. Its `notes` are logged in order once the
  /// connect lock is released. `after_failed`: the previous attempt failed
  /// (its socket is what this attempt replaces).
  struct Attempt {
    Socket& socket;
    std::chrono::milliseconds timeout;
    bool after_failed;
    std::vector<std::pair<int, std::string>> notes;
  };
  using Opener = std::function<asio::error_code(Attempt& attempt)>;
  int connectWith(const Opener& open);
  /// Connects in non-blocking mode with a deadline, then restores blocking mode.
  static asio::error_code connectWithin(Socket& socket, const void* address, std::size_t size,
                                        std::chrono::milliseconds timeout);
  asio::io_context& ioContext() { return io_; }
  LogHandler logHandler() const;
  const StreamPolicy& policy() const { return policy_; }

 private:
  struct Link;
  struct SendEntry;
  enum class Drop { Disconnect, FoundClosed };

  asio::error_code readGreeting(Link& link, std::chrono::milliseconds timeout);
  std::shared_ptr<Link> currentLink() const;
  bool probe(const std::shared_ptr<Link>& link);
  int dropLink(uint64_t generation, Drop kind);
  void fireEvent();
  void wakePolling();

  void pollingLoop();
  void startPolling(const std::shared_ptr<Link>& link);
  void armRead(const std::shared_ptr<Link>& link);
  void retryRead(const std::shared_ptr<Link>& link);
  void onRead(const std::shared_ptr<Link>& link, const asio::error_code& error, std::size_t size);
  bool feed(const std::shared_ptr<Link>& link, const char* data, std::size_t size);
  void handlePackage(const char* data, std::size_t size);
  void armPingTimer();
  void armRateTimer();
  void onPingTick();
  void onRateTick();

  int send(std::vector<uint8_t>&& payload);
  void enqueue(const std::shared_ptr<SendEntry>& entry);
  void drainQueue();
  void finishWrite(const std::shared_ptr<SendEntry>& entry, bool ok);
  void writeFailed(uint64_t generation, const asio::error_code& error);

  const StreamPolicy policy_;

  HandlerSlots handlers_;
  mutable std::mutex handlers_mutex_;  // guards connection_callback_
  ConnectionCallback connection_callback_;

  mutable std::mutex limits_mutex_;
  Limits limits_;

  std::mutex connect_mutex_;  // one connect at a time
  bool last_attempt_failed_ = false;  // guarded by connect_mutex_
  mutable std::mutex state_mutex_;
  std::shared_ptr<Link> link_;
  uint64_t next_generation_ = 1;
  std::atomic<uint64_t> current_generation_{0};
  PeerMaps peer_maps_;
  TopicTable topics_;

  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
  std::atomic<bool> running_{true};
  std::atomic<bool> connected_{false};
  std::atomic<bool> logined_{false};
  std::atomic<bool> polling_started_{false};
  std::atomic<uint64_t> pause_requests_{0};  // logouts and dropped links

  std::mutex send_mutex_;
  std::condition_variable send_cv_;
  std::deque<std::shared_ptr<SendEntry>> queue_;
  std::shared_ptr<SendEntry> writing_;
  bool drain_posted_ = false;

  // Polling thread only.
  SofFrameParser parser_;
  uint64_t parser_generation_ = 0;
  uint64_t read_generation_ = 0;  // generation of the pending read, 0: none
  int retry_count_ = 0;
  int ping_count_ = 0;
  bool timers_armed_ = false;
  PackageDispatcher dispatcher_;

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  asio::steady_timer ping_timer_;
  asio::steady_timer rate_timer_;
  std::thread polling_thread_;
};

}  // namespace morv_sdk
}  // namespace quor
