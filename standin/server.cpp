#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "frame_io.h"

namespace morv_standin {

namespace {
constexpr int kPollMs = 20;  // how often blocked threads look at the stop flag

bool sendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

TcpServer::TcpServer(std::shared_ptr<FrameService> service, uint16_t port) : service_(std::move(service)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("stand-in: socket failed");
  const int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("stand-in: cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  port_ = ntohs(addr.sin_port);
  accept_thread_ = std::thread([this] { acceptLoop(); });
}

TcpServer::~TcpServer() { stop(); }

void TcpServer::stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping_.exchange(true)) return;
  }
  stop_cv_.notify_all();
  if (accept_thread_.joinable()) accept_thread_.join();
  dropConnections();
  std::vector<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    connections.swap(connections_);
  }
  for (auto& c : connections) {
    if (c->thread.joinable()) c->thread.join();
  }
  ::close(listen_fd_);
}

void TcpServer::dropConnections() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& c : connections_) {
    if (!c->done.load()) ::shutdown(c->fd, SHUT_RDWR);
  }
}

void TcpServer::reapFinished() {
  std::vector<std::unique_ptr<Connection>> finished;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto split = std::partition(connections_.begin(), connections_.end(), [](const auto& c) { return !c->done.load(); });
    std::move(split, connections_.end(), std::back_inserter(finished));
    connections_.erase(split, connections_.end());
  }
  for (auto& c : finished) c->thread.join();
}

void TcpServer::acceptLoop() {
  while (!stopping_.load()) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    reapFinished();
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    Connection& ref = *connection;
    std::lock_guard<std::mutex> guard(mutex_);
    connections_.push_back(std::move(connection));
    ref.thread = std::thread([this, &ref] { serve(ref); });
  }
}

bool TcpServer::sleepUnlessStopped(std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stop_cv_.wait_for(lock, duration, [this] { return stopping_.load(); });
}

bool TcpServer::writeAnswer(int fd, const Answer& answer, std::string& held) {
  if (answer.delay.count() > 0 && !sleepUnlessStopped(answer.delay)) return false;
  if (answer.close) return false;
  if (answer.none) return true;
  if (answer.hold_until_next) {
    held += answer.bytes;
    return true;
  }
  std::string bytes = held + answer.bytes;
  held.clear();
  if (answer.cut_after > 0 && answer.cut_after < bytes.size()) {
    bytes.resize(answer.cut_after);
    sendAll(fd, bytes.data(), bytes.size());
    return false;  // the connection closes mid-answer
  }
  if (answer.chunk_size == 0) return sendAll(fd, bytes.data(), bytes.size());
  // Small pieces with a pause, so that they arrive as separate reads.
  for (std::size_t at = 0; at < bytes.size(); at += answer.chunk_size) {
    if (at != 0 && !sleepUnlessStopped(std::chrono::milliseconds(2))) return false;
    if (!sendAll(fd, bytes.data() + at, std::min(answer.chunk_size, bytes.size() - at))) return false;
  }
  return true;
}

void TcpServer::serve(Connection& connection) {
  const int fd = connection.fd;
  FrameReader reader;
  std::string held;
  std::string payload;
  char buffer[4096];
  bool open = true;
  while (open && !stopping_.load()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reader.feed(buffer, static_cast<std::size_t>(n));
    while (open && reader.next(payload)) open = writeAnswer(fd, service_->handle(payload), held);
    if (reader.broken()) break;
  }
  {
    // Closed under the lock so dropConnections never shuts a reused number.
    std::lock_guard<std::mutex> guard(mutex_);
    ::close(fd);
    connection.done.store(true);
  }
}

}  // namespace morv_standin
