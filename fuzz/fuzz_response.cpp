// Whatever the controller's side of the link answers, a stub call ends in its
// result or a MorvException: never a crash, a hang or another exception.
//
// Each input is the answer to one request on a fresh connection. The peer
// answers once it has read the whole request (bytes already waiting before a
// request are drained as stale), then ends the stream. Byte 0 picks the
// result type (low 7 bits) and the form of the rest (high bit): set, the rest
// is the payload of one frame, so mutations work on the response checks and
// the result conversions; clear, the rest goes on the stream as it is, so
// they work on the framing too.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/json_forms.h"
#include "morv/core/error.h"
#include "rpc/call_remote.h"
#include "rpc/connector_asio.h"

namespace {
using quor::common_interface::StandardInputAction;
using quor::common_interface::StandardOutputRunState;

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

// Reads `size` bytes within a few seconds; false if they did not come.
bool readExactly(int fd, char* out, std::size_t size) {
  while (size > 0) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return false;
    const ssize_t n = ::recv(fd, out, size, 0);
    if (n <= 0) return false;
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The peer: reads one request frame (width 1), then sends the answer.
void answer(int peer, const std::string& bytes) {
  char header[8];
  if (readExactly(peer, header, sizeof header)) {
    const uint32_t length = (uint32_t(uint8_t(header[4])) << 24) | (uint32_t(uint8_t(header[5])) << 16) |
                            (uint32_t(uint8_t(header[6])) << 8) | uint32_t(uint8_t(header[7]));
    std::string request(length, '\0');
    if (readExactly(peer, &request[0], length)) {
      for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
    }
  }
  ::shutdown(peer, SHUT_WR);
}

std::string framed(const uint8_t* data, std::size_t size) {
  std::string out = "SOF\x01";
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((size >> shift) & 0xff);
  out.append(reinterpret_cast<const char*>(data), size);
  return out;
}

template <typename T>
void call(jsonrpccxx::JsonRpcClient& client) {
  try {
    (void)quor::jsonrpc_client::callRemote<T>(client, "SystemInfo", "method", {{"a", 1.0}});
  } catch (const quor::common_interface::MorvException&) {
  }
}

// The result types the stubs convert to.
using Call = void (*)(jsonrpccxx::JsonRpcClient&);
const Call kCalls[] = {
    call<int>,
    call<uint64_t>,
    call<unsigned int>,
    call<bool>,
    call<double>,
    call<float>,
    call<std::string>,
    call<std::vector<double>>,
    call<std::vector<int>>,
    call<std::vector<std::string>>,
    call<std::vector<std::vector<double>>>,
    call<std::tuple<std::vector<double>, int>>,
    call<std::tuple<int, int, std::string>>,
    call<std::tuple<double, std::vector<double>, std::vector<double>, std::vector<double>>>,
    call<std::tuple<std::vector<std::vector<double>>, int>>,
    call<std::tuple<std::string, double>>,
    call<std::unordered_map<std::string, std::vector<double>>>,
    call<StandardInputAction>,
    call<StandardOutputRunState>,
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 256 * 1024) return 0;
  static const uint16_t listen_port = port();
  const std::string bytes =
      (data[0] & 0x80) ? framed(data + 1, size - 1) : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  quor::morv_sdk::ConnectorAsio connector;
  connector.setLogHandler([](int, const char*, int, const std::string&) {});
  connector.setRequestTimeout(2000);  // the end of stream ends every wait long before
  if (connector.connect("127.0.0.1", listen_port) != 0) std::abort();
  connector.login("u", "p");
  const int peer = ::accept(listener(), nullptr, nullptr);
  if (peer < 0) std::abort();
  std::thread server(answer, peer, bytes);
  jsonrpccxx::JsonRpcClient client(connector);
  kCalls[(data[0] & 0x7f) % (sizeof kCalls / sizeof kCalls[0])](client);
  server.join();
  ::close(peer);
  return 0;
}
