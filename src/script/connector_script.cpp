#include "script/connector_script.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "script/script_link.h"
#include "script/script_writer.h"

#define SCRIPT_LOG(level) ::quor::Log(logHandler(), (level), policy_.texts.file, __LINE__).stream()

namespace quor {
namespace script {

namespace {

std::string withPath(const char* text, const std::string& path) {
  std::string out = text;
  auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, path);
  return out;
}

// Reads a whole file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& out, std::error_code& ec) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ec = std::error_code(errno, std::system_category());
    return false;
  }
  char block[65536];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n > 0) {
      out.append(block, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ec = std::error_code(errno, std::system_category());
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

}  // namespace

ScriptLinkCore::ScriptLinkCore(const ScriptLinkPolicy& policy, const ScriptTransportOptions& options)
    : policy_(policy), options_(options), work_(asio::make_work_guard(io_)), hooks_(std::make_shared<ScriptHooks>()) {}

void ScriptLinkCore::run() {
  receiveThread_.store(std::this_thread::get_id());
  for (;;) {
    try {
      io_.run();
      return;
    } catch (...) {
      // Handlers catch what they call; keep serving whatever slipped through.
    }
  }
}

void ScriptLinkCore::shutdown() {
  stopping_ = true;
  logined_ = false;
  takeDown(currentLink());
  // Nothing of the user's runs after this, also not when the receive thread
  // outlives its owner (destroyed from a callback): no record, no callback.
  updateHooks([](ScriptHooks& h) { h = ScriptHooks(); });
  // Without work left (the read ended by the shutdown), the thread's run() returns.
  work_.reset();
}

std::shared_ptr<const ScriptHooks> ScriptLinkCore::hooks() const {
  std::lock_guard<std::mutex> lock(hooksMutex_);
  return hooks_;
}

std::shared_ptr<ScriptLink> ScriptLinkCore::currentLink() const {
  std::lock_guard<std::mutex> lock(linkMutex_);
  return link_;
}

bool ScriptLinkCore::takeDown(const std::shared_ptr<ScriptLink>& link) {
  if (!link || link->down.exchange(true)) return false;
  {
    std::lock_guard<std::mutex> lock(linkMutex_);
    if (link_ == link) {
      link_.reset();
      connected_ = false;
      logined_ = false;
    }
  }
  ::shutdown(link->fd, SHUT_RDWR);
  return true;
}

void ScriptLinkCore::reportClosed() {
  auto snapshot = hooks();
  if (!snapshot->eventHandler) return;
  try {
    snapshot->eventHandler(1);
  } catch (const std::exception& e) {
    SCRIPT_LOG(LogWarning) << "Event handler failed: " << e.what();
  } catch (...) {
    SCRIPT_LOG(LogWarning) << "Event handler failed";
  }
}

int ScriptLinkCore::connect(const std::string& ip, int port) {
  if (hasConnected()) {
    SCRIPT_LOG(LogWarning) << "SCRIPT client already connected";
    return 1;
  }
  bool already = false;
  std::error_code failure;
  {
    std::lock_guard<std::mutex> lock(connectMutex_);
    if (connected_) {
      already = true;
    } else {
      auto link = std::make_shared<ScriptLink>(io_, options_.maxUnterminated);
      failure = policy_.open(link->socket, ip, port, Clock::now() + options_.connectDeadline);
      if (!failure) {
        if (policy_.afterConnect) policy_.afterConnect(link->socket);
        link->fd = link->socket.native_handle();
        std::lock_guard<std::mutex> linkLock(linkMutex_);
        link_ = std::move(link);
        connected_ = true;
      }
    }
  }
  if (already) {
    SCRIPT_LOG(LogWarning) << "SCRIPT client already connected";
    return 1;
  }
  if (failure) {
    SCRIPT_LOG(LogError) << withPath(policy_.texts.connectFailed, ip) << failure.message();
    return -1;
  }
  if (policy_.texts.connected) SCRIPT_LOG(LogInfo) << policy_.texts.connected;
  return 0;
}

bool ScriptLinkCore::hasConnected() {
  if (!connected_) return false;
  auto link = currentLink();
  if (!link) return false;
  if (peekLinkUp(link->fd)) return true;
  if (takeDown(link)) reportClosed();
  return false;
}

int ScriptLinkCore::login() {
  if (!hasConnected()) return -1;
  logined_ = true;
  const auto started = Clock::now();
  int result = -1;
  if (onReceiveThread()) {
    result = startReading();
  } else {
    std::uint64_t asked;
    {
      std::lock_guard<std::mutex> lock(loginMutex_);
      asked = ++loginAsked_;
    }
    asio::post(io_, [this, asked] {
      int answer = startReading();
      std::lock_guard<std::mutex> lock(loginMutex_);
      if (asked > loginAnsweredSeq_) {
        loginAnsweredSeq_ = asked;
        loginResult_ = answer;
      }
      loginAnswered_.notify_all();
    });
    std::unique_lock<std::mutex> lock(loginMutex_);
    bool answered = loginAnswered_.wait_until(lock, started + options_.loginWait,
                                              [&] { return loginAnsweredSeq_ >= asked; });
    if (!answered) {
      lock.unlock();
      auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
      SCRIPT_LOG(LogError) << policy_.texts.loginTimeout << us << "us";
      return -1;
    }
    result = loginResult_;
  }
  if (result == 0) SCRIPT_LOG(LogInfo) << policy_.texts.loginDone;
  return result;
}

int ScriptLinkCore::startReading() {
  if (stopping_) return -1;
  auto link = currentLink();
  if (!link || link->down) {
    SCRIPT_LOG(LogError) << "doRead FAILED: SCRIPT client has not connected, socket will be closed";
    return -1;
  }
  if (!logined_) return -1;
  // A read left pending by a logout goes on serving: never two on one buffer.
  if (!link->reading) {
    link->reading = true;
    SCRIPT_LOG(LogInfo) << "Start morv_script recv polling...";
    armRead(link);
  }
  return 0;
}

void ScriptLinkCore::armRead(const std::shared_ptr<ScriptLink>& link) {
  link->socket.async_read_some(asio::buffer(link->buffer),
                               [this, link](const std::error_code& ec, std::size_t size) { onRead(link, ec, size); });
}

void ScriptLinkCore::stopReading(ScriptLink& link) {
  link.reading = false;
  if (!stopping_) SCRIPT_LOG(LogInfo) << "Pause morv_script recv polling...";
}

void ScriptLinkCore::onRead(const std::shared_ptr<ScriptLink>& link, const std::error_code& ec, std::size_t size) {
  if (link->down) {
    stopReading(*link);
    return;
  }
  if (ec || size == 0) {
    // End of stream included: the link is gone, and reading again would spin.
    if (takeDown(link)) {
      SCRIPT_LOG(LogError) << policy_.texts.recvFailed << (ec ? ec : asio::error::eof).message();
      reportClosed();
    }
    stopReading(*link);
    return;
  }
  bool fits = link->cutter.feed(link->buffer.data(), size, link->messages);
  for (const auto& message : link->messages) {
    if (link->down || stopping_) break;
    auto snapshot = hooks();
    std::string warning = handleScriptMessage(message, snapshot->callbacks);
    if (!warning.empty()) SCRIPT_LOG(LogWarning) << warning;
  }
  link->messages.clear();
  if (!fits) {
    if (takeDown(link)) {
      SCRIPT_LOG(LogError) << policy_.texts.overflow << options_.maxUnterminated << " bytes";
      reportClosed();
    }
    stopReading(*link);
    return;
  }
  if (logined_ && !link->down && !stopping_) {
    armRead(link);
  } else {
    stopReading(*link);
  }
}

int ScriptLinkCore::logout() {
  logined_ = false;
  SCRIPT_LOG(LogInfo) << policy_.texts.logout;
  return 0;
}

int ScriptLinkCore::disconnect() {
  auto link = currentLink();
  if (!link || !takeDown(link)) return 0;
  SCRIPT_LOG(LogInfo) << policy_.texts.disconnected;
  reportClosed();
  return 0;
}

bool ScriptLinkCore::ready(const SendTexts& texts) {
  if (!connected_) {
    SCRIPT_LOG(LogError) << texts.notConnected;
    return false;
  }
  if (!logined_) {
    SCRIPT_LOG(LogError) << texts.notLogined;
    return false;
  }
  return true;
}

bool ScriptLinkCore::refuseEmbeddedTerminator(const std::string& script) {
  auto at = script.find(kTerminator, 0, kTerminatorSize);
  if (at == std::string::npos || at + kTerminatorSize == script.size()) return false;
  SCRIPT_LOG(LogError) << "Script send fail! The script contains '\\r\\n\\r\\n' at index [" << at << "]"
                       << std::endl;
  return true;
}

int ScriptLinkCore::write(const SendTexts& texts, const std::string& message, bool eventOnFailure) {
  auto link = currentLink();
  std::error_code ec;
  if (!link) {
    ec = asio::error::not_connected;
  } else {
    // Waiting for another writer counts against this write's deadline.
    const auto deadline = Clock::now() + options_.writeDeadline;
    std::unique_lock<std::mutex> lock(writeMutex_);
    if (!writeFree_.wait_until(lock, deadline, [this] { return !writing_; })) {
      ec = asio::error::timed_out;
    } else {
      writing_ = true;
      lock.unlock();
      ec = writeWithin(link->fd, message.data(), message.size(), deadline);
      lock.lock();
      writing_ = false;
      writeFree_.notify_one();
    }
  }
  if (!ec) return 0;
  SCRIPT_LOG(LogError) << texts.writeFailed << ec.message();
  // Part of a message may be out: the stream cannot be trusted any more.
  bool took = takeDown(link);
  if (eventOnFailure && took) reportClosed();
  return -1;
}

int ScriptLinkCore::sendString(const std::string& script) {
  if (!ready(policy_.texts.sendString) || refuseEmbeddedTerminator(script)) return -1;
  std::string message;
  message.reserve(script.size() + kTerminatorSize);
  message.append(script).append(kTerminator, kTerminatorSize);
  return write(policy_.texts.sendString, message, false);
}

int ScriptLinkCore::sendFile(const std::string& path) {
  if (!ready(policy_.texts.sendFile)) return -1;
  std::string message;
  std::error_code ec;
  if (!readFile(path, message, ec)) {
    SCRIPT_LOG(LogError) << policy_.texts.cannotOpen << path << ": " << ec.message();
    return -1;
  }
  if (refuseEmbeddedTerminator(message)) return -1;
  message.append(kTerminator, kTerminatorSize);
  return write(policy_.texts.sendFile, message, true);
}

int ScriptLinkCore::send(const std::string& name, const morv_sdk::ScriptBodyCallback& body) {
  if (!ready(policy_.texts.send)) return -1;
  morv_sdk::detail::ScriptWriter writer;
  static const char head[] = "def ";
  writer.append(head, sizeof head - 1);
  writer.append(name.data(), name.size());
  writer.append("() \n", 4);
  body(writer);
  writer.end();
  std::string message = writer.take();
  message.append(kTerminator, kTerminatorSize);
  return write(policy_.texts.send, message, false);
}

// ---- the owner ----

ConnectorScript::ConnectorScript(const ScriptLinkPolicy& policy, const ScriptTransportOptions& options)
    : core_(std::make_shared<ScriptLinkCore>(policy, options)) {
  thread_ = std::thread([core = core_] { core->run(); });
}

ConnectorScript::~ConnectorScript() {
  core_->shutdown();
  if (!thread_.joinable()) return;
  // Destroyed from one of its own callbacks: the thread ends by itself once
  // the callback returns, keeping the shared state alive until then.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

// Each call holds the shared state for its whole run: a callback that the
// call itself sets off (its reply's event, its own log record) may destroy
// this object meanwhile, and the call must still end on live state.
void ConnectorScript::setLogHandler(LogHandler handler) {
  if (!handler) return;
  core_->updateHooks([&](ScriptHooks& h) { h.logHandler = std::move(handler); });
}

int ConnectorScript::connect(const std::string& ip, int port) { return pinned()->connect(ip, port); }
bool ConnectorScript::hasConnected() { return pinned()->hasConnected(); }
int ConnectorScript::login(const std::string&, const std::string&) { return pinned()->login(); }
bool ConnectorScript::hasLogined() const { return core_->hasLogined(); }
int ConnectorScript::logout() { return pinned()->logout(); }
int ConnectorScript::disconnect() { return pinned()->disconnect(); }
int ConnectorScript::sendFile(const std::string& path) { return pinned()->sendFile(path); }
int ConnectorScript::sendString(const std::string& script) { return pinned()->sendString(script); }
int ConnectorScript::send(const std::string& name, morv_sdk::ScriptBodyCallback body) {
  return pinned()->send(name, body);
}

int ConnectorScript::subscribeVariableUpdate(morv_sdk::VariableUpdateCallback callback) {
  core_->updateHooks([&](ScriptHooks& h) { h.callbacks.variableUpdate = std::move(callback); });
  return 0;
}

int ConnectorScript::subscribeScriptError2(morv_sdk::ScriptErrorCallback2 callback) {
  core_->updateHooks([&](ScriptHooks& h) { h.callbacks.scriptError2 = std::move(callback); });
  return 0;
}

int ConnectorScript::subscribeScriptError(morv_sdk::ScriptErrorCallback callback) {
  core_->updateHooks([&](ScriptHooks& h) { h.callbacks.scriptError = std::move(callback); });
  return 0;
}

int ConnectorScript::setEventHandler(morv_sdk::EventHandler handler) {
  core_->updateHooks([&](ScriptHooks& h) { h.eventHandler = std::move(handler); });
  return 0;
}

}  // namespace script
}  // namespace quor
