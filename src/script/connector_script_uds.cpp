#include "script/connector_script_uds.h"

#include <sys/socket.h>

namespace quor {
namespace script {

namespace {

constexpr int kSendBufferBytes = 10485760;

std::error_code openUds(StreamSocket& socket, const std::string& path, int, Clock::time_point deadline) {
  asio::local::stream_protocol::endpoint peer(path);  // raises name_too_long past 107 bytes
  std::error_code ec;
  socket.open(asio::generic::stream_protocol(AF_UNIX, 0), ec);
  if (ec) return ec;
  return connectWithin(socket, asio::generic::stream_protocol::endpoint(peer), deadline);
}

void afterUdsConnect(StreamSocket& socket) {
  socket.set_option(asio::socket_base::send_buffer_size(kSendBufferBytes));
}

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
    &afterUdsConnect,
};

}  // namespace

ConnectorScriptUds::ConnectorScriptUds(const ScriptTransportOptions& options) : ConnectorScript(kUdsPolicy, options) {}

}  // namespace script
}  // namespace quor
