/*
 * Stands in for a script channel. It accepts clients on loopback TCP and, when a path is given, on
 * a Unix-domain socket, collects scripts terminated by "\r\n\r\n", records each, and answers with
 * JSON events from the responder, which is interpret() unless replaced. One thread in Impl::run
 * polls the stop and wake signals, both listeners and every session; other threads reach sessions
 * only by posting actions, and they share knobs, scripts, the client count and the responder under
 * the mutex. Knobs shape each reply: leading garbage, pretty printing, merged writes, a split
 * terminator, chunked writes, and closing after the reply.
 */
#include "script_service.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "io_loop.h"

namespace morv_standin {

namespace {

// Four bytes; the "at + 4" in read() relies on this length.
constexpr char kTerminator[] = "\r\n\r\n";
// pending holds received bytes until a terminator completes a script; closed guards against a
// second close, since copies of the shared pointer outlive removal from sessions.
struct Session {
  int fd = -1;
  std::array<char, 65536> buffer{};
  std::string pending;
  bool closed = false;
};

// Strips spaces, tabs and carriage returns but not newlines; an all-blank text gives an empty
// string.
std::string trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Accepts "_a1" and "x", rejects "1x", "a-b" and the empty string.
bool isName(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// strtod must consume the whole text, so "1.5" parses and "1.5x" or "" gives nullopt.
std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// Whole numbers go out as integers, as the script runtime writes them.
nlohmann::json numberValue(double value) {
  // The ±9e15 bound stays below 2^53, so the cast is defined and exact: 3.0 becomes 3, while 2.5
  // or 1e20 stay doubles.
  if (value > -9e15 && value < 9e15 && value == static_cast<double>(static_cast<long long>(value))) {
    return static_cast<long long>(value);
  }
  return value;
}

// Strips one pair of quotes only when both ends have one, with no escape handling; a lone quote is
// returned unchanged.
std::string unquote(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

nlohmann::json variableEvent(const std::string& name, const std::string& type, const nlohmann::json& value) {
  return {{"event", "updateVariable"}, {"name", name}, {"type", type}, {"value", value}};
}

}  // namespace

struct ScriptService::Impl {
  int tcp = -1;
  int uds = -1;
  std::thread thread;
  EventFd wake;  // posted actions and changed knobs
  EventFd stop;  // signalled once: ends waits and writes
  int receiveBuffer = 0;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<std::string> scripts;
  std::size_t clients = 0;
  ScriptServiceKnobs knobs;
  Responder responder = &ScriptService::interpret;
  std::vector<std::function<void()>> actions;

  std::vector<std::shared_ptr<Session>> sessions;  // service thread only

  ScriptServiceKnobs currentKnobs() const {
    std::lock_guard<std::mutex> lock(mutex);
    return knobs;
  }

  void post(std::function<void()> action) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      actions.push_back(std::move(action));
    }
    wake.signal();
  }

  void run() {
    std::vector<pollfd> fds;
    for (;;) {
      // While stalled, sessions are polled for no events so their data waits in the kernel;
      // setKnobs() signals wake so this is recomputed.
      const bool stalled = currentKnobs().stallReading;
      fds.clear();
      fds.push_back({stop.fd(), POLLIN, 0});
      fds.push_back({wake.fd(), POLLIN, 0});
      fds.push_back({tcp, POLLIN, 0});
      fds.push_back({uds, POLLIN, 0});  // -1: ignored by poll
      // A copy, because replies may close and erase sessions; fds[4 + i] always matches polled[i].
      const auto polled = sessions;     // replies may close sessions
      for (const auto& session : polled) fds.push_back({session->fd, static_cast<short>(stalled ? 0 : POLLIN), 0});
      // A poll failure or the stop signal ends the thread; sessions stay open until stop() closes
      // them after the join.
      if (pollUntil(fds.data(), fds.size(), std::nullopt) < 0 || (fds[0].revents & POLLIN)) return;
      if (fds[1].revents & POLLIN) runPosted();
      for (std::size_t i = 2; i < 4; ++i) {
        if (fds[i].revents & POLLIN) accept(fds[i].fd);
      }
      for (std::size_t i = 0; i < polled.size(); ++i) {
        if (fds[4 + i].revents & (POLLIN | POLLHUP | POLLERR)) read(polled[i]);
      }
    }
  }

  void runPosted() {
    wake.clear();
    std::vector<std::function<void()>> todo;
    {
      std::lock_guard<std::mutex> lock(mutex);
      todo.swap(actions);
    }
    for (auto& action : todo) action();
  }

  void accept(int listener) {
    const int fd = acceptConnection(listener);
    if (fd < 0) return;
    // Set before the first read, so a small buffer takes effect from the start of the session.
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    auto session = std::make_shared<Session>();
    session->fd = fd;
    sessions.push_back(session);
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++clients;
    }
    changed.notify_all();
  }

  void read(const std::shared_ptr<Session>& session) {
    if (session->closed) return;
    const ssize_t n = ::recv(session->fd, session->buffer.data(), session->buffer.size(), 0);
    // A transient failure leaves the session alone; 0 means the peer closed, and any other error
    // also closes it.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      close(session);
      return;
    }
    session->pending.append(session->buffer.data(), static_cast<std::size_t>(n));
    // Several scripts in one read are each recorded and answered in order; a partial script stays
    // in pending for the next read.
    for (auto at = session->pending.find(kTerminator); at != std::string::npos; at = session->pending.find(kTerminator)) {
      std::string script = session->pending.substr(0, at);
      session->pending.erase(0, at + 4);
      Responder respond;
      {
        std::lock_guard<std::mutex> lock(mutex);
        scripts.push_back(script);
        // The responder is copied under the lock so setResponder() may run at the same time; an
        // empty responder records the script without replying.
        respond = responder;
      }
      changed.notify_all();
      if (respond) reply(session, respond(script));
      // The reply may have closed the session, after which pending must not be read again.
      if (session->closed) return;
    }
  }

  // Blocking write with a bound; the service thread is the only writer.
  bool writePiece(const std::shared_ptr<Session>& session, const char* data, std::size_t size) {
    return sendAll(session->fd, data, size, stop, IoClock::now() + std::chrono::seconds(5));
  }

  // Writes the text in pieces of `chunk` bytes (0: whole), pausing between
  // pieces so that they tend to arrive in separate reads.
  bool writeText(const std::shared_ptr<Session>& session, const std::string& text, std::size_t chunk) {
    // With chunk 4 a 10-byte text goes out as 4, 4 and 2 bytes with 2 ms pauses; chunk 0 writes it
    // whole.
    if (chunk == 0) chunk = text.size();
    for (std::size_t at = 0; at < text.size(); at += chunk) {
      if (at > 0 && !sleepUnless(stop, IoClock::now() + std::chrono::milliseconds(2))) return false;
      if (!writePiece(session, text.data() + at, std::min(chunk, text.size() - at))) return false;
    }
    return true;
  }

  void reply(const std::shared_ptr<Session>& session, const Events& events) {
    if (session->closed) return;
    const ScriptServiceKnobs k = currentKnobs();
    // Garbage precedes every reply, even one with no events.
    bool ok = k.garbage.empty() || writeText(session, k.garbage, 0);
    std::string merged;
    for (const auto& event : events) {
      if (!ok) break;
      std::string text = k.pretty ? event.dump(2) : event.dump();
      // mergeWrites wins over splitTerminator: each event gets its terminator and all go out in
      // one text after the loop.
      if (k.mergeWrites) {
        merged += text + kTerminator;
      } else if (k.splitTerminator) {
        ok = writeText(session, text, k.splitChunk);
        for (int i = 0; ok && i < 4; ++i) {
          // kTerminator + i points at its i-th byte, so the terminator goes as four 1-byte writes
          // with pauses.
          ok = sleepUnless(stop, IoClock::now() + std::chrono::milliseconds(2)) && writePiece(session, kTerminator + i, 1);
        }
      } else {
        ok = writeText(session, text + kTerminator, k.splitChunk);
      }
    }
    if (ok && !merged.empty()) ok = writeText(session, merged, k.splitChunk);
    // A failed write or closeAfterReply closes the session.
    if (!ok || k.closeAfterReply) close(session);
  }

  // Closing twice is a no-op; each close lowers clients once and wakes waitForClients().
  void close(const std::shared_ptr<Session>& session) {
    if (session->closed) return;
    session->closed = true;
    ::shutdown(session->fd, SHUT_RDWR);
    ::close(session->fd);
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
      if (*it == session) {
        sessions.erase(it);
        break;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      --clients;
    }
    changed.notify_all();
  }

  void closeAll() {
    // A copy, because close() erases from sessions.
    auto all = sessions;
    for (auto& session : all) close(session);
  }
};

ScriptService::ScriptService(std::string udsPath, int receiveBuffer)
    : impl_(std::make_unique<Impl>()), udsPath_(std::move(udsPath)), receiveBuffer_(receiveBuffer) {}

ScriptService::~ScriptService() { stop(); }

void ScriptService::start() {
  Impl& d = *impl_;
  if (d.thread.joinable()) return;
  d.receiveBuffer = receiveBuffer_;
  d.tcp = bindLoopback(SOCK_STREAM, 0, port_);
  if (!udsPath_.empty()) {
    try {
      d.uds = listenUnix(udsPath_);
    } catch (...) {
      ::close(d.tcp);
      d.tcp = -1;
      throw;
    }
  }
  // The thread holds a reference into Impl; stop(), also called by the destructor, joins it before
  // Impl goes away.
  d.thread = std::thread([&d] { d.run(); });
}

void ScriptService::stop() {
  Impl& d = *impl_;
  if (!d.thread.joinable()) return;
  d.stop.signal();
  d.thread.join();
  // Sessions are closed only after the join, so the service thread is the only one that touched
  // them while it ran.
  d.closeAll();
  for (int* fd : {&d.tcp, &d.uds}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!udsPath_.empty()) ::unlink(udsPath_.c_str());
}

void ScriptService::setKnobs(const ScriptServiceKnobs& knobs) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->knobs = knobs;
  }
  // Without the signal a stalled loop would keep polling with the old events.
  impl_->wake.signal();  // reading may start again
}

void ScriptService::setResponder(Responder responder) {
  // No wake is needed: read() picks up the responder anew for each script.
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->responder = std::move(responder);
}

void ScriptService::sendEvents(const Events& events) {
  Impl& d = *impl_;
  // The events are copied into the action and sent to every session on the service thread.
  d.post([&d, events] {
    auto all = d.sessions;
    for (auto& session : all) d.reply(session, events);
  });
}

void ScriptService::sendVariableUpdate(const std::string& name, const std::string& type, const nlohmann::json& value) {
  sendEvents({variableEvent(name, type, value)});
}

void ScriptService::sendError(const nlohmann::json& data, const nlohmann::json* traceback) {
  nlohmann::json event = {{"event", "error"}, {"data", data}};
  if (traceback) event["traceback"] = *traceback;
  sendEvents({event});
}

void ScriptService::sendRaw(const std::string& bytes) {
  Impl& d = *impl_;
  d.post([&d, bytes] {
    auto all = d.sessions;
    for (auto& session : all) {
      if (!d.writePiece(session, bytes.data(), bytes.size())) d.close(session);
    }
  });
}

void ScriptService::closeClients() {
  Impl& d = *impl_;
  d.post([&d] { d.closeAll(); });
}

std::vector<std::string> ScriptService::scripts() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->scripts;
}

std::size_t ScriptService::clientCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->clients;
}

bool ScriptService::waitForScripts(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->scripts.size() >= count; });
}

bool ScriptService::waitForClients(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  // waitForClients needs the exact count, so it can also wait for clients to leave; waitForScripts
  // waits for at least count.
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->clients == count; });
}

ScriptService::Events ScriptService::interpret(const std::string& script) {
  Events events;
  std::size_t lineNo = 0;
  std::size_t start = 0;
  // "<=" also handles the text after the last newline; lines are numbered from 1.
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = trim(script.substr(start, end - start));
    start = end + 1;
    ++lineNo;
    // The line error("boom") gives an error event with its line number, the message boom and a
    // one-line traceback.
    if (line.rfind("error(", 0) == 0 && line.back() == ')') {
      std::string text = unquote(trim(line.substr(6, line.size() - 7)));
      events.push_back({{"event", "error"},
                        {"data", {{"line", lineNo}, {"message", text}}},
                        {"traceback", "stack traceback:\n\t[string \"script\"]:" + std::to_string(lineNo)}});
      continue;
    }
    auto eq = line.find('=');
    // Lines without '=' are skipped, and so is a line whose first '=' starts "==", such as "a ==
    // 1".
    if (eq == std::string::npos || line.compare(eq, 2, "==") == 0) continue;
    std::string name = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    // Values other than nil, booleans, numbers, quoted strings and brace tables produce no event.
    if (!isName(name)) continue;
    if (value == "nil") {
      events.push_back(variableEvent(name, "nil", nullptr));
    } else if (value == "true" || value == "false") {
      events.push_back(variableEvent(name, "boolean", value == "true"));
    } else if (auto n = number(value)) {
      events.push_back(variableEvent(name, "number", numberValue(*n)));
    } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      events.push_back(variableEvent(name, "string", unquote(value)));
    } else if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
      nlohmann::json items = nlohmann::json::array();
      std::string inner = value.substr(1, value.size() - 2);
      std::size_t from = 0;
      // {1, "a", 2.5} becomes [1, "a", 2.5] and {} gives an empty table; items that are not
      // numbers are unquoted when quoted and kept as text otherwise.
      while (!trim(inner).empty() && from <= inner.size()) {
        std::size_t comma = inner.find(',', from);
        if (comma == std::string::npos) comma = inner.size();
        std::string item = trim(inner.substr(from, comma - from));
        if (auto n = number(item)) items.push_back(numberValue(*n));
        else items.push_back(unquote(item));
        from = comma + 1;
      }
      events.push_back(variableEvent(name, "table", items));
    }
  }
  return events;
}

}  // namespace morv_standin
