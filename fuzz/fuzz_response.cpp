// Whatever the controller's side of the link sends, a stub call ends in its
// result or a MorvException, never a crash, a hang or another exception.
// Each input is the byte stream of one fresh connection (then end of
// stream); its first byte picks the result type.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "morv/core/error.h"
#include "rpc/call_remote.h"
#include "rpc/connector_asio.h"

namespace {
int listener() {
  static int fd = [] {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 4) != 0) std::abort();
    return s;
  }();
  return fd;
}

uint16_t port() {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  ::getsockname(listener(), reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

template <typename T>
void call(jsonrpccxx::JsonRpcClient& client) {
  try {
    (void)quor::jsonrpc_client::callRemote<T>(client, "SystemInfo", "method", {{"a", 1.0}});
  } catch (const quor::common_interface::MorvException&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 256 * 1024) return 0;
  static const uint16_t listen_port = port();
  quor::morv_sdk::ConnectorAsio connector;
  connector.setLogHandler([](int, const char*, int, const std::string&) {});
  connector.setRequestTimeout(200);
  if (connector.connect("127.0.0.1", listen_port) != 0) std::abort();
  connector.login("u", "p");
  const int peer = ::accept(listener(), nullptr, nullptr);
  if (peer < 0) std::abort();
  // The answer is on the stream before the request: the connector reads it
  // like a prompt answer, and the end of stream bounds every wait.
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  for (std::size_t left = size - 1; left > 0;) {
    const ssize_t n = ::send(peer, bytes, left, MSG_NOSIGNAL);
    if (n <= 0) break;
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
  ::shutdown(peer, SHUT_WR);
  jsonrpccxx::JsonRpcClient client(connector);
  switch (data[0] % 9) {
    case 0: call<int>(client); break;
    case 1: call<uint64_t>(client); break;
    case 2: call<bool>(client); break;
    case 3: call<double>(client); break;
    case 4: call<std::string>(client); break;
    case 5: call<std::vector<double>>(client); break;
    case 6: call<std::tuple<std::vector<double>, int>>(client); break;
    case 7: call<std::unordered_map<std::string, std::vector<double>>>(client); break;
    default: call<std::tuple<int, int, std::string>>(client); break;
  }
  ::close(peer);
  return 0;
}
