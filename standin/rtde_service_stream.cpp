// The RTDE stand-in over a byte stream (TCP or Unix-domain): one client at a
// time, served on the service thread.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "rtde_service.h"

namespace quor {
namespace standin {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

void RtdeService::listenOn(int fd, const sockaddr* address, std::size_t size) {
  listen_fd_ = fd;
  if (listen_fd_ < 0) throw std::runtime_error("rtde stand-in: socket failed");
  if (::bind(listen_fd_, address, static_cast<socklen_t>(size)) != 0 ||
      (transport_ != Transport::Udp && ::listen(listen_fd_, 4) != 0)) {
    ::close(listen_fd_);
    listen_fd_ = -1;
    throw std::runtime_error("rtde stand-in: cannot listen");
  }
}

void RtdeService::startThread(void (RtdeService::*body)()) {
  if (::pipe(wake_pipe_) != 0) throw std::runtime_error("rtde stand-in: pipe failed");
  ::fcntl(wake_pipe_[0], F_SETFL, O_NONBLOCK);
  ::fcntl(wake_pipe_[1], F_SETFL, O_NONBLOCK);
  stop_.store(false);
  thread_ = std::thread([this, body] { (this->*body)(); });
}

void RtdeService::start(uint16_t port) {
  if (thread_.joinable()) return;
  transport_ = Transport::Tcp;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  listenOn(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  startThread(&RtdeService::run);
}

void RtdeService::startUnix(const std::string& path) {
  if (thread_.joinable()) return;
  transport_ = Transport::Uds;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) throw std::runtime_error("rtde stand-in: path too long");
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  listenOn(::socket(AF_UNIX, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  unix_path_ = path;
  startThread(&RtdeService::run);
}

void RtdeService::closeClient() {
  post([this](int fd) {
    if (transport_ == Transport::Udp) {
      udp_client_known_ = false;
      return;
    }
    flushOut(fd);
    ::shutdown(fd, SHUT_WR);
    drop_client_ = true;
  });
}

void RtdeService::resetClient() {
  post([this](int fd) {
    if (transport_ == Transport::Udp) {
      udp_client_known_ = false;
      return;
    }
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    drop_client_ = true;
  });
}

RtdeService::GreetingPlan RtdeService::greetingPlan() const {
  std::lock_guard<std::mutex> guard(mutex_);
  GreetingPlan plan{greeting_mode_, greeting_delay_, after_greeting_,
                    {{"protocol", "rtde"}, {"version", version_}, {"input", input_items_}, {"output", output_items_}}};
  if (plan.mode == Greeting::NoProtocol) plan.value.erase("protocol");
  return plan;
}

// --- service thread --------------------------------------------------------------

void RtdeService::run() {
  while (!stop_.load()) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    ::poll(fds, 2, 50);
    char sink[64];
    while (::read(wake_pipe_[0], sink, sizeof sink) > 0) {
    }
    {
      std::lock_guard<std::mutex> guard(mutex_);
      actions_.clear();  // no client to act on
    }
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd >= 0) serveClient(fd);
    }
  }
}

void RtdeService::serveClient(int fd) {
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  if (transport_ == Transport::Tcp) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  in_.clear();
  out_.clear();
  drop_client_ = false;
  next_due_.clear();
  ticks_.clear();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    client_connected_ = true;
    ++clients_accepted_;
    topics_.clear();
  }
  changed();
  greet(fd);
  char buffer[65536];
  while (!stop_.load() && !drop_client_) {
    bool stalled, streaming;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stalled = stalled_;
      streaming = streaming_;
    }
    auto wait = std::chrono::nanoseconds(std::chrono::milliseconds(20));
    const auto now = Clock::now();
    if (streaming && !stalled) {
      for (const auto& due : next_due_) wait = std::min(wait, std::chrono::nanoseconds(due.second - now));
    }
    if (wait.count() < 0) wait = std::chrono::nanoseconds(0);
    const timespec ts{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
    pollfd fds[2] = {{fd, static_cast<short>((stalled ? 0 : POLLIN) | (out_.empty() ? 0 : POLLOUT)), 0},
                     {wake_pipe_[0], POLLIN, 0}};
    ::ppoll(fds, 2, &ts, nullptr);
    if (fds[1].revents & POLLIN) {
      char sink[64];
      while (::read(wake_pipe_[0], sink, sizeof sink) > 0) {
      }
      std::deque<std::function<void(int)>> actions;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        actions.swap(actions_);
      }
      for (auto& action : actions) {
        if (!drop_client_) action(fd);
      }
      if (drop_client_) break;
    }
    if (!stalled && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n == 0) break;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
      if (n > 0) readStream(buffer, static_cast<std::size_t>(n));
    }
    if (streaming && !stalled) streamDue(Clock::now());
    if (!stalled && !flushOut(fd)) break;
  }
  ::close(fd);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    client_connected_ = false;
  }
  changed();
}

void RtdeService::greet(int fd) {
  const GreetingPlan plan = greetingPlan();
  std::string text = plan.value.dump() + "\n\n";
  switch (plan.mode) {
    case Greeting::Missing: return;
    case Greeting::Malformed: text = "{\"protocol\": rtde}\n\n"; break;
    case Greeting::Delayed: std::this_thread::sleep_for(plan.delay); break;
    case Greeting::Split: {
      // Pieces that cut the text inside the terminator: "...}\n" then "\n".
      const std::size_t cut = text.size() / 2;
      for (const std::string& piece : {text.substr(0, cut), text.substr(cut, text.size() - 1 - cut)}) {
        queueOut(piece);
        flushOut(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      text = "\n";
      break;
    }
    default: break;
  }
  queueOut(text + plan.after);
  flushOut(fd);
}

bool RtdeService::flushOut(int fd) {
  while (!out_.empty()) {
    const ssize_t n = ::send(fd, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    return false;
  }
  return true;
}

}  // namespace standin
}  // namespace quor
