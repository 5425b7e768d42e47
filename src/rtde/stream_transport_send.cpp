// The stream transport's topics and sending: registrations on the recipe
// channel, the outgoing queue drained by the polling thread one write at a
// time, and each sender's bounded wait for its own frame.
#include <sys/socket.h>

#include "rtde/package_codec.h"
#include "rtde/stream_transport_internal.h"
#include "rtde/topic_ops.h"

namespace quor {
namespace morv_sdk {

using Clock = std::chrono::steady_clock;

// --- topics --------------------------------------------------------------------

int StreamTransport::setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel) {
  // Without a connection or login nothing is registered and -1 comes back.
  if (!hasConnected()) {
    RTDE_LOG(LogError) << policy_.set_topic_not_connected;
    return -1;
  }
  if (!logined_.load()) {
    RTDE_LOG(LogError) << policy_.set_topic_not_logined;
    return -1;
  }
  const std::map<std::string, int> items = peer_maps_.items(to_server);
  return registerTopic(
      topics_, items, to_server, names, frequency, chanel, to_server ? policy_.run_out_input : policy_.run_out_output,
      [this](const std::string& text) { RTDE_LOG(LogError) << text; }, [this](const common_interface::RtdeRecipe& r) {
        // The recipe goes through the same outgoing queue and wait as any package.
        return publish(kRecipeChannel, [&r](OutputBuilder& b) { b.push(r); });
      });
}

// The not-ready cases return 1 here, where setTopic returns -1.
int StreamTransport::removeTopic(bool to_server, int chanel) {
  if (!hasConnected()) {
    RTDE_LOG(LogError) << policy_.remove_not_connected;
    return 1;
  }
  if (!logined_.load()) {
    RTDE_LOG(LogError) << policy_.remove_not_logined;
    return 1;
  }
  unregisterTopic(topics_, to_server, chanel, [this](const common_interface::RtdeRecipe& r) {
    return publish(kRecipeChannel, [&r](OutputBuilder& b) { b.push(r); });
  });
  return 0;
}

// Needs no connection: the callback is only stored in the topic table.
int StreamTransport::subscribe(int chanel, SubscribeCallback callback) {
  topics_.subscribe(chanel, std::move(callback));
  return 0;
}

// --- sending -------------------------------------------------------------------

int StreamTransport::publish(int chanel, const PublishCallback& callback) {
  if (!hasConnected()) {
    RTDE_LOG(LogError) << policy_.publish_not_connected;
    return -1;
  }
  if (!logined_.load()) {
    RTDE_LOG(LogError) << policy_.publish_not_logined;
    return -1;
  }
  if (!callback) return -1;
  std::string text;
  std::vector<uint8_t> payload = buildPackage(chanel, callback, text);
  RTDE_LOG(LogInfo) << "publish " << text;
  return send(std::move(payload)) == 0 ? 0 : -1;
}

int StreamTransport::send(std::vector<uint8_t>&& payload) {
  if (!logined_.load()) {
    RTDE_LOG(LogError) << "RTDE send failed because client has not logined yet";
    return -1;
  }
  if (payload.size() > kMaxSentPayload) {
    // A two-byte length cannot describe it; a cut length would break the stream.
    RTDE_LOG(LogError) << "RTDE send failed: " << asio::error_code(asio::error::message_size).message();
    return -1;
  }
  auto entry = std::make_shared<SendEntry>();
  // The generation is taken at enqueue; if the link is replaced before the drain reaches the
  // entry, it fails instead of going to the new link.
  entry->generation = current_generation_.load();
  packSofFrame(0, reinterpret_cast<const char*>(payload.data()), payload.size(), entry->frame);
  // The deadline is fixed before enqueueing, so the wait covers time spent queued as well as
  // writing.
  const auto deadline = Clock::now() + limits().send_wait;
  enqueue(entry);

  std::unique_lock<std::mutex> lock(send_mutex_);
  // The predicate survives spurious wakes; at the deadline the entry may still be Queued or
  // Writing.
  send_cv_.wait_until(lock, deadline, [&] {
    return entry->state == SendEntry::State::Sent || entry->state == SendEntry::State::Failed;
  });
  switch (entry->state) {
    case SendEntry::State::Sent:
      return 0;
    case SendEntry::State::Failed:
      return -1;
    case SendEntry::State::Queued: {
      // Never started: withdrawn, so the package is certainly not sent.
      for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (*it == entry) {
          queue_.erase(it);
          break;
        }
      }
      entry->state = SendEntry::State::Failed;
      lock.unlock();
      RTDE_LOG(LogError) << "RTDE send TIMEOUT";
      return -1;
    }
    case SendEntry::State::Writing:
      break;
  }
  // Part of the frame is on the stream and the peer does not take the rest:
  // the frame can neither be withdrawn nor confirmed, so the link goes.
  lock.unlock();
  RTDE_LOG(LogError) << "RTDE send TIMEOUT";
  // Dropped by generation, so a newer link is left alone.
  dropLink(entry->generation, Drop::Disconnect);
  return -1;
}

void StreamTransport::enqueue(const std::shared_ptr<SendEntry>& entry) {
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(send_mutex_);
    queue_.push_back(entry);
    // At most one drain is posted at a time; entries pushed meanwhile are taken by that drain's
    // loop.
    if (!drain_posted_) post = drain_posted_ = true;
  }
  if (post) asio::post(io_, [this] { drainQueue(); });
}

void StreamTransport::drainQueue() {
  for (;;) {
    std::shared_ptr<SendEntry> entry;
    {
      std::lock_guard<std::mutex> guard(send_mutex_);
      // Cleared before the checks, so an enqueue after this point posts a new drain.
      drain_posted_ = false;
      // A pending asynchronous write owns the stream; its completion handler calls drainQueue
      // again.
      if (writing_ || queue_.empty()) return;
      entry = queue_.front();
      queue_.pop_front();
      entry->state = SendEntry::State::Writing;
      writing_ = entry;
    }
    const auto link = currentLink();
    // Entries of a link that is gone fail; keep-alives fail without a record.
    if (!link || link->generation != entry->generation) {
      finishWrite(entry, false);
      if (!entry->keep_alive) {
        RTDE_LOG(LogError) << "RTDE send failed: " << asio::error_code(asio::error::not_connected).message();
      }
      continue;
    }
    std::unique_lock<std::mutex> guard(link->mutex);
    if (link->closed) {
      guard.unlock();
      finishWrite(entry, false);
      continue;
    }
    // MSG_DONTWAIT keeps the polling thread from blocking; MSG_NOSIGNAL turns a closed peer into
    // an error instead of SIGPIPE.
    const ssize_t n = ::send(link->socket.native_handle(), entry->frame.data(), entry->frame.size(),
                             MSG_DONTWAIT | MSG_NOSIGNAL);
    // errno is saved before anything else can change it.
    const int error = errno;
    if (n == static_cast<ssize_t>(entry->frame.size())) {
      guard.unlock();
      finishWrite(entry, true);
      continue;
    }
    if (n < 0 && !wouldBlock(error)) {
      guard.unlock();
      finishWrite(entry, false);
      writeFailed(entry->generation, asio::error_code(error, asio::system_category()));
      continue;
    }
    // The kernel took part of it: the rest goes asynchronously, and nothing
    // else is written until it has.
    entry->written = n > 0 ? static_cast<std::size_t>(n) : 0;
    asio::async_write(link->socket, asio::buffer(entry->frame.data() + entry->written, entry->frame.size() - entry->written),
                      [this, link, entry](const asio::error_code& ec, std::size_t) {
                        finishWrite(entry, !ec);
                        // A failure is only acted on while that link is still the current one.
                        if (ec && current_generation_.load() == link->generation) writeFailed(link->generation, ec);
                        drainQueue();
                      });
    return;
  }
}

void StreamTransport::finishWrite(const std::shared_ptr<SendEntry>& entry, bool ok) {
  {
    std::lock_guard<std::mutex> guard(send_mutex_);
    // Only a Writing entry changes state, so one that send() already withdrew as Failed stays
    // Failed.
    if (entry->state == SendEntry::State::Writing) entry->state = ok ? SendEntry::State::Sent : SendEntry::State::Failed;
    if (writing_ == entry) writing_.reset();
  }
  // All waiters are woken because senders share one condition variable and each checks only its
  // own entry.
  send_cv_.notify_all();
}

void StreamTransport::writeFailed(uint64_t generation, const asio::error_code& error) {
  RTDE_LOG(LogError) << "RTDE send failed: " << error.message();
  dropLink(generation, Drop::Disconnect);
}

}  // namespace morv_sdk
}  // namespace quor
