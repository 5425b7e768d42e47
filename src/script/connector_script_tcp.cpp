#include "script/connector_script_tcp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace quor {
namespace script {

namespace {

constexpr int kSendBufferBytes = 10485760;

std::error_code openTcp(StreamSocket& socket, const std::string& ip, int port, Clock::time_point deadline) {
  socket.open(asio::generic::stream_protocol(AF_INET, IPPROTO_TCP));
  socket.set_option(asio::ip::tcp::no_delay(true));
  socket.set_option(asio::socket_base::send_buffer_size(kSendBufferBytes));
  // Kept for the controller's habits; the transport's own deadlines are what bound its waits.
  timeval tenSeconds{10, 0};
  (void)::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tenSeconds, sizeof tenSeconds);
  (void)::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tenSeconds, sizeof tenSeconds);
  asio::ip::tcp::endpoint peer(asio::ip::make_address(ip), static_cast<unsigned short>(port));
  return connectWithin(socket, asio::generic::stream_protocol::endpoint(peer), deadline);
}

const ScriptLinkPolicy kTcpPolicy{
    {
        "connector_script_tcp",
        "SCRIPT client connected FAILED: ",
        nullptr,
        "Script Client login",
        "Script Tcp client login TIMEOUT: ",
        "Script Tcp Client logout",
        "SCRIPT Tcp client disconnected.",
        "Script Tcp client recv package failed: ",
        "Script Tcp client recv FAILED: no terminator within ",
        "SCRIPT Tcp client send FAILED: cannot read file ",
        {"SCRIPT Tcp client send FAILED: not connected", "SCRIPT Tcp client send FAILED: not logined",
         "SCRIPT Tcp client write FAILED: "},
        {"SCRIPT Tcp client send FAILED: not connected", "SCRIPT Tcp client send FAILED: not logined",
         "SCRIPT Tcp client write FAILED: "},
        {"SCRIPT Tcp client send FAILED: not connected", "SCRIPT client send FAILED: not logined",
         "SCRIPT Tcp client write FAILED: "},
    },
    &openTcp,
    nullptr,
};

}  // namespace

ConnectorScriptTcp::ConnectorScriptTcp(const ScriptTransportOptions& options) : ConnectorScript(kTcpPolicy, options) {}

}  // namespace script
}  // namespace quor
