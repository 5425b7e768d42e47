/*
 * Connects a stream socket through a caller-supplied opener, reads the greeting by one deadline
 * and installs the link, then handles the polling thread's callbacks for that link. connectWith
 * runs one attempt at a time under connectMutex_ and stores the bytes that came after the
 * greeting, tagged with the link's generation; onReadingStarts feeds them to the parser before any
 * later read. Every loss goes through drop, which logs and reports the close only when lose()
 * really removed the link. onTick drives the keep-alive and the receive-rate check when the policy
 * enables them, and returns when it next needs waking.
 */
#include "rtde/stream_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <cerrno>
#include <exception>

#include <asio/error.hpp>

#include "core/forced_unwind.h"
#include "rtde/greeting.h"

namespace quor {
namespace morv_sdk {

using link::Clock;

namespace {

// The nine bytes, the terminating zero included, go out as they are, not wrapped in a frame.
constexpr char kKeepAlive[9] = {'_', '_', 'p', 'i', 'n', 'g', '_', '_', '\0'};

// Reads the greeting by one overall deadline, with a size cap.
std::error_code readGreeting(int fd, Clock::time_point deadline, std::string& text, std::string& leftover) {
  GreetingAccumulator greeting;
  char buffer[4096];
  // Each pass waits for readability against the same overall deadline, so a peer that trickles
  // bytes cannot stretch the total wait.
  while (greeting.state() == GreetingAccumulator::State::Incomplete) {
    if (auto error = link::waitFor(fd, POLLIN, deadline)) return error;
    // After poll reports readable, a spurious wake gives EAGAIN instead of blocking past the
    // deadline; that and EINTR just go round the loop again.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      greeting.feed(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      // Zero bytes: the peer closed before the greeting was complete.
      return asio::error::make_error_code(asio::error::eof);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return link::systemError(errno);
    }
  }
  // The loop also ends on TooLong, which is reported as a size error rather than parsed.
  if (greeting.state() == GreetingAccumulator::State::TooLong) {
    return link::systemError(EMSGSIZE);
  }
  text = greeting.text();
  // Bytes past the greeting already belong to the first frames; they are kept for the link's first
  // read.
  leftover = greeting.leftover();
  return {};
}

}  // namespace

StreamPolicy sharedStreamPolicy() {
  StreamPolicy p{};
  p.link.startedReading = "Start RTDE polling...";
  p.link.pausedReading = "Pause RTDE polling...";
  p.link.datagram = false;
  p.link.loginAnsweredWhileReading = false;  // a second login times out, as the product's
  p.link.readSize = 1024;
  p.rtde.sendTimeout = "RTDE send TIMEOUT";
  p.rtde.sendFailed = "RTDE send failed: ";
  p.rtde.recvFailed = "RTDE client recv package failed: ";
  p.rtde.retryFailed = "RTDE client recv retry fail\n";
  p.rtde.packageErrors = "RTDE ";
  p.connectedAlready = "RTDE client already connected";
  return p;
}

StreamTransport::StreamTransport(const StreamPolicy& policy) : RtdeCore(policy.link, policy.rtde), policy_(policy) {}

// The copy is made outside the lock and swapped in under it; `old` is declared before the guard,
// so the previous callable is destroyed only after the lock is released.
void StreamTransport::setConnectionCallback(const ConnectionCallback& callback) {
  ConnectionCallback old = callback;
  std::lock_guard<std::mutex> guard(callbackMutex_);
  connectionCallback_.swap(old);
}

// --- connection ------------------------------------------------------------------

int StreamTransport::connectWith(const Opener& open) {
  if (hasConnected()) {
    LINK_LOG(LogWarning) << policy_.connectedAlready;
    return 1;
  }
  const Limits lim = limits();
  std::string failure;
  std::vector<std::pair<int, std::string>> notes;
  const auto writeNotes = [&] {
    for (const auto& note : notes) LINK_LOG(note.first) << note.second;
  };
  bool already = false;
  // Subscriptions a late loss left behind: the user's callables go after the lock.
  TopicTable::Subscribers forgotten;
  std::exception_ptr thrown;
  try {
    // Records wait until the lock is released: a handler may call back.
    std::lock_guard<std::mutex> serial(connectMutex_);
    if (link()) {
      already = true;  // another thread connected meanwhile
    } else {
      link::Fd socket;
      // afterFailed gets the flag from before this attempt; the flag then stays true unless the
      // greeting parses, so a throw or a failure marks the next attempt as following a failed one.
      Attempt attempt{socket, Clock::now() + lim.connect_timeout, lastAttemptFailed_, {}};
      lastAttemptFailed_ = true;  // until the greeting is in
      std::error_code error;
      try {
        error = open(attempt);
      } catch (...) {
        // The opener's notes are kept even when it throws, so they are still logged before the
        // rethrow.
        notes = std::move(attempt.notes);
        throw;
      }
      notes = std::move(attempt.notes);
      std::string greeting, leftover;
      if (error) {
        failure = policy_.connectFailed + error.message();
      } else if ((error = readGreeting(socket.get(), Clock::now() + lim.greeting_timeout, greeting, leftover))) {
        failure = policy_.recvGreetingFailed + error.message();
      } else {
        RtdeConnectInfo info = parseGreeting(greeting);  // throws the JSON library's errors
        lastAttemptFailed_ = false;
        const auto link = makeLink(std::move(socket));
        {
          std::lock_guard<std::mutex> guard(greetingMutex_);
          // The generation tag makes sure only this link's first read takes these bytes.
          leftoverGeneration_ = link->generation;
          leftover_ = std::move(leftover);
        }
        peerMaps_.set(std::move(info), link->generation);
        forgotten = topics_.adopt(link->generation);
        install(link);
      }
    }
  } catch (...) {
    rethrowForcedUnwind();
    // The records go out once this handler has ended: a log handler may end
    // the thread (an interpreter shutting down), which cannot begin inside one.
    thrown = std::current_exception();
  }
  // Reached on success, failure and throw alike, always after the connect lock is gone.
  writeNotes();
  if (thrown) std::rethrow_exception(thrown);
  if (already) {
    LINK_LOG(LogWarning) << policy_.connectedAlready;
    return 1;
  }
  // No throw, no other connection and no failure text means connected and greeted.
  if (failure.empty()) return 0;
  LINK_LOG(LogError) << failure;
  return -1;
}

int StreamTransport::disconnect() {
  drop(link());
  return 0;
}

void StreamTransport::drop(const std::shared_ptr<link::Link>& link) {
  // lose() is false when the link is null or already lost, so concurrent drops log and report once
  // and disconnect() without a link stays silent.
  if (!lose(link)) return;
  LINK_LOG(LogInfo) << policy_.disconnected;
  reportClosed();
}

void StreamTransport::afterFailedSend(const std::shared_ptr<link::Link>& link, const Sent& sent) {
  // Nothing went out only when the wait ran out first: the stream is whole.
  if (sent.cut || sent.error != link::systemError(ETIMEDOUT)) drop(link);
}

// --- the thread ------------------------------------------------------------------

void StreamTransport::onReadingStarts(const std::shared_ptr<link::Link>& link) {
  // The body runs once per link generation, however often reading starts for the same link.
  if (startedGeneration_ == link->generation) return;
  // A new link: its reads start with the bytes that came with the greeting.
  startedGeneration_ = link->generation;
  readSucceeded();
  std::string leftover;
  {
    std::lock_guard<std::mutex> guard(greetingMutex_);
    // swap() empties the stored leftover, so it is fed only once.
    if (leftoverGeneration_ == link->generation) leftover.swap(leftover_);
  }
  // A frame longer than allowed already in the leftover ends the link.
  if (!leftover.empty() && !feed(link, leftover.data(), leftover.size())) drop(link);
}

void StreamTransport::onReceived(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size) {
  // Any received bytes reset the idle count, so the keep-alive only goes out on a quiet link.
  pingCount_ = 0;
  readSucceeded();
  if (!feed(link, data, size)) {
    drop(link);
    return;
  }
  if (policy_.noDelayAfterRead) {
    const int on = 1;
    (void)::setsockopt(link->fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
}

void StreamTransport::onReadFailed(const std::shared_ptr<link::Link>& link, const std::error_code& error) {
  pingCount_ = 0;
  // A closed peer is not counted as a retry: it is dropped at once.
  if (error == asio::error::eof) {
    // The peer closed: nothing more will come on this link.
    LINK_LOG(LogError) << policy_.rtde.recvFailed << error.message();
    drop(link);
    return;
  }
  // Other errors drop the link only at the fourth failure in a row.
  if (readFailed(error)) drop(link);
}

Clock::time_point StreamTransport::onTick(const std::shared_ptr<link::Link>& link, Clock::time_point now) {
  // No timed wake is needed when the policy disables both checks.
  if (!policy_.keepAliveAndRate) return Clock::time_point::max();
  // A default time point marks the schedule as not yet set; the first tick starts both periods
  // from now.
  if (nextPing_ == Clock::time_point{}) {
    const Limits lim = limits();
    nextPing_ = now + lim.ping_period;
    nextRate_ = now + lim.rate_period;
  }
  if (now >= nextPing_) onPingTick(link, now);
  if (now >= nextRate_) onRateTick();
  return std::min(nextPing_, nextRate_);
}

void StreamTransport::onPingTick(const std::shared_ptr<link::Link>& link, Clock::time_point now) {
  const Limits lim = limits();
  nextPing_ = now + lim.ping_period;
  // Post-increment: ticks at counts 0 and 1 return, so with a 1 s period the first keep-alive goes
  // about 3 s after the last read, then on each idle tick.
  if (pingCount_++ <= 1) return;
  // Only while idle: a write under way keeps the link alive anyway.
  const Sent sent = send(*link, kKeepAlive, sizeof kKeepAlive, now + lim.send_wait, false);
  // A timeout that wrote nothing leaves the stream whole and the link kept; a cut frame or any
  // other error drops it.
  if (!sent.error || (!sent.cut && sent.error == link::systemError(ETIMEDOUT))) return;
  LINK_LOG(LogError) << policy_.rtde.sendFailed << sent.error.message();
  drop(link);
}

void StreamTransport::onRateTick() {
  const Limits lim = limits();
  nextRate_ = Clock::now() + lim.rate_period;
  // The log gives the expected count as frequency times seconds, e.g. 125 Hz over a 5 s period
  // gives 625.
  const double seconds = std::chrono::duration<double>(lim.rate_period).count();
  for (const auto& w : topics_.checkRates(seconds)) {
    LINK_LOG(LogWarning) << "The chanel " << w.channel << " of RTDE received " << w.count << " packages "
                         << "less than " << w.frequency * seconds << " in " << seconds << " seconds";
  }
}

}  // namespace morv_sdk
}  // namespace quor
