// The real-time client's core over any of its transports: the greeting's
// content, the topics, the dispatch of received packages and the sending of
// packages, on the link core's thread and lifetime. The stream transports
// (TCP, Unix-domain) and the datagram transport (UDP) add how they connect
// and how they fail.
//
// Packages are written on the caller's thread, a subscriber's included, each
// within the send wait; the thread only reads, dispatches and (TCP) sends the
// keep-alive when idle.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/link_core.h"
#include "morv/rpc/event_handler.h"
#include "morv/rtde/input_parser.h"
#include "morv/rtde/output_builder.h"
#include "rpc/sof_frame.h"
#include "rtde/greeting.h"
#include "rtde/package_dispatcher.h"
#include "rtde/topic_table.h"
#include "rtde/transport_limits.h"

namespace quor {
namespace morv_sdk {

/// The texts in which the transports differ.
struct RtdeTexts {
  /// The connection texts are nullptr where the transport has no connection (UDP).
  const char* setTopicNotConnected;
  const char* setTopicNotLogined;
  const char* runOutInput;
  const char* runOutOutput;
  const char* removeNotConnected;
  const char* removeNotLogined;
  const char* publishNotConnected;
  const char* publishNotLogined;
  const char* sendTimeout;
  const char* sendFailed;   ///< followed by the error's text
  const char* recvFailed;   ///< followed by the error's text
  const char* retryFailed;  ///< the fourth failed read in a row
  const char* packageErrors;  ///< begins the parse and type error texts
  const char* framesCut;      ///< datagram transport: followed by the count of frames dropped
  bool unknownChannelShowsPackage;  ///< "Cannot find chanel N: "<json>""
};

class RtdeCore : public link::LinkCore {
 public:
  using Limits = RtdeLimits;

  RtdeCore(const link::LinkPolicy& policy, const RtdeTexts& texts);

  int login() { return LinkCore::login(limits().login_wait); }
  int logout() {
    LinkCore::logout();
    return 0;
  }
  bool hasLogined() const { return logined(); }

  int setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel);
  int removeTopic(bool to_server, int chanel);
  int subscribe(int chanel, SubscribeCallback callback);
  int publish(int chanel, const PublishCallback& callback);

  int protocolVersion() const { return peerMaps_.version(); }
  std::map<std::string, int> inputMap() const { return peerMaps_.items(true); }
  std::map<std::string, int> outputMap() const { return peerMaps_.items(false); }
  std::unordered_map<int, common_interface::RtdeRecipe> inputRecipes() const { return topics_.recipes(true); }
  std::unordered_map<int, common_interface::RtdeRecipe> outputRecipes() const { return topics_.recipes(false); }

  void setLogHandler(const LogHandler& handler) { handlers().setLog(handler); }
  int setEventHandler(const EventHandler& handler) {
    handlers().setEvent(handler);
    return 0;
  }

  /// Datagram transport: frames dropped because the datagram with their
  /// rest was lost.
  uint64_t framesCut() const { return framesCut_.load(std::memory_order_relaxed); }

  /// Call before connecting (tests only).
  void setLimits(const Limits& limits);
  Limits limits() const;

 protected:
  const RtdeTexts& texts() const { return texts_; }
  /// Connected (unless the transport has no connection) and logged in; else
  /// the reason is logged.
  bool ready(const char* notConnected, const char* notLogined);
  /// What a failed send does beyond its record; the stream transports drop
  /// a link that a cut frame or a write error has broken.
  virtual void afterFailedSend(const std::shared_ptr<link::Link>&, const Sent&) {}

  /// Feeds received bytes to the frame parser, fresh for every link, which
  /// dispatches each whole frame. False when a frame is longer than allowed
  /// (logged; the parser starts over). On a datagram link the bytes are one
  /// datagram, and a frame whose rest was lost is dropped (frameCut()).
  bool feed(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size);
  /// Logs a failed read and counts it: true at the fourth in a row.
  bool readFailed(const std::error_code& error);
  void readSucceeded() { retryCount_ = 0; }

  /// The controller has forgotten the topics of a lost link: so does the
  /// client, unless they belong to a newer link already.
  void onLost(const link::Link&) override;
  void onStop() override { topics_.reset(); }

  PeerMaps peerMaps_;
  TopicTable topics_;

 private:
  int publishRecipe(const common_interface::RtdeRecipe& recipe);
  int sendFrame(const std::vector<uint8_t>& frame);
  void frameCut();

  const RtdeTexts texts_;
  mutable std::mutex limitsMutex_;
  Limits limits_;
  std::atomic<uint64_t> framesCut_{0};  // written by the thread, read by anyone

  // Thread only.
  SofFrameParser parser_;
  uint64_t parserGeneration_ = 0;
  const link::Link* reading_ = nullptr;  // the link whose bytes are being parsed
  int retryCount_ = 0;
  uint64_t framesCutRecorded_ = 0;
  link::Clock::time_point nextFramesCutRecord_{};
  PackageDispatcher dispatcher_;
};

}  // namespace morv_sdk
}  // namespace quor
