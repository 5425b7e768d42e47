// The RPC transport as the RPC client drives it.
#pragma once

#include <string>

#include "morv/core/log.h"
#include "morv/rpc/event_handler.h"
#include "rpc/json_rpc.h"

namespace quor {
namespace morv_sdk {

/// Failures raised by Send (MorvException codes); ConnectFailed is returned
/// by connect.
enum RpcErrorCode : int {
  NotConnected = -1,
  NotLogined = -2,
  SocketNotOpen = -3,
  Busy = -4,
  SendFailed = -5,
  Timeout = -6,
  ReadFailed = -7,
  ConnectFailed = -8,
};

class Connector : public jsonrpccxx::IClientConnector {
 public:
  virtual void setLogHandler(const LogHandler& handler) = 0;
  virtual int setEventHandler(const EventHandler& handler) = 0;
  virtual int connect(const std::string& host, int port) = 0;
  virtual bool hasConnected() = 0;
  virtual int login(const std::string& user, const std::string& password) = 0;
  virtual bool hasLogined() = 0;
  virtual int setRequestTimeout(int timeout_ms) = 0;
  virtual int logout() = 0;
  virtual int disconnect() = 0;
  virtual void setSkipLoginCheck(bool skip) = 0;
  virtual LogHandler getLogHandler() = 0;
  /// The owner goes: no handler call may follow (see ConnectorAsio).
  virtual void retire() = 0;
};

}  // namespace morv_sdk
}  // namespace quor
