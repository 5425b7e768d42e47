// The real-time data exchange (RTDE) client: learns the controller's items
// from its greeting, registers topics on channels, receives output packages
// through subscriber callbacks and publishes input packages.
//
// Threads: each client owns one polling thread, which reads only while
// logged in and calls every SubscribeCallback, one at a time, with no library
// lock held. Every method may be called from any thread, a callback of the
// client's own included (a subscriber may publish, change topics, disconnect,
// connect and log in again); packages are written on the calling thread.
// Log and event handlers run on the thread that logs or closes the link, with
// no library lock held. A client may be destroyed from one of its own
// callbacks, or from a callback of another RTDE or script client: the
// destructor then returns at once, and no callback follows.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "morv/core/export.h"
#include "morv/core/log.h"
#include "morv/core/records.h"
#include "morv/rpc/event_handler.h"
#include "morv/rtde/input_parser.h"
#include "morv/rtde/output_builder.h"

namespace quor {
namespace morv_sdk {

/// Topic channels per direction (0..99); input and output are numbered apart.
constexpr int RTDE_TOPIC_CHANNELS = 100;
/// The channel of topic registrations and removals.
constexpr int RTDE_RECIPE_CHANNEL = 100;

/// Stored by hasConnected1(); nothing calls it.
using ConnectionCallback = std::function<void(bool)>;

class RtdeClientAccess;

class MORV_EXPORT RtdeClient {
 public:
  /// Mode 0: TCP; 1: the controller's Unix-domain socket
  /// "/run/quor/rtde.socket"; any other: UDP. The mode never changes.
  explicit RtdeClient(int mode = 0);
  /// [Blocking, at most 5 s] Ends the login, disconnects (TCP and
  /// Unix-domain: event 1 on a live link) and joins the polling thread. A
  /// running callback is waited for at most 5 s; after that the destructor
  /// returns with a Warning record, and the thread ends by itself once the
  /// callback returns (no callback follows). Called from a callback on the
  /// polling or receive thread of any RTDE or script client (this one's
  /// included), it waits for nothing. Its records, that Warning included,
  /// and its event go to the program's handlers on the destroying thread: a
  /// handler that blocks delays the destructor by as long, beyond the 5 s.
  ~RtdeClient();
  RtdeClient(const RtdeClient&) = delete;
  RtdeClient& operator=(const RtdeClient&) = delete;

  /// A non-empty handler replaces the current one; an empty one is ignored.
  void setLogHandler(LogHandler handler);
  /// [Blocking, at most 10 s to connect plus 10 s for the greeting]
  /// TCP and Unix-domain: 0 connected, 1 already connected, -1 failure
  /// (logged). [Throws] the JSON library's parse or type error (a
  /// std::exception) for a malformed greeting; TCP also asio::system_error
  /// (a std::system_error) for a host that is not a numeric IPv4 address.
  /// The Unix-domain client ignores host and port.
  /// UDP: asks host:port for the greeting from a new socket; 0, and every
  /// failure raised (std::system_error for the address, the socket, no
  /// answer within 10 s; the JSON library's errors for a bad answer). May be
  /// called while logged in: reception moves to the new socket.
  int connect(const std::string& host, int port);
  /// [Non-blocking] Probes the link without taking data; a closed link is
  /// lost as by disconnect() and reported with event 1. Always false for UDP.
  bool hasConnected() const;
  /// Stores `callback` (never called) and returns hasConnected(). UDP:
  /// drops it and returns false.
  bool hasConnected1(ConnectionCallback callback);
  /// [Blocking, at most 1 s] Starts polling. Sends nothing and checks no
  /// credentials: `user` and `password` are not used. 0, or -1 when not
  /// connected or polling did not start in time (also when already polling).
  /// From a callback of this client it returns 0 at once, and polling starts
  /// when the callback returns.
  int login(const std::string& user, const std::string& password);
  bool hasLogined();
  /// Pauses polling (promptly, on every transport); the link and the topics
  /// stay. Returns 0.
  int logout();
  /// Closes the link, forgets greeting, topics and subscriptions, reports
  /// event 1. 0 (also when not connected). Does not wait for a callback
  /// already running on the polling thread. Every other loss of the link (the
  /// peer's close found by a read or a probe, a broken write) does the same:
  /// the controller forgets the topics of a lost link. UDP: -1, nothing done
  /// (a UDP client keeps its topics across connects).
  int disconnect();
  /// The greeting's version; -1 before a greeting and after disconnect().
  int getProtocolVersion();
  std::map<std::string, int> getInputMaps();
  std::map<std::string, int> getOutputMaps();
  /// [Blocking, at most 100 ms] Registers a topic: returns its channel (the
  /// one asked for when free, else the lowest free one), -1 on failure, -2
  /// when no channel of that direction is free.
  int setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel);
  /// [Blocking, at most 100 ms] Frees the channel (an output channel loses
  /// its subscriber) and sends the removal. 0, 1 when not connected or not
  /// logged in, -1 for a negative channel (never made free).
  int removeTopic(bool to_server, int chanel);
  std::unordered_map<int, common_interface::RtdeRecipe> getRegisteredOutputRecipe();
  std::unordered_map<int, common_interface::RtdeRecipe> getRegisteredInputRecipe();
  /// Stores the callback for an output channel (replacing one) at any time.
  /// Returns 0.
  int subscribe(int chanel, SubscribeCallback callback);
  /// [Blocking, at most 100 ms] Builds one package with `callback` on this
  /// thread and writes it on this thread. 0 when written; -1 when not sent
  /// (not connected or logged in, empty callback, time-out, write error,
  /// package over 65,535 bytes). A callback's exception passes through and
  /// nothing is sent. A frame cut off by the time-out breaks the stream: the
  /// link is then lost (event 1).
  int publish(int chanel, PublishCallback callback);
  /// Replaces the handler (an empty one removes it). Returns 0.
  int setEventHandler(EventHandler handler);

 private:
  friend class RtdeClientAccess;
  class Impl;
  Impl* impl_;
};

}  // namespace morv_sdk
}  // namespace quor
