/*
 * Implements the script transport over a stream link. ScriptCore, built on LinkCore, connects
 * through the policy's open function and cuts received text into terminated messages for the
 * user's callbacks. It writes scripts with the terminator appended. Sending needs a link and a
 * login, and a write that leaves the stream cut or broken loses the link. Callbacks sit in one
 * shared ScriptCallbacks, read as a snapshot under callbacksMutex_, so a callback runs without
 * that mutex held. ConnectorScript hands each public call to its core through pin() or get().
 */
#include "script/connector_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "script/script_core.h"
#include "script/script_writer.h"

namespace quor {
namespace script {

namespace {

// Example: "Connect to %s FAILED: " with "x.sock" gives "Connect to x.sock FAILED: ". Only the
// first "%s" is replaced, and a text without one comes back unchanged.
std::string withPath(const char* text, const std::string& path) {
  std::string out = text;
  auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, path);
  return out;
}

// Reads a whole regular file; false, with the reason, when it cannot be
// opened or read or is no regular file: a FIFO or a device could hold the
// open or the reads without limit.
bool readFile(const std::string& path, std::string& out, std::string& reason) {
  const auto failed = [&reason](int error) {
    reason = std::error_code(error, std::system_category()).message();
    return false;
  };
  const auto irregular = [&reason](const struct stat& st) {
    if (S_ISREG(st.st_mode)) return false;
    reason = "not a regular file";
    return true;
  };
  // No file is named so: the system would read the name up to the zero byte only.
  if (path.find('\0') != std::string::npos) return failed(EINVAL);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failed(errno);
  if (irregular(st)) return false;
  // Without waiting, should the path have become a FIFO meanwhile; checked again once open.
  link::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return failed(errno);
  if (::fstat(fd.get(), &st) != 0) return failed(errno);
  if (irregular(st)) return false;
  char block[65536];
  // A read interrupted by a signal is retried; any other error ends the read, with the system's
  // message as the reason.
  for (;;) {
    const ssize_t n = ::read(fd.get(), block, sizeof block);
    if (n > 0) {
      out.append(block, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return failed(errno);
    }
  }
}

link::LinkPolicy linkPolicy(const ScriptTexts& texts) {
  link::LinkPolicy p{};
  p.source = texts.file;
  p.startedReading = "Start morv_script recv polling...";
  p.pausedReading = "Pause morv_script recv polling...";
  p.loginSucceeded = texts.loginDone;
  p.loginTimedOut = texts.loginTimeout;
  p.datagram = false;
  p.loginAnsweredWhileReading = true;
  p.readSize = 65536;
  return p;
}


}  // namespace

// cutter_ is sized by maxUnterminated, the longest text it may hold without a terminator.
ScriptCore::ScriptCore(const ScriptLinkPolicy& policy, const ScriptTransportOptions& options)
    : LinkCore(linkPolicy(policy.texts)),
      policy_(policy),
      options_(options),
      callbacks_(std::make_shared<ScriptCallbacks>()),
      cutter_(options.maxUnterminated) {}

std::shared_ptr<const ScriptCallbacks> ScriptCore::callbacks() const {
  std::lock_guard<std::mutex> lock(callbacksMutex_);
  return callbacks_;
}

void ScriptCore::onStop() {
  // Every callback is replaced by an empty one, so snapshots taken later hold no user callback.
  updateCallbacks([](ScriptCallbacks& c) { c = ScriptCallbacks(); });
}

int ScriptCore::connect(const std::string& ip, int port) {
  // This check runs before the lock. The check under connectMutex_ catches a connect that finished
  // in between, and both cases return 1.
  if (hasConnected()) {
    LINK_LOG(LogWarning) << "SCRIPT client already connected";
    return 1;
  }
  bool already = false;
  std::error_code failure;
  {
    std::lock_guard<std::mutex> lock(connectMutex_);
    if (link()) {
      already = true;  // another thread connected meanwhile
    } else {
      link::Fd socket;
      // The socket is opened and connected with connectMutex_ held, so two concurrent connects
      // cannot both install a link. An exception from open leaves connect with the lock released.
      failure = policy_.open(socket, ip, port, Clock::now() + options_.connectDeadline);
      if (!failure) install(makeLink(std::move(socket)));
    }
  }
  if (already) {
    LINK_LOG(LogWarning) << "SCRIPT client already connected";
    return 1;
  }
  if (failure) {
    LINK_LOG(LogError) << withPath(policy_.texts.connectFailed, ip) << failure.message();
    return -1;
  }
  if (policy_.texts.connected) LINK_LOG(LogInfo) << policy_.texts.connected;
  return 0;
}

int ScriptCore::logout() {
  LinkCore::logout();
  LINK_LOG(LogInfo) << policy_.texts.logout;
  return 0;
}

int ScriptCore::disconnect() {
  // When lose returns false, nothing is logged or reported and 0 is still returned.
  if (!lose(link())) return 0;
  LINK_LOG(LogInfo) << policy_.texts.disconnected;
  reportClosed();
  return 0;
}

// --- the receive thread ----------------------------------------------------------

void ScriptCore::onReceived(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size) {
  if (cutterGeneration_ != link->generation) {
    cutter_ = MessageCutter(options_.maxUnterminated);  // a new link starts without the old tail
    cutterGeneration_ = link->generation;
  }
  // fits is false once the unterminated tail has grown past maxUnterminated. The complete messages
  // cut so far are still delivered before the link is lost below.
  const bool fits = cutter_.feed(data, size, messages_);
  for (const auto& message : messages_) {
    if (link->down || stopping()) break;  // a callback closed the link: the rest is not delivered
    // A fresh snapshot is taken for each message, so a subscription made by one callback already
    // applies to the next message.
    const auto snapshot = callbacks();
    const std::string warning = handleScriptMessage(message, *snapshot);
    if (!warning.empty()) LINK_LOG(LogWarning) << warning;
  }
  // messages_ outlives this call, so it is emptied after each batch.
  messages_.clear();
  if (!fits && lose(link)) {
    LINK_LOG(LogError) << policy_.texts.overflow << options_.maxUnterminated << " bytes";
    reportClosed();
  }
}

void ScriptCore::onReadFailed(const std::shared_ptr<link::Link>& link, const std::error_code& error) {
  // End of stream included: the link is gone, and reading again would spin.
  if (!lose(link)) return;
  LINK_LOG(LogError) << policy_.texts.recvFailed << error.message();
  reportClosed();
}

// --- sending -------------------------------------------------------------------

bool ScriptCore::ready(const SendTexts& texts) {
  if (!link()) {
    LINK_LOG(LogError) << texts.notConnected;
    return false;
  }
  if (!logined()) {
    LINK_LOG(LogError) << texts.notLogined;
    return false;
  }
  return true;
}

bool ScriptCore::refuseEmbeddedTerminator(const std::string& script) {
  // Example: "a\r\n\r\n" is accepted because the terminator ends the text, while "a\r\n\r\nb" is
  // refused at index 1.
  auto at = script.find(kTerminator, 0, kTerminatorSize);
  if (at == std::string::npos || at + kTerminatorSize == script.size()) return false;
  LINK_LOG(LogError) << "Script send fail! The script contains '\\r\\n\\r\\n' at index [" << at << "]" << std::endl;
  return true;
}

int ScriptCore::write(const SendTexts& texts, const std::string& message, bool eventOnFailure) {
  const auto current = link();
  // With no link the error is ENOTCONN and broken stays false, so the failure is only logged.
  std::error_code error = link::systemError(ENOTCONN);
  bool broken = false;
  if (current) {
    const Sent sent = LinkCore::send(*current, message.data(), message.size(), Clock::now() + options_.writeDeadline);
    error = sent.error;
    // Nothing went out only when the wait ran out first: the stream is whole.
    broken = sent.cut || (error && error != link::systemError(ETIMEDOUT));
  }
  if (!error) return 0;
  LINK_LOG(LogError) << texts.writeFailed << error.message();
  // Only sendFile passes eventOnFailure as true, so only its broken writes report the closed link;
  // the other sends lose the link without reporting it.
  if (broken && lose(current) && eventOnFailure) reportClosed();
  return -1;
}

int ScriptCore::sendString(const std::string& script) {
  // ready is checked before the script is scanned, so an unconnected call logs the not-connected
  // text rather than a terminator error.
  if (!ready(policy_.texts.sendString) || refuseEmbeddedTerminator(script)) return -1;
  std::string message;
  message.reserve(script.size() + kTerminatorSize);
  message.append(script).append(kTerminator, kTerminatorSize);
  return write(policy_.texts.sendString, message, false);
}

int ScriptCore::sendFile(const std::string& path) {
  if (!ready(policy_.texts.sendFile)) return -1;
  std::string message;
  std::string reason;
  if (!readFile(path, message, reason)) {
    LINK_LOG(LogError) << policy_.texts.cannotOpen << path << ": " << reason;
    return -1;
  }
  if (refuseEmbeddedTerminator(message)) return -1;
  message.append(kTerminator, kTerminatorSize);
  return write(policy_.texts.sendFile, message, true);
}

int ScriptCore::send(const std::string& name, const morv_sdk::ScriptBodyCallback& body) {
  if (!ready(policy_.texts.send)) return -1;
  morv_sdk::detail::ScriptWriter writer;
  // Example: the name "move" gives "def move() \n", then whatever body writes, then what
  // writer.end() adds, then the terminator.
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
    : core_(policy, options) {}

ConnectorScript::~ConnectorScript() = default;

void ConnectorScript::setLogHandler(LogHandler handler) { core_.get()->handlers().setLog(handler); }

int ConnectorScript::connect(const std::string& ip, int port) { return core_.pin()->connect(ip, port); }
bool ConnectorScript::hasConnected() { return core_.pin()->hasConnected(); }
// The user and password are ignored, because the core's login takes no arguments.
int ConnectorScript::login(const std::string&, const std::string&) { return core_.pin()->login(); }
bool ConnectorScript::hasLogined() const { return core_.get()->hasLogined(); }
int ConnectorScript::logout() { return core_.pin()->logout(); }
int ConnectorScript::disconnect() { return core_.pin()->disconnect(); }
int ConnectorScript::sendFile(const std::string& path) { return core_.pin()->sendFile(path); }
int ConnectorScript::sendString(const std::string& script) { return core_.pin()->sendString(script); }
int ConnectorScript::send(const std::string& name, morv_sdk::ScriptBodyCallback body) {
  return core_.pin()->send(name, body);
}

int ConnectorScript::subscribeVariableUpdate(morv_sdk::VariableUpdateCallback callback) {
  // The callback is moved in under updateCallbacks, so messages handled afterwards see it through
  // a new snapshot.
  core_.get()->updateCallbacks([&](ScriptCallbacks& c) { c.variableUpdate = std::move(callback); });
  return 0;
}

int ConnectorScript::subscribeScriptError2(morv_sdk::ScriptErrorCallback2 callback) {
  core_.get()->updateCallbacks([&](ScriptCallbacks& c) { c.scriptError2 = std::move(callback); });
  return 0;
}

int ConnectorScript::subscribeScriptError(morv_sdk::ScriptErrorCallback callback) {
  core_.get()->updateCallbacks([&](ScriptCallbacks& c) { c.scriptError = std::move(callback); });
  return 0;
}

void ConnectorScript::setSeams(const link::LinkSeams& seams) { core_.get()->setSeams(seams); }

int ConnectorScript::setEventHandler(morv_sdk::EventHandler handler) {
  core_.get()->handlers().setEvent(handler);
  return 0;
}

}  // namespace script
}  // namespace quor
