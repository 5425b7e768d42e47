// The RTDE stand-in over a byte stream (TCP or Unix-domain): one client at a
// time, served on the service thread.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "rtde_service.h"

namespace morv_standin {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Serves one stream client at a time on the service thread. run() waits on the listening socket
// and the wake signal, accepts a connection and hands it to serveClient(). serveClient() resets
// the per-client state, sends the greeting, and then loops: it runs posted actions, reads frames,
// streams due packages and flushes queued output. The loop ends when the peer closes, a socket
// error occurs, the frame stream breaks or an action drops the client. Output collects in out_ and
// is written without blocking, so bytes the peer cannot take yet wait for POLLOUT on a later turn.
void RtdeService::startThread(void (RtdeService::*body)()) {
  stop_.store(false);
  thread_ = std::thread([this, body] { (this->*body)(); });
}

// A second start while the thread runs does nothing; bindLoopback writes the bound port into
// port_, which port() reports.
void RtdeService::start(uint16_t port) {
  if (thread_.joinable()) return;
  transport_ = Transport::Tcp;
  listen_fd_ = bindLoopback(SOCK_STREAM, port, port_);
  startThread(&RtdeService::run);
}

void RtdeService::startUnix(const std::string& path) {
  if (thread_.joinable()) return;
  transport_ = Transport::Uds;
  listen_fd_ = listenUnix(path);
  unix_path_ = path;
  startThread(&RtdeService::run);
}

// Over UDP this only forgets the client, which stops streaming. Over a stream it writes what is
// queued, half-closes for writing so the peer sees FIN, and drop_client_ makes serveClient leave
// its loop and close the socket.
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
    // A zero linger time makes the close() in serveClient send RST and discard unsent data; out_
    // is not flushed first.
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    drop_client_ = true;
  });
}

// Copies the knobs under the mutex so one greeting uses consistent values even if setters run
// meanwhile; NoProtocol differs only by the missing "protocol" key.
RtdeService::GreetingPlan RtdeService::greetingPlan() const {
  std::lock_guard<std::mutex> guard(mutex_);
  GreetingPlan plan{greeting_mode_, greeting_delay_, after_greeting_,
                    {{"protocol", "rtde"}, {"version", version_}, {"input", input_items_}, {"output", output_items_}}};
  if (plan.mode == Greeting::NoProtocol) plan.value.erase("protocol");
  return plan;
}

// --- service thread --------------------------------------------------------------

void RtdeService::wait(pollfd* fds, std::size_t count, bool streaming) {
  // The deadline is the earliest due time over all channels; with no channels or no streaming, no
  // deadline is passed, so only a ready socket or a signal ends the wait.
  std::optional<IoClock::time_point> deadline;
  if (streaming) {
    for (const auto& due : next_due_) deadline = deadline ? std::min(*deadline, due.second) : due.second;
  }
  pollUntil(fds, count, deadline);
}

void RtdeService::run() {
  while (!stop_.load()) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
    wait(fds, 2, false);
    wake_.clear();
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // Actions posted while no client is connected are dropped here, so a closeClient() issued
      // between clients never reaches the next one.
      actions_.clear();  // no client to act on
    }
    if (fds[0].revents & POLLIN) {
      const int fd = acceptConnection(listen_fd_);
      if (fd >= 0) serveClient(fd);
    }
  }
}

void RtdeService::serveClient(int fd) {
  // A fresh reader, output buffer and due times give each client its own frame parsing and
  // sequence ticks; topics_ is cleared so registrations of the previous client vanish.
  reader_ = FrameReader();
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
    // While stalled the client socket asks for no events, so its bytes wait in the kernel; POLLOUT
    // is requested only with output pending, which keeps poll from spinning.
    pollfd fds[2] = {{fd, static_cast<short>((stalled ? 0 : POLLIN) | (out_.empty() || stalled ? 0 : POLLOUT)), 0},
                     {wake_.fd(), POLLIN, 0}};
    wait(fds, 2, streaming && !stalled);
    if (fds[1].revents & POLLIN) {
      wake_.clear();
      std::deque<std::function<void(int)>> actions;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        actions.swap(actions_);
      }
      for (auto& action : actions) {
        // Once an action drops the client, the remaining actions of this batch are skipped and
        // lost.
        if (!drop_client_) action(fd);
      }
      if (drop_client_) break;
    }
    // POLLHUP and POLLERR also lead to recv, which then returns 0 or an error and ends the loop.
    if (!stalled && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n == 0) break;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
      if (n > 0) readStream(buffer, static_cast<std::size_t>(n));
      // A broken reader cannot find frame boundaries again, so the client is dropped.
      if (reader_.broken()) break;  // the stream is lost
    }
    if (streaming && !stalled) streamDue(Clock::now());
    // flushOut fails only on a real send error, meaning the peer is gone.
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
  // The stream greeting is the JSON text followed by a blank line, "\n\n".
  std::string text = plan.value.dump() + "\n\n";
  switch (plan.mode) {
    case Greeting::Missing: return;
    case Greeting::Malformed: text = "{\"protocol\": rtde}\n\n"; break;
    // The sleep blocks the whole service thread, so posted actions also wait for it.
    case Greeting::Delayed: std::this_thread::sleep_for(plan.delay); break;
    case Greeting::Split: {
      // Pieces that cut the text inside the terminator: "...}\n" then "\n".
      const std::size_t cut = text.size() / 2;
      // With a 101-byte text, cut is 50: bytes 0 to 49, then bytes 50 to 99, which end in "}\n";
      // the last "\n" goes with plan.after, each piece flushed and followed by a 20 ms pause.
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
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; a partial write removes only the sent
    // prefix and the loop goes on with the rest.
    const ssize_t n = ::send(fd, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    // A full send buffer is not an error: the rest stays in out_ for the next POLLOUT; a zero-byte
    // send or any other error returns false.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    return false;
  }
  return true;
}

}  // namespace morv_standin
