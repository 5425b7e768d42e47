// The real-time transport over UDP: the greeting is asked for with the
// datagram "__getInputOutputMap" and answered in one datagram; afterwards
// each package goes out as one datagram holding one frame, and the server's
// datagrams are read as one stream of frames (a frame may span datagrams).
// There is no connection: no probe, no disconnect, no keep-alive, no rate
// monitor; every check is on the login alone and nothing is ever closed by a
// failure.
//
// Threads and locks:
// - One polling thread runs every receive, package dispatch and subscriber,
//   and only while logged in.
// - state_mutex_ guards the current link and the greeting's maps (short).
// - Each Link's mutex guards its socket against a close from another thread;
//   a send holds it for its own datagram only (at most the send wait).
// - A connect builds and greets a new socket before it replaces the current
//   one, so a pending receive always belongs to a socket of its own and a
//   receive completion of an older socket is ignored.
// - No lock is held while a subscriber or a log handler runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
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

/// The greeting request datagram (19 bytes, no terminating zero).
constexpr char kUdpGreetingRequest[] = "__getInputOutputMap";
/// Largest greeting answer taken; a longer one fails connect.
constexpr std::size_t kMaxUdpGreeting = 32768;
/// Receive area of a package datagram: as large as any datagram can be.
constexpr std::size_t kUdpReceiveArea = 65536;

class ConnectorRtdeUdp {
 public:
  ConnectorRtdeUdp();
  /// [Blocking] Ends the login, closes the socket and joins the polling thread.
  ~ConnectorRtdeUdp();
  ConnectorRtdeUdp(const ConnectorRtdeUdp&) = delete;
  ConnectorRtdeUdp& operator=(const ConnectorRtdeUdp&) = delete;

  /// [Blocking, at most the greeting wait (10 s)] Makes a new socket on an
  /// ephemeral port, asks `host`:`port` for the greeting and reads it. 0 on
  /// success; every failure is raised: asio::system_error for a host that is
  /// not a numeric address, a port out of range, the socket's open, bind,
  /// send_to and receive_from failures (a missing answer as receive_from's
  /// time-out, an answer over 32,768 bytes as its message-size error); the
  /// JSON library's errors for an answer that is not the greeting. Safe while
  /// logged in: reception moves to the new socket.
  int connect(const std::string& host, int port);
  int login();
  int logout();
  bool hasLogined() const { return logined_.load(); }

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
  /// Stored; this transport never reports an event.
  int setEventHandler(const EventHandler& handler);

  void setLimits(const RtdeLimits& limits);
  RtdeLimits limits() const;
  /// Tests only: the next `count` receives fail with `error` (their data is
  /// dropped), as a socket in trouble would make them fail.
  void failReceives(int count, const asio::error_code& error);

 private:
  struct Link;

  LogHandler logHandler() const;
  std::shared_ptr<Link> currentLink() const;
  void install(const std::shared_ptr<Link>& link);
  void wakePolling();
  int send(const std::vector<uint8_t>& payload);

  void pollingLoop();
  void armReceive(const std::shared_ptr<Link>& link);
  void onReceive(const std::shared_ptr<Link>& link, asio::error_code error, std::size_t size);
  void handlePackage(const char* data, std::size_t size);

  HandlerSlots handlers_;

  mutable std::mutex limits_mutex_;
  RtdeLimits limits_;

  std::mutex connect_mutex_;  // one connect at a time
  mutable std::mutex state_mutex_;
  std::shared_ptr<Link> link_;
  uint64_t next_generation_ = 1;
  std::atomic<uint64_t> current_generation_{0};
  PeerMaps peer_maps_;
  TopicTable topics_;

  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
  std::atomic<bool> running_{true};
  std::atomic<bool> logined_{false};
  std::atomic<bool> polling_started_{false};
  std::atomic<uint64_t> pause_requests_{0};  // logouts

  std::mutex fault_mutex_;
  int fail_receives_ = 0;
  asio::error_code fail_error_;

  // Polling thread only.
  SofFrameParser parser_;
  uint64_t parser_generation_ = 0;
  uint64_t read_generation_ = 0;  // generation of the pending receive, 0: none
  int retry_count_ = 0;
  PackageDispatcher dispatcher_;

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  asio::steady_timer retry_timer_;
  std::thread polling_thread_;
};

}  // namespace morv_sdk
}  // namespace quor
