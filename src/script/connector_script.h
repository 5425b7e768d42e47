// The script transport: one stream implementation shared by TCP and
// Unix-domain sockets, on the link core (link/link_core.h). What differs (how
// the socket is opened and the record texts) comes from a ScriptLinkPolicy.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <system_error>

#include "link/link_core.h"
#include "morv/core/log.h"
#include "morv/script/script_client.h"

namespace quor {
namespace script {

/// Limits of one transport; the defaults are the product's.
struct ScriptTransportOptions {
  std::chrono::milliseconds writeDeadline{10000};
  std::chrono::milliseconds connectDeadline{10000};
  std::chrono::milliseconds loginWait{1000};
  /// Longest received text without a terminator before the link is closed.
  std::size_t maxUnterminated = 8u << 20;
};

/// Record texts of one operation that sends.
struct SendTexts {
  const char* notConnected;
  const char* notLogined;
  const char* writeFailed;  // followed by the error's text
};

/// The record texts in which the transports differ.
struct ScriptTexts {
  const char* file;  // the source-file name the records carry
  const char* connectFailed;  // followed by the error's text; "%s" is replaced by the path
  const char* connected;      // nullptr: no record
  const char* loginDone;
  const char* loginTimeout;  // followed by the microseconds and "us"
  const char* logout;
  const char* disconnected;
  const char* recvFailed;  // followed by the error's text
  const char* overflow;    // followed by the byte count
  const char* cannotOpen;  // sendFile: followed by the path and the error's text
  SendTexts sendFile;
  SendTexts sendString;
  SendTexts send;
};

using link::Clock;

/// Opens `socket` for the endpoint named by (ip, port) and connects it by the
/// deadline. Returns the connection's error; raises for an unusable ip or
/// a socket that cannot be opened or configured.
using OpenLinkFn = std::error_code (*)(link::Fd& socket, const std::string& ip, int port, Clock::time_point deadline);

struct ScriptLinkPolicy {
  ScriptTexts texts;
  OpenLinkFn open;
};

class ScriptCore;

/// One script transport with its receive thread. Not copyable. Every call
/// holds the core for its whole run (see link::Owned::pin()).
class ConnectorScript {
 public:
  virtual ~ConnectorScript();
  ConnectorScript(const ConnectorScript&) = delete;
  ConnectorScript& operator=(const ConnectorScript&) = delete;

  void setLogHandler(LogHandler handler);
  int connect(const std::string& ip, int port);
  bool hasConnected();
  int login(const std::string& user, const std::string& password);
  bool hasLogined() const;
  int logout();
  int disconnect();
  int sendFile(const std::string& path);
  int sendString(const std::string& script);
  int send(const std::string& name, morv_sdk::ScriptBodyCallback body);
  int subscribeVariableUpdate(morv_sdk::VariableUpdateCallback callback);
  int subscribeScriptError2(morv_sdk::ScriptErrorCallback2 callback);
  int subscribeScriptError(morv_sdk::ScriptErrorCallback callback);
  int setEventHandler(morv_sdk::EventHandler handler);
  /// Test only: see link::LinkSeams.
  void setSeams(const link::LinkSeams& seams);

 protected:
  ConnectorScript(const ScriptLinkPolicy& policy, const ScriptTransportOptions& options);

 private:
  link::Owned<ScriptCore> core_;
};

}  // namespace script
}  // namespace quor
