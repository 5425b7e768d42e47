// The script client: sends scripts in the controller's script language and
// delivers the controller's variable updates and script errors to callbacks.
//
// Threads. Each client owns one receive thread. It starts with the client and
// ends with it; it reads only while the client is logged in. The callbacks
// given to subscribeVariableUpdate, subscribeScriptError(2) and
// setEventHandler (for a link that the receive path finds closed), and the
// log handler for what that thread logs, run on it, one at a time, in the
// order the messages arrived. Every other operation runs on the caller's
// thread. No library lock is held while a callback or the log handler runs,
// so a callback may call any operation of its own client, including its
// destruction (the receive thread is then left to end by itself).
//
// No credentials are sent or checked: login() only starts reception.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "morv/core/export.h"
#include "morv/core/log.h"

namespace quor {
namespace morv_sdk {

/// Writes the body of a script function for ScriptClient::send. The library
/// lends the writer to the body function for that one call; do not keep it.
class MORV_EXPORT ScriptWriter {
 public:
  virtual ~ScriptWriter();
  ScriptWriter(const ScriptWriter&) = delete;
  ScriptWriter& operator=(const ScriptWriter&) = delete;

  /// Appends exactly n bytes of text (zero bytes included); a null text appends nothing.
  virtual ScriptWriter& append(const char* text, std::size_t n) = 0;
  /// Appends the line and a line feed.
  virtual ScriptWriter& append(const std::string& line) = 0;
  /// These six write nothing; they exist for the script writers of other tools.
  virtual ScriptWriter& moveJoint() = 0;
  virtual ScriptWriter& moveLine() = 0;
  virtual ScriptWriter& ifCondition() = 0;
  virtual ScriptWriter& elseCondition() = 0;
  virtual ScriptWriter& elseIfCondition() = 0;
  virtual ScriptWriter& whileCondition() = 0;
  /// Appends "end" and a line feed.
  virtual ScriptWriter& end() = 0;

 protected:
  ScriptWriter() = default;
};

/// Writes the body of a script function; its result is not used.
using ScriptBodyCallback = std::function<int(ScriptWriter& writer)>;
/// A variable of the script runtime changed: its name and its value as text.
using VariableUpdateCallback = std::function<void(const std::string& name, const std::string& value)>;
/// A script failed: the error report as compact JSON text.
using ScriptErrorCallback = std::function<void(const std::string& data)>;
/// A script failed: the error report and the traceback (empty when the
/// controller sent none), both as compact JSON text.
using ScriptErrorCallback2 = std::function<void(const std::string& data, const std::string& traceback)>;
/// Called with 1 when the link is closed or found closed.
using EventHandler = std::function<void(int event)>;

/// Client of the controller's script service.
///
/// Results: 0 success, -1 failure, unless a method says otherwise. Failures
/// are also described in log records.
///
/// A client of a type other than 0 or 1 has no transport: every int method
/// returns -1, the bool methods false, and setLogHandler does nothing.
class MORV_EXPORT ScriptClient {
 public:
  /// type 0: TCP to the host and port given to connect(); type 1: the
  /// controller's local Unix-domain socket "/run/quor/script.socket".
  /// Starts the receive thread (throws std::system_error if it cannot).
  explicit ScriptClient(int type = 0);
  /// Logs out and disconnects (event 1 when a link was up), then ends the
  /// receive thread. [Blocking, at most 5 s] waits for a running callback to
  /// return; after 5 s it returns with a Warning record, and the thread ends
  /// by itself once the callback returns (no callback follows). Called from
  /// a callback on the receive or polling thread of any script or RTDE
  /// client (this one's included), it waits for nothing. Its records, that
  /// Warning included, and its event go to the program's handlers on the
  /// destroying thread: a handler that blocks delays the destructor by as
  /// long, beyond the 5 s.
  ~ScriptClient();
  ScriptClient(const ScriptClient&) = delete;
  ScriptClient& operator=(const ScriptClient&) = delete;

  /// Replaces the log handler; an empty handler keeps the one set before.
  void setLogHandler(LogHandler handler);

  /// [Blocking, at most 10 s] Connects. Type 0: ip must be a numeric IPv4
  /// address (an IPv6 address fails with -1). Type 1: ip and port are not
  /// used. Returns 0 connected, 1 already connected, -1 failed.
  /// Throws std::system_error for an ip that is not a numeric address and
  /// when the socket cannot be opened or configured.
  int connect(const std::string& ip, int port);

  /// [Non-blocking] Whether the link is up. Peeks at the socket without
  /// consuming data; a link found closed is dropped and reported (event 1).
  bool hasConnected() const;

  /// [Blocking, at most 1 s] Starts reception. The user name and password are
  /// not used. Returns -1 when not connected, or when the receive thread did
  /// not answer within 1 s because a callback of this client held it that long
  /// (reception then starts when the callback returns). From a callback of
  /// this client it returns 0 at once.
  int login(const std::string& user, const std::string& password);
  bool hasLogined();
  /// Stops reception (after the message being delivered); the link stays up.
  /// Returns 0.
  int logout();
  /// [Non-blocking] Closes the link and reports event 1 (on the calling
  /// thread); 0 also when nothing was connected (then no event). Does not
  /// wait for a callback already running on the receive thread.
  int disconnect();

  /// [Blocking, at most 10 s] Sends the file's bytes as one script. -1 when
  /// not connected or logged in, when the file cannot be read or is not a
  /// regular file (a directory, FIFO or device is refused unread), when it holds
  /// "\r\n\r\n" before its end, or when the write fails. A write that failed
  /// or was cut off by the time-out closes the link (then event 1); one that
  /// timed out before any byte went out leaves it up.
  int sendFile(const std::string& path);
  /// [Blocking, at most 10 s] Sends the text as one script. -1 as sendFile,
  /// except that a failed write reports no event.
  int sendString(const std::string& script);
  /// [Blocking, at most 10 s after body returns] Sends the function
  /// "def <name>() \n<body>end\n". body runs on the caller's thread with no
  /// library lock held; an exception from it (std::bad_function_call for an
  /// empty body) propagates and nothing is sent.
  int send(const std::string& name, ScriptBodyCallback body);

  /// Each replaces the callback set before; an empty function clears it.
  /// Returns 0. When both error callbacks are set, only the two-argument one is called.
  int subscribeVariableUpdate(VariableUpdateCallback callback);
  int subscribeScriptError(ScriptErrorCallback callback);
  int subscribeScriptError2(ScriptErrorCallback2 callback);
  int setEventHandler(EventHandler handler);

 private:
  class Impl;
  friend struct ScriptClientAccess;
  explicit ScriptClient(Impl* impl);
  Impl* impl_;
};

}  // namespace morv_sdk
}  // namespace quor
