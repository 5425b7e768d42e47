#include <poll.h>

#include <cerrno>

#include "rtde/connector_rtde_udp_internal.h"
#include "rtde/greeting.h"

namespace quor {
namespace morv_sdk {

using Clock = std::chrono::steady_clock;
using asio::ip::udp;

namespace {
// The answer is one compact JSON token: leading white space skipped, cut at
// the next white space.
std::string firstToken(const char* data, std::size_t size) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  std::size_t begin = 0;
  while (begin < size && blank(data[begin])) ++begin;
  std::size_t end = begin;
  while (end < size && !blank(data[end])) ++end;
  return std::string(data + begin, end - begin);
}

// Waits for one datagram from `server`'s address within the deadline; others
// are dropped. Returns its size in `area`.
std::size_t receiveGreeting(udp::socket& socket, const udp::endpoint& server, std::vector<char>& area,
                            std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  socket.non_blocking(true);
  for (;;) {
    udp::endpoint sender;
    asio::error_code error;
    const std::size_t n = socket.receive_from(asio::buffer(area), sender, 0, error);
    if (!error) {
      if (sender.address() != server.address()) continue;
      if (n > kMaxUdpGreeting) throw asio::system_error(asio::error::message_size, "receive_from");
      return n;
    }
    if (error != asio::error::would_block && error != asio::error::try_again && error != asio::error::interrupted) {
      throw asio::system_error(error, "receive_from");
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) throw asio::system_error(asio::error::timed_out, "receive_from");
    pollfd p{socket.native_handle(), POLLIN, 0};
    (void)::poll(&p, 1, static_cast<int>(left));
  }
}
}  // namespace

ConnectorRtdeUdp::ConnectorRtdeUdp()
    : parser_([this](const char* data, uint64_t size, uint8_t) {
        handlePackage(data, static_cast<std::size_t>(size));
        return 0;
      }, limits_.max_frame_payload),
      dispatcher_(topics_, false,
                  [this](int level, int line, const std::string& text) {
                    ::quor::Log(logHandler(), level, "connector_rtde_udp", line).stream() << text;
                  },
                  "RTDE UDP "),
      work_(asio::make_work_guard(io_)),
      retry_timer_(io_) {
  polling_thread_ = std::thread([this] { pollingLoop(); });
}

ConnectorRtdeUdp::~ConnectorRtdeUdp() {
  {
    std::lock_guard<std::mutex> guard(wake_mutex_);
    running_.store(false);
    logined_.store(false);
  }
  wake_cv_.notify_all();
  io_.stop();
  if (polling_thread_.joinable()) polling_thread_.join();
  install(nullptr);
}

// --- handlers, limits, state ---------------------------------------------------

LogHandler ConnectorRtdeUdp::logHandler() const { return handlers_.log(); }

void ConnectorRtdeUdp::setLogHandler(const LogHandler& handler) { handlers_.setLog(handler); }

int ConnectorRtdeUdp::setEventHandler(const EventHandler& handler) {
  handlers_.setEvent(handler);
  return 0;
}

void ConnectorRtdeUdp::setLimits(const RtdeLimits& limits) {
  std::lock_guard<std::mutex> guard(limits_mutex_);
  limits_ = limits;
}

RtdeLimits ConnectorRtdeUdp::limits() const {
  std::lock_guard<std::mutex> guard(limits_mutex_);
  return limits_;
}

void ConnectorRtdeUdp::failReceives(int count, const asio::error_code& error) {
  std::lock_guard<std::mutex> guard(fault_mutex_);
  fail_receives_ = count;
  fail_error_ = error;
}

std::shared_ptr<ConnectorRtdeUdp::Link> ConnectorRtdeUdp::currentLink() const {
  std::lock_guard<std::mutex> guard(state_mutex_);
  return link_;
}

int ConnectorRtdeUdp::protocolVersion() const { return peer_maps_.version(); }

std::map<std::string, int> ConnectorRtdeUdp::inputMap() const { return peer_maps_.items(true); }

std::map<std::string, int> ConnectorRtdeUdp::outputMap() const { return peer_maps_.items(false); }

void ConnectorRtdeUdp::wakePolling() { asio::post(io_, [] {}); }

// --- connect and login ----------------------------------------------------------

void ConnectorRtdeUdp::install(const std::shared_ptr<Link>& link) {
  std::shared_ptr<Link> old;
  {
    std::lock_guard<std::mutex> guard(state_mutex_);
    old = std::move(link_);
    link_ = link;
    current_generation_.store(link ? link->generation : 0);
  }
  if (old) {
    // Its pending receive completes as aborted and is ignored.
    std::lock_guard<std::mutex> guard(old->mutex);
    asio::error_code ignored;
    old->socket.close(ignored);
    old->closed = true;
  }
  if (link && logined_.load()) {
    // Logged in: reception moves to the new socket.
    asio::post(io_, [this, link] { armReceive(link); });
  }
  wake_cv_.notify_all();
}

int ConnectorRtdeUdp::connect(const std::string& host, int port) {
  const asio::ip::address address = asio::ip::make_address(host);  // throws for a name
  if (port < 0 || port > 65535) throw asio::system_error(asio::error::invalid_argument, "connect");
  const udp::endpoint server(address, static_cast<unsigned short>(port));
  const auto timeout = limits().greeting_timeout;

  std::lock_guard<std::mutex> serial(connect_mutex_);
  uint64_t generation;
  {
    std::lock_guard<std::mutex> guard(state_mutex_);
    generation = next_generation_++;
  }
  // The new socket is greeted before the polling thread may see it.
  auto link = std::make_shared<Link>(io_, generation);
  link->server = server;
  try {
    link->socket.open(udp::v4());
    link->socket.bind(udp::endpoint(udp::v4(), 0));
    link->socket.send_to(asio::buffer(kUdpGreetingRequest, sizeof kUdpGreetingRequest - 1), server);
    const std::size_t n = receiveGreeting(link->socket, server, link->buffer, timeout);
    RtdeConnectInfo info = parseGreeting(firstToken(link->buffer.data(), n));
    peer_maps_.set(std::move(info));
  } catch (...) {
    // As after a good greeting, the new socket replaces the old one.
    install(link->socket.is_open() ? link : nullptr);
    throw;
  }
  install(link);
  return 0;
}

int ConnectorRtdeUdp::login() {
  if (!currentLink()) return -1;
  const auto start = Clock::now();
  const auto wait = limits().login_wait;
  std::unique_lock<std::mutex> lock(wake_mutex_);
  logined_.store(true);
  polling_started_.store(false);
  wake_cv_.notify_all();
  const bool started = wake_cv_.wait_until(lock, start + wait, [this] { return polling_started_.load(); });
  lock.unlock();
  if (started) {
    UDP_LOG(LogInfo) << "RTDE UDP client login succeed.";
    return 0;
  }
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  UDP_LOG(LogError) << "RTDE UDP client login TIMEOUT: " << us << "us";
  return -1;
}

int ConnectorRtdeUdp::logout() {
  pause_requests_.fetch_add(1);
  logined_.store(false);
  wakePolling();  // pause now, not at the next datagram
  return 0;
}

// --- polling thread ----------------------------------------------------------

void ConnectorRtdeUdp::pollingLoop() {
  while (running_.load()) {
    // A logout ends the period even when a login follows before this thread
    // has noticed: that login then finds the thread back at its wait.
    uint64_t period;
    {
      std::unique_lock<std::mutex> lock(wake_mutex_);
      wake_cv_.wait(lock, [this] { return !running_.load() || (logined_.load() && currentLink()); });
      polling_started_.store(true);
      period = pause_requests_.load();
    }
    wake_cv_.notify_all();
    if (!running_.load()) break;
    const auto link = currentLink();
    if (!link || !logined_.load()) continue;
    try {
      armReceive(link);
      UDP_LOG(LogInfo) << "Start RTDE polling...";
      while (logined_.load() && running_.load() && pause_requests_.load() == period) {
        if (io_.run_one() == 0) break;  // stopped by the destructor
      }
    } catch (const std::exception& e) {
      UDP_LOG(LogError) << "RTDE polling failed: " << e.what();
    } catch (...) {
      UDP_LOG(LogError) << "RTDE polling failed: unknown exception";
    }
    UDP_LOG(LogInfo) << "Pause RTDE polling...";
  }
}

void ConnectorRtdeUdp::armReceive(const std::shared_ptr<Link>& link) {
  if (read_generation_ == link->generation) return;  // one receive at a time
  if (current_generation_.load() != link->generation) return;
  std::lock_guard<std::mutex> guard(link->mutex);
  if (link->closed) return;
  read_generation_ = link->generation;
  link->socket.async_receive_from(asio::buffer(link->buffer), link->sender,
                                  [this, link](const asio::error_code& error, std::size_t size) {
                                    onReceive(link, error, size);
                                  });
}

void ConnectorRtdeUdp::onReceive(const std::shared_ptr<Link>& link, asio::error_code error, std::size_t size) {
  if (read_generation_ == link->generation) read_generation_ = 0;
  if (current_generation_.load() != link->generation) return;  // a replaced socket's receive
  if (!error) {
    std::lock_guard<std::mutex> guard(fault_mutex_);
    if (fail_receives_ > 0) {
      --fail_receives_;
      error = fail_error_;
    }
  }
  if (error) {
    UDP_LOG(LogError) << "RTDE UDP client recv package failed: " << error.message();
    if (error == asio::error::operation_aborted) {
      std::lock_guard<std::mutex> guard(link->mutex);
      if (link->closed) return;
    }
    UDP_LOG(LogError) << "Data: " << std::string(link->buffer.data(), size);
    if (++retry_count_ <= 3) {
      armReceive(link);
      return;
    }
    UDP_LOG(LogError) << "RTDE UDP client recv retry fail\n";
    // Rest instead of spinning on a socket in trouble, then try again.
    retry_timer_.expires_after(limits().retry_pause);
    retry_timer_.async_wait([this, link](const asio::error_code& e) {
      if (e) return;
      retry_count_ = 0;
      armReceive(link);
    });
    return;
  }
  retry_count_ = 0;
  // Only the server's address is heard; anything else is dropped unread.
  if (link->sender.address() == link->server.address() && logined_.load()) {
    if (parser_generation_ != link->generation) {
      parser_.reset();  // a partial frame of the old server does not join the new one
      parser_generation_ = link->generation;
    }
    if (parser_.parse(link->buffer.data(), size) == SofFrameParser::kTooLong) {
      UDP_LOG(LogError) << "RTDE UDP client recv package failed: frame longer than " << parser_.maxPayload()
                        << " bytes";
      parser_.reset();
    }
  }
  armReceive(link);
}

void ConnectorRtdeUdp::handlePackage(const char* data, std::size_t size) {
  // A subscriber may have connected anew while earlier frames of the same
  // datagram were handled: the rest belongs to the old server.
  if (current_generation_.load() != parser_generation_) return;
  dispatcher_.dispatch(data, size);
}

}  // namespace morv_sdk
}  // namespace quor
