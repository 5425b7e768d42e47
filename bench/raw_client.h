// The baseline of the round-trip benchmarks: a blocking socket that writes a
// prepared frame in one call and reads until the answer's frame is whole.
// Receives give up after two seconds, so a silent server ends the run.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace morv_bench {

class RawClient {
 public:
  explicit RawClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{2, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      throw std::runtime_error("connect");
    }
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  std::string roundTrip(const std::vector<char>& frame) {
    if (::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) {
      throw std::runtime_error("send");
    }
    char header[8];
    readAll(header, sizeof header);
    uint32_t length = 0;
    for (int i = 4; i < 8; ++i) length = (length << 8) | static_cast<uint8_t>(header[i]);
    std::string payload(length, '\0');
    readAll(payload.data(), length);
    return payload;
  }

 private:
  void readAll(char* out, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::recv(fd_, out, size, 0);
      if (n <= 0) throw std::runtime_error("recv");
      out += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  int fd_;
};

}  // namespace morv_bench
