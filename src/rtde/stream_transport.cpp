#include <poll.h>
#include <sys/socket.h>

#include "rtde/greeting.h"
#include "rtde/stream_transport_internal.h"

namespace quor {
namespace morv_sdk {

using Clock = std::chrono::steady_clock;

StreamTransport::StreamTransport(const StreamPolicy& policy)
    : policy_(policy),
      parser_([this](const char* data, uint64_t size, uint8_t) {
        handlePackage(data, static_cast<std::size_t>(size));
        return 0;
      }, limits_.max_frame_payload),
      dispatcher_(topics_, policy.unknown_channel_shows_package,
                  [this](int level, int line, const std::string& text) {
                    ::quor::Log(logHandler(), level, policy_.source, line).stream() << text;
                  }),
      work_(asio::make_work_guard(io_)),
      ping_timer_(io_),
      rate_timer_(io_) {
  polling_thread_ = std::thread([this] { pollingLoop(); });
}

StreamTransport::~StreamTransport() {
  {
    std::lock_guard<std::mutex> guard(wake_mutex_);
    running_.store(false);
    logined_.store(false);
  }
  wake_cv_.notify_all();
  io_.stop();
  if (polling_thread_.joinable()) polling_thread_.join();
  std::shared_ptr<Link> link;
  {
    std::lock_guard<std::mutex> guard(state_mutex_);
    link = std::move(link_);
  }
  if (link) {
    std::lock_guard<std::mutex> guard(link->mutex);
    asio::error_code ignored;
    link->socket.close(ignored);
    link->closed = true;
  }
  std::lock_guard<std::mutex> guard(send_mutex_);
  queue_.clear();
  writing_.reset();
}

// --- handlers and limits ------------------------------------------------------

LogHandler StreamTransport::logHandler() const { return handlers_.log(); }

void StreamTransport::setLogHandler(const LogHandler& handler) { handlers_.setLog(handler); }

int StreamTransport::setEventHandler(const EventHandler& handler) {
  handlers_.setEvent(handler);
  return 0;
}

void StreamTransport::setConnectionCallback(const ConnectionCallback& callback) {
  std::lock_guard<std::mutex> guard(handlers_mutex_);
  connection_callback_ = callback;
}

void StreamTransport::setLimits(const Limits& limits) {
  std::lock_guard<std::mutex> guard(limits_mutex_);
  limits_ = limits;
}

StreamTransport::Limits StreamTransport::limits() const {
  std::lock_guard<std::mutex> guard(limits_mutex_);
  return limits_;
}

void StreamTransport::fireEvent() {
  const EventHandler handler = handlers_.event();
  if (!handler) return;
  try {
    handler(1);
  } catch (...) {
    // A handler's failure must not reach the thread that closed the link.
  }
}

void StreamTransport::wakePolling() { asio::post(io_, [] {}); }

// --- connection ----------------------------------------------------------------

std::shared_ptr<StreamTransport::Link> StreamTransport::currentLink() const {
  std::lock_guard<std::mutex> guard(state_mutex_);
  return link_;
}

int StreamTransport::protocolVersion() const { return peer_maps_.version(); }

std::map<std::string, int> StreamTransport::inputMap() const { return peer_maps_.items(true); }

std::map<std::string, int> StreamTransport::outputMap() const { return peer_maps_.items(false); }

int StreamTransport::connectWith(const Opener& open) {
  if (hasConnected()) {
    RTDE_LOG(LogWarning) << policy_.connected_already;
    return 1;
  }
  const Limits lim = limits();
  std::string failure_text;
  std::vector<std::pair<int, std::string>> notes;
  const auto writeNotes = [&] {
    for (const auto& note : notes) RTDE_LOG(note.first) << note.second;
  };
  bool already = false;
  try {
    // Log records wait until the lock is released (a handler may call back).
    std::lock_guard<std::mutex> serial(connect_mutex_);
    if (connected_.load()) {
      already = true;
    } else {
      uint64_t generation;
      {
        std::lock_guard<std::mutex> guard(state_mutex_);
        generation = next_generation_++;
      }
      auto link = std::make_shared<Link>(io_, generation);
      Attempt attempt{link->socket, lim.connect_timeout, last_attempt_failed_, {}};
      last_attempt_failed_ = true;  // until the greeting is in
      asio::error_code connect_error;
      try {
        connect_error = open(attempt);
      } catch (...) {
        notes = std::move(attempt.notes);
        throw;
      }
      notes = std::move(attempt.notes);
      if (connect_error) {
        failure_text = policy_.connect_failed + connect_error.message();
      } else {
        const asio::error_code greeting_error = readGreeting(*link, lim.greeting_timeout);
        if (greeting_error) failure_text = policy_.recv_greeting_failed + greeting_error.message();
      }
      if (failure_text.empty()) {
        // A malformed greeting throws the JSON library's error to the caller.
        RtdeConnectInfo info = parseGreeting(link->greeting);
        link->greeting.clear();
        last_attempt_failed_ = false;
        peer_maps_.set(std::move(info));
        std::lock_guard<std::mutex> guard(state_mutex_);
        link_ = link;
        current_generation_.store(generation);
        connected_.store(true);
      }
    }
  } catch (...) {
    writeNotes();
    throw;
  }
  writeNotes();
  if (already) {
    RTDE_LOG(LogWarning) << policy_.connected_already;  // another thread connected meanwhile
    return 1;
  }
  if (failure_text.empty()) return 0;
  RTDE_LOG(LogError) << failure_text;
  return -1;
}

// Connects a socket in non-blocking mode with a deadline, then restores
// blocking mode.
asio::error_code StreamTransport::connectWithin(Socket& socket, const void* address, std::size_t size,
                                                std::chrono::milliseconds timeout) {
  asio::error_code ec;
  socket.non_blocking(true, ec);
  if (ec) return ec;
  const int fd = socket.native_handle();
  if (::connect(fd, static_cast<const sockaddr*>(address), static_cast<socklen_t>(size)) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return asio::error_code(errno, asio::system_category());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return asio::error::timed_out;
      pollfd p{fd, POLLOUT, 0};
      const int n = ::poll(&p, 1, static_cast<int>(left));
      if (n > 0) break;
      if (n < 0 && errno != EINTR) return asio::error_code(errno, asio::system_category());
    }
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
    if (error != 0) return asio::error_code(error, asio::system_category());
  }
  socket.non_blocking(false, ec);
  return ec;
}

asio::error_code StreamTransport::readGreeting(Link& link, std::chrono::milliseconds timeout) {
  // One overall deadline and a size cap; the socket's blocking mode is left
  // alone (every receive is non-blocking).
  const int fd = link.socket.native_handle();
  GreetingAccumulator greeting;
  const auto deadline = Clock::now() + timeout;
  char buffer[4096];
  while (greeting.state() == GreetingAccumulator::State::Incomplete) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return asio::error::timed_out;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return asio::error_code(errno, asio::system_category());
    if (ready <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      greeting.feed(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return asio::error::eof;
    } else if (!wouldBlock(errno)) {
      return asio::error_code(errno, asio::system_category());
    }
  }
  if (greeting.state() == GreetingAccumulator::State::TooLong) return asio::error::message_size;
  link.greeting = greeting.text();
  link.leftover = greeting.leftover();
  return {};
}

bool StreamTransport::probe(const std::shared_ptr<Link>& link) {
  bool alive = false;
  {
    std::lock_guard<std::mutex> guard(link->mutex);
    if (!link->closed) {
      char byte;
      const ssize_t n = ::recv(link->socket.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      alive = n > 0 || (n < 0 && wouldBlock(errno));
    }
  }
  if (!alive) dropLink(link->generation, Drop::FoundClosed);
  return alive;
}

bool StreamTransport::hasConnected() {
  if (!connected_.load()) return false;
  const auto link = currentLink();
  if (!link) return false;
  return probe(link);
}

int StreamTransport::dropLink(uint64_t generation, Drop kind) {
  std::shared_ptr<Link> link;
  {
    std::lock_guard<std::mutex> guard(state_mutex_);
    if (!link_ || link_->generation != generation) return 0;
    link = std::move(link_);
    current_generation_.store(0);
    connected_.store(false);
    pause_requests_.fetch_add(1);
    logined_.store(false);
    if (kind == Drop::Disconnect) {
      peer_maps_.clear();
      topics_.reset();
    }
  }
  asio::error_code error;
  {
    std::lock_guard<std::mutex> guard(link->mutex);
    link->socket.close(error);
    link->closed = true;
  }
  wakePolling();
  {
    // Frames still waiting for this link will never go: fail them now.
    std::lock_guard<std::mutex> guard(send_mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
      if ((*it)->generation == generation) {
        (*it)->state = SendEntry::State::Failed;
        it = queue_.erase(it);
      } else {
        ++it;
      }
    }
  }
  send_cv_.notify_all();
  if (kind == Drop::Disconnect && error) {
    RTDE_LOG(LogError) << policy_.disconnect_failed << error.message();
    return -1;
  }
  if (kind == Drop::Disconnect) RTDE_LOG(LogInfo) << policy_.disconnected;
  wake_cv_.notify_all();
  fireEvent();
  return 0;
}

int StreamTransport::disconnect() {
  if (!connected_.load()) return 0;
  const auto link = currentLink();
  if (!link) return 0;
  return dropLink(link->generation, Drop::Disconnect);
}

int StreamTransport::login() {
  if (!hasConnected()) return -1;
  const auto start = Clock::now();
  const auto wait = limits().login_wait;
  std::unique_lock<std::mutex> lock(wake_mutex_);
  logined_.store(true);
  polling_started_.store(false);
  wake_cv_.notify_all();
  const bool started = wake_cv_.wait_until(lock, start + wait, [this] { return polling_started_.load(); });
  lock.unlock();
  if (started) {
    RTDE_LOG(LogInfo) << policy_.login_succeeded;
    return 0;
  }
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  RTDE_LOG(LogError) << policy_.login_timeout << us << "us";
  return -1;
}

int StreamTransport::logout() {
  pause_requests_.fetch_add(1);
  logined_.store(false);
  wakePolling();
  return 0;
}

// --- polling thread ----------------------------------------------------------

void StreamTransport::pollingLoop() {
  while (running_.load()) {
    // A logout ends the period even when a login follows before this thread
    // has noticed: that login then finds the thread back at its wait.
    uint64_t period;
    {
      std::unique_lock<std::mutex> lock(wake_mutex_);
      // Waits also while logged in without a link: nothing to poll, no spin.
      wake_cv_.wait(lock, [this] { return !running_.load() || (logined_.load() && connected_.load()); });
      polling_started_.store(true);
      period = pause_requests_.load();
    }
    wake_cv_.notify_all();
    if (!running_.load()) break;
    const auto link = currentLink();
    if (!link || !logined_.load()) continue;
    RTDE_LOG(LogInfo) << "Start RTDE polling...";
    try {
      startPolling(link);
      while (logined_.load() && running_.load() && pause_requests_.load() == period) {
        if (io_.run_one() == 0) break;  // stopped by the destructor
      }
    } catch (const std::exception& e) {
      RTDE_LOG(LogError) << "RTDE polling failed: " << e.what();
    } catch (...) {
      RTDE_LOG(LogError) << "RTDE polling failed: unknown exception";
    }
    RTDE_LOG(LogInfo) << "Pause RTDE polling...";
  }
}

void StreamTransport::startPolling(const std::shared_ptr<Link>& link) {
  if (policy_.keep_alive_and_rate && !timers_armed_) {
    timers_armed_ = true;
    armPingTimer();
    armRateTimer();
  }
  if (parser_generation_ != link->generation) {
    // A new connection: a fresh frame parser, then what came with the greeting.
    parser_.reset();
    parser_generation_ = link->generation;
    retry_count_ = 0;
    std::string leftover;
    {
      std::lock_guard<std::mutex> guard(link->mutex);
      leftover.swap(link->leftover);
    }
    if (!leftover.empty() && !feed(link, leftover.data(), leftover.size())) return;
  }
  armRead(link);
  // Frames queued before polling began.
  drainQueue();
}

void StreamTransport::armRead(const std::shared_ptr<Link>& link) {
  if (read_generation_ == link->generation) return;  // one read at a time
  std::unique_lock<std::mutex> guard(link->mutex);
  if (link->closed) {
    guard.unlock();
    RTDE_LOG(LogError) << "doRead FAILED: RTDE client has not connected";
    return;
  }
  if (policy_.no_delay) {
    asio::error_code ignored;
    link->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
  }
  read_generation_ = link->generation;
  link->socket.async_read_some(asio::buffer(link->buffer), [this, link](const asio::error_code& error, std::size_t size) {
    onRead(link, error, size);
  });
}

void StreamTransport::onRead(const std::shared_ptr<Link>& link, const asio::error_code& error, std::size_t size) {
  if (read_generation_ == link->generation) read_generation_ = 0;
  if (current_generation_.load() != link->generation) return;  // an older connection's read
  ping_count_ = 0;
  if (error == asio::error::eof) {
    // The peer closed: nothing more will come on this link.
    if (size > 0) feed(link, link->buffer.data(), size);
    RTDE_LOG(LogError) << "RTDE client recv package failed: " << error.message();
    dropLink(link->generation, Drop::Disconnect);
    return;
  }
  if (error) {
    RTDE_LOG(LogError) << "RTDE client recv package failed: " << error.message();
    if (error == asio::error::operation_aborted) return;
    RTDE_LOG(LogError) << "Data: " << std::string(link->buffer.data(), size);
    if (++retry_count_ <= 3) {
      retryRead(link);
      return;
    }
    RTDE_LOG(LogError) << "RTDE client recv retry fail\n";
    dropLink(link->generation, Drop::Disconnect);
    return;
  }
  if (!feed(link, link->buffer.data(), size)) return;
  retry_count_ = 0;
  if (current_generation_.load() == link->generation) armRead(link);
}

void StreamTransport::retryRead(const std::shared_ptr<Link>& link) {
  // The reactor waits for a new readiness edge, which a socket in error may
  // never give again: the retry reads once without waiting, as its own handler.
  asio::post(io_, [this, link] {
    if (current_generation_.load() != link->generation) return;
    ssize_t n;
    int error;
    {
      std::lock_guard<std::mutex> guard(link->mutex);
      if (link->closed) return;
      n = ::recv(link->socket.native_handle(), link->buffer.data(), link->buffer.size(), MSG_DONTWAIT);
      error = errno;
    }
    if (n > 0) {
      onRead(link, {}, static_cast<std::size_t>(n));
    } else if (n == 0) {
      onRead(link, asio::error::eof, 0);
    } else if (wouldBlock(error)) {
      armRead(link);
    } else {
      onRead(link, asio::error_code(error, asio::system_category()), 0);
    }
  });
}

bool StreamTransport::feed(const std::shared_ptr<Link>& link, const char* data, std::size_t size) {
  if (parser_.parse(data, size) == SofFrameParser::kTooLong) {
    RTDE_LOG(LogError) << "RTDE client recv package failed: frame longer than " << parser_.maxPayload() << " bytes";
    parser_.reset();
    dropLink(link->generation, Drop::Disconnect);
    return false;
  }
  return current_generation_.load() == link->generation;
}

void StreamTransport::handlePackage(const char* data, std::size_t size) {
  // A subscriber may have disconnected while earlier frames of the same read
  // were handled: the rest belongs to a closed link.
  if (current_generation_.load() != parser_generation_) return;
  dispatcher_.dispatch(data, size);
}

void StreamTransport::armPingTimer() {
  ping_timer_.expires_after(limits().ping_period);
  ping_timer_.async_wait([this](const asio::error_code& error) {
    if (!error) onPingTick();
  });
}

void StreamTransport::armRateTimer() {
  rate_timer_.expires_after(limits().rate_period);
  rate_timer_.async_wait([this](const asio::error_code& error) {
    if (!error) onRateTick();
  });
}

void StreamTransport::onPingTick() {
  if (ping_count_++ > 1) {
    const uint64_t generation = current_generation_.load();
    bool queued = false;
    {
      std::lock_guard<std::mutex> guard(send_mutex_);
      for (const auto& entry : queue_) queued = queued || entry->keep_alive;
    }
    // No keep-alive without a link, and never two waiting at once.
    if (generation != 0 && !queued) {
      auto entry = std::make_shared<SendEntry>();
      entry->generation = generation;
      entry->keep_alive = true;
      entry->frame.assign(kKeepAlive, kKeepAlive + sizeof kKeepAlive);
      enqueue(entry);
    }
  }
  armPingTimer();
}

void StreamTransport::onRateTick() {
  const double seconds = std::chrono::duration<double>(limits().rate_period).count();
  for (const auto& w : topics_.checkRates(seconds)) {
    RTDE_LOG(LogWarning) << "The chanel " << w.channel << " of RTDE received " << w.count << " packages "
                         << "less than " << w.frequency * seconds << " in " << seconds << " seconds";
  }
  armRateTimer();
}

}  // namespace morv_sdk
}  // namespace quor
