/*
 * Supplies the TCP variant of the script transport. Its open function creates an IPv4 stream
 * socket, turns off Nagle's algorithm, enlarges the send buffer and sets ten-second receive and
 * send timeouts. It then connects by the deadline. The record texts that mark TCP come with it.
 * ConnectorScriptTcp only passes this policy and the options on to ConnectorScript.
 */
#include "script/connector_script_tcp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <netinet/tcp.h>
#include <sys/time.h>

#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>

namespace quor {
namespace script {

namespace {

constexpr int kSendBufferBytes = 10485760;

// All options are set before connecting. The two timeouts go through setsockopt with their results
// ignored, unlike the options set through setOption.
std::error_code openTcp(link::Fd& socket, const std::string& ip, int port, Clock::time_point deadline) {
  socket = link::openSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  link::setOption(socket, IPPROTO_TCP, TCP_NODELAY, 1, "set_option");
  link::setOption(socket, SOL_SOCKET, SO_SNDBUF, kSendBufferBytes, "set_option");
  // Kept for the controller's habits; the transport's own deadlines are what bound its waits.
  timeval tenSeconds{10, 0};
  (void)::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &tenSeconds, sizeof tenSeconds);
  (void)::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &tenSeconds, sizeof tenSeconds);
  // asio's make_address throws for text that is not an IP address, so a bad ip fails before any
  // connect is tried.
  const asio::ip::tcp::endpoint peer(asio::ip::make_address(ip), static_cast<unsigned short>(port));
  return link::connectWithin(socket.get(), peer.data(), static_cast<socklen_t>(peer.size()), deadline);
}

// The fields follow ScriptTexts in order. connected is null, so a successful TCP connect writes no
// record, and connectFailed has no "%s", so withPath leaves it as it is.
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
};

}  // namespace

ConnectorScriptTcp::ConnectorScriptTcp(const ScriptTransportOptions& options) : ConnectorScript(kTcpPolicy, options) {}

}  // namespace script
}  // namespace quor
