// RpcClient: the caller's handle on the controller's JSON-RPC service.
//
//   RpcClient client;
//   client.setRequestTimeout(1000);
//   if (client.connect("127.0.0.1", 30004) == 0) {
//     client.login("user", "password");   // credentials are not sent
//     auto robot = client.getRobotInterface(client.getRobotNames().at(0));
//   }
//
// Threads: every operation runs on the caller's thread; requests of several
// threads run one at a time through the client's one connection, and a
// request that cannot start within 100 ms fails as busy. Log records are
// made on the thread of the operation that logs: a log handler must not call
// back into this client. The event handler (event 1: the link was closed or
// found closed) runs with no lock of the client held. From Python every call
// keeps the interpreter lock while it waits, so Ctrl-C is handled once the
// call returns.
#pragma once

#include <string>

#include "morv/core/export.h"
#include "morv/core/log.h"
#include "morv/interfaces/morv_api.h"
#include "morv/rpc/event_handler.h"

namespace quor {
namespace morv_sdk {

class MORV_EXPORT RpcClient : public common_interface::MorvApi {
 public:
  /// The argument is not used.
  explicit RpcClient(int mode = 0);
  /// [Blocking, bounded] Logs out and disconnects. A call that another
  /// thread has on the wire is cut; the destructor returns once that call's
  /// log records and event have been delivered (it waits at most 5 s for a
  /// handler that blocks), and no handler of this client runs afterwards.
  /// Interface objects handed out earlier stay valid handles; their calls
  /// then raise MorvException (-1).
  ~RpcClient() override;
  RpcClient(const RpcClient&) = delete;
  RpcClient& operator=(const RpcClient&) = delete;

  /// A non-empty handler replaces the current one.
  void setLogHandler(LogHandler handler);
  /// [Blocking] Opens the TCP link to a numeric IPv4 address (names are not
  /// resolved) and checks the controller's interface version (0.23.x). The
  /// version query is tried up to three times, so after the TCP connect (at
  /// most 10 s) this can take up to three request timeouts.
  /// Returns 0; 0 at once on a live link whose version was verified; -8 when
  /// the connection fails; -15 when the version query fails (the link stays
  /// open, and a later connect checks again) or does not match (the link is
  /// closed). A host that is not a numeric address throws asio::system_error
  /// (invalid argument); so does the local endpoint (empty host, port 0),
  /// which this client does not serve. When the probe of a live-looking link
  /// finds it lost, event 1 is reported first; if the event handler
  /// reconnects this client, its result is connect's (nothing is done twice).
  int connect(const std::string& host, int port);
  /// Probes the link (without taking data off it).
  bool hasConnected();
  /// [Blocking] Marks the link logged in (the credentials are neither sent
  /// nor checked) and fetches the robot names, making one RobotInterface per
  /// name. Throws MorvException when the names request fails.
  int login(const std::string& user, const std::string& password);
  bool hasLogined();
  /// Stored when greater than 0 (default 10 ms). Returns 0.
  int setRequestTimeout(int timeout_ms);
  int setEventHandler(EventHandler handler);
  /// Drops the robot names and interfaces; the link stays open. Returns 0.
  int logout();
  /// Closes the link: 0, or -1 when closing the socket failed.
  int disconnect();
};

}  // namespace morv_sdk
}  // namespace quor
