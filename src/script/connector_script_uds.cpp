/*
 * Supplies the Unix-domain variant of the script transport. The ip argument is taken as the
 * socket's path and the port is ignored. The send buffer is enlarged only after the connection has
 * succeeded. ConnectorScriptUds passes this policy and its record texts on to ConnectorScript.
 */
#include "script/connector_script_uds.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace quor {
namespace script {

namespace {

constexpr int kSendBufferBytes = 10485760;

std::error_code openUds(link::Fd& socket, const std::string& path, int, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path needs room for the terminating zero byte, so a path as long as the array is refused
  // with ENAMETOOLONG before any socket is opened. On Linux, where the array holds 108 bytes, 107
  // is the longest path accepted.
  if (path.size() >= sizeof address.sun_path) {
    throw std::system_error(link::systemError(ENAMETOOLONG), "connect");
  }
  // The copy takes the zero byte too, which the size check left room for.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  socket = link::openSocket(AF_UNIX, SOCK_STREAM, 0);
  const auto error =
      link::connectWithin(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline);
  if (!error) link::setOption(socket, SOL_SOCKET, SO_SNDBUF, kSendBufferBytes, "set_option");
  return error;
}

// connectFailed holds "%s", which withPath replaces by the path given to connect.
const ScriptLinkPolicy kUdsPolicy{
    {
        "connector_script_uds",
        "Connect to %s FAILED: ",
        "Connect to Script Uds successed",
        "Script Uds Client login",
        "Script Uds client login TIMEOUT: ",
        "Script Uds Client logout",
        "SCRIPT Uds client disconnected.",
        "Script Uds client recv package failed: ",
        "Script Uds client recv FAILED: no terminator within ",
        "SCRIPT client send FAILED: cannot read file ",
        {"SCRIPT client send FAILED: not connected", "SCRIPT client send FAILED: not logined",
         "SCRIPT client write FAILED: "},
        {"SCRIPT Uds client send FAILED: not connected", "SCRIPT Uds client send FAILED: not logined",
         "SCRIPT Uds client write FAILED: "},
        {"SCRIPT Uds client send FAILED: not connected", "SCRIPT Uds client send FAILED: not logined",
         "SCRIPT Uds client write FAILED: "},
    },
    &openUds,
};

}  // namespace

ConnectorScriptUds::ConnectorScriptUds(const ScriptTransportOptions& options) : ConnectorScript(kUdsPolicy, options) {}

}  // namespace script
}  // namespace quor
