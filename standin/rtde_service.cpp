/*
 * Plays the controller's side of a real-time data channel for tests. Frames read from the client
 * are decoded from CBOR into either recipes, which add, replace or remove topics keyed by
 * direction and channel, or input packages, which are kept for inspection; every other outcome is
 * recorded as a stream error. streamDue builds output packages for due output topics from
 * generated values and queues them, keeping sequence numbers and streamed and skipped counts per
 * channel. Settings and observations share mutex_; setters signal wake_ to rouse the service
 * thread, and waitFor polls test predicates, woken by changed().
 */
#include "rtde_service.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "rtde_cbor.h"

namespace morv_standin {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
constexpr uint64_t kMaxBurst = 64;  // packages of one channel written in one turn

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

// Starts with the default recipe item tables; setItems replaces both later.
RtdeService::RtdeService() : input_items_(defaultInputItems()), output_items_(defaultOutputItems()) {}

RtdeService::~RtdeService() { stop(); }

std::map<std::string, int> RtdeService::defaultInputItems() {
  return {{"R1_speed_slider_fraction", 0}, {"input_bit_register_0", 1}, {"input_int_register_0", 2},
          {"input_double_register_0", 3}};
}

std::map<std::string, int> RtdeService::defaultOutputItems() {
  const char* names[] = {"R1_actual_q", "R1_actual_current", "R1_target_q", "R1_target_qd",
                         "R1_joint_temperatures", "R1_actual_TCP_pose", "R1_actual_qd",
                         "R1_actual_joint_voltage", "R1_target_current", "R1_message",
                         "R1_robot_mode", "R1_safety_mode", "R1_runtime_state", "R1_speed_scaling",
                         "send_timestamp", "sequence"};
  std::map<std::string, int> items;
  int id = 0;
  // Ids follow the array order, so R1_actual_q is 0 and sequence is 15.
  for (const char* name : names) items[name] = id++;
  return items;
}

std::string RtdeService::frame(const std::string& payload, uint8_t width) { return frameBytes(payload, width); }

void RtdeService::stop() {
  // Does nothing when the thread never started or was already stopped, so the destructor may call
  // it after an explicit stop.
  if (!thread_.joinable()) return;
  stop_.store(true);
  wake_.signal();
  // The thread is joined before the descriptors are closed, so it cannot be using them when they
  // go; the unix socket path is removed afterwards.
  thread_.join();
  wake_.clear();
  ::close(listen_fd_);
  if (other_fd_ >= 0) ::close(other_fd_);
  listen_fd_ = other_fd_ = -1;
  if (!unix_path_.empty()) ::unlink(unix_path_.c_str());
  unix_path_.clear();
}

// --- knobs and observations ------------------------------------------------------

void RtdeService::setGreeting(Greeting mode, std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> guard(mutex_);
  greeting_mode_ = mode;
  greeting_delay_ = delay;
}
void RtdeService::setAfterGreeting(const std::string& bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  after_greeting_ = bytes;
}
void RtdeService::setItems(const std::map<std::string, int>& input, const std::map<std::string, int>& output) {
  std::lock_guard<std::mutex> guard(mutex_);
  input_items_ = input;
  output_items_ = output;
}
void RtdeService::setVersion(int version) {
  std::lock_guard<std::mutex> guard(mutex_);
  version_ = version;
}
void RtdeService::setStreaming(bool on) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    streaming_ = on;
  }
  wake_.signal();  // the thread may wait for nothing but this change
}
void RtdeService::setUdpShape(UdpShape shape) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    udp_shape_ = shape;
  }
  wake_.signal();  // the thread may wait for nothing but this change
}
void RtdeService::stall(bool on) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stalled_ = on;
  }
  wake_.signal();  // the thread may wait for nothing but this change
}

bool RtdeService::clientConnected() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return client_connected_;
}
int RtdeService::clientsAccepted() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return clients_accepted_;
}
std::map<std::pair<bool, int>, json> RtdeService::topics() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return topics_;
}
std::vector<std::string> RtdeService::framePayloads() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return payloads_;
}
std::vector<json> RtdeService::inputPackages() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return inputs_;
}
int RtdeService::greetingRequests() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return greeting_requests_;
}
uint16_t RtdeService::udpClientPort() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return udp_client_port_;
}
int RtdeService::keepAlives() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return keep_alives_;
}
std::vector<std::string> RtdeService::streamErrors() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return errors_;
}
// A channel that never streamed or skipped reports 0 in both counters.
uint64_t RtdeService::packagesStreamed(int channel) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = streamed_.find(channel);
  return it == streamed_.end() ? 0 : it->second;
}
uint64_t RtdeService::packagesSkipped(int channel) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = skipped_.find(channel);
  return it == skipped_.end() ? 0 : it->second;
}

// The predicate runs with mutex_ released because it usually calls the accessors above, which lock
// it themselves.
bool RtdeService::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    lock.unlock();
    if (done()) return true;
    lock.lock();
    // Each wait lasts at most 5 ms, so state changes that do not call changed() are still seen by
    // polling; once the deadline passes, the predicate is checked one final time and that answer
    // is returned.
    if (changed_cv_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(5))) ==
            std::cv_status::timeout &&
        Clock::now() >= deadline) {
      lock.unlock();
      return done();
    }
  }
}

void RtdeService::changed() { changed_cv_.notify_all(); }

// --- actions -------------------------------------------------------------------------

void RtdeService::post(std::function<void(int fd)> action) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The action is only queued here and receives a descriptor when it is run; wake_ is signalled
    // after the lock is released.
    actions_.push_back(std::move(action));
  }
  wake_.signal();
}

void RtdeService::sendRaw(const std::string& bytes) {
  // The bytes are copied into the action, so the caller's buffer may change once this returns.
  post([this, bytes](int) { queueOut(bytes); });
}

void RtdeService::sendRawFromOther(const std::string& bytes) {
  post([this, bytes](int) { datagrams_.emplace_back(true, bytes); });
}

void RtdeService::sendPackage(const json& package, uint8_t width) {
  // Encoding and framing happen on the caller's thread; only queueing the finished frame is
  // posted.
  const std::string bytes = frame(encodeCbor(package), width);
  post([this, bytes](int) { queueFrame(bytes); });
}

void RtdeService::sendFault(Fault fault, int channel) {
  // The channel encoded as CBOR, spliced into the payloads that need one.
  const std::string ch = encodeCbor(channel);
  // Every case posts fixed bytes through sendRaw except Width1, which sends a normal two-element
  // package framed with width 1; JsonText puts JSON text where CBOR is expected.
  switch (fault) {
    case Fault::Garbage: sendRaw(std::string("garbage\x01\x02", 9)); break;
    case Fault::BadCbor: sendRaw(frame("\xFF\xFE\xFD")); break;
    case Fault::CborTag: sendRaw(frame("\xC1\x82" + ch + "\x01")); break;
    case Fault::HugeArray: sendRaw(frame(std::string("\x9B\x10\x00\x00\x00\x00\x00\x00\x00", 9))); break;
    case Fault::DeepNesting: sendRaw(frame(std::string(100000, '\x81') + std::string(1, '\0'), 1)); break;
    case Fault::OversizeLength: sendRaw(std::string("SOF\x01\x7F\xFF\xFF\xFF", 8)); break;
    case Fault::EmptyArray: sendRaw(frame("\x80")); break;
    case Fault::NonArray: sendRaw(frame(encodeCbor(json{{"a", 1}}))); break;
    case Fault::JsonText: sendRaw(frame("[" + std::to_string(channel) + ",1.5]")); break;
    case Fault::Width1: sendPackage(json::array({channel, 1.5}), 1); break;
    case Fault::InvalidUtf8: sendRaw(frame("\x82" + ch + "\x61\xFF")); break;
  }
}

void RtdeService::readStream(const char* data, std::size_t size) {
  // Bytes are buffered in the reader and drained item by item until no whole item is left;
  // changed() follows each item so waiting tests see it.
  reader_.feed(data, size);
  std::string item;
  for (;;) {
    switch (reader_.take(item)) {
      case FrameReader::Item::None:
        if (reader_.broken()) {  // once: the stream ends with it
          std::lock_guard<std::mutex> guard(mutex_);
          errors_.push_back("a frame announced more than the stand-in takes: the stream is lost");
        }
        return;
      case FrameReader::Item::Frame: handleFrame(item); break;
      case FrameReader::Item::Ping: {
        std::lock_guard<std::mutex> guard(mutex_);
        ++keep_alives_;
        break;
      }
      case FrameReader::Item::Junk: {
        std::lock_guard<std::mutex> guard(mutex_);
        // Junk bytes are recorded as they arrived, beside the error messages.
        errors_.push_back(item);
        break;
      }
    }
    changed();
  }
}

void RtdeService::handleFrame(const std::string& payload) {
  ++frames_seen_;
  json package;
  const bool ok = decodeCbor(payload, package);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The raw payload is kept whether or not it decodes.
    payloads_.push_back(payload);
    // A package must be a non-empty array starting with an integer. Channel 100 with an object is
    // a recipe; every other valid package, whatever its channel, goes to inputs_.
    if (!ok || !package.is_array() || package.empty() || !package[0].is_number_integer()) {
      errors_.push_back("undecodable package of " + std::to_string(payload.size()) + " bytes");
    } else if (package[0].get<int>() == 100 && package.size() == 2 && package[1].is_object()) {
      // Called with mutex_ held, so registerRecipe changes topics_, next_due_ and errors_ under
      // it.
      registerRecipe(package[1]);
    } else {
      inputs_.push_back(package);
    }
  }
  changed();
}

void RtdeService::registerRecipe(const json& recipe) {
  try {
    // at() throws on a missing member and get() on a wrong type; both end in the catch below as a
    // recorded error, leaving the topics unchanged.
    const auto key = std::make_pair(recipe.at("to_server").get<bool>(), recipe.at("chanel").get<int>());
    const double frequency = recipe.at("frequency").get<double>();
    const json& segments = recipe.at("segments");
    if (!segments.is_array() ||
        !std::all_of(segments.begin(), segments.end(), [](const json& item) { return item.is_string(); })) {
      errors_.push_back("bad recipe: segments must be names");
      return;
    }
    // Frequency 0 with no segments removes the topic, and an output topic also loses its schedule.
    // The sequence counter in ticks_ is kept, so a later recipe on that channel continues its
    // numbering.
    const bool removal = frequency == 0.0 && segments.empty();
    if (removal) {
      topics_.erase(key);
      if (!key.first) next_due_.erase(key.second);
    } else {
      topics_[key] = recipe;
      // Streamed only at a rate it can schedule (at least once in 1,000 s);
      // a topic of any other rate (0, negative, NaN) is kept but never due.
      if (!key.first && frequency >= 1e-3) {
        // Registering or replacing an output topic makes it due at once; input topics are stored
        // but never scheduled.
        next_due_[key.second] = Clock::now();
      } else if (!key.first) {
        next_due_.erase(key.second);
      }
    }
  } catch (const json::exception& e) {
    errors_.push_back(std::string("bad recipe: ") + e.what());
  }
}

json RtdeService::generate(const std::string& item, uint64_t tick) const {
  if (item == "send_timestamp") {
    // Nanoseconds on the steady clock, not wall-clock time.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  }
  if (item == "sequence") return tick;
  if (endsWith(item, "_message")) return json::array();
  if (item == "R1_robot_mode") return "Running";
  if (item == "R1_safety_mode") return "Normal";
  if (item == "R1_runtime_state") return "Running";
  if (item == "R1_speed_scaling") return 1.0;
  json values = json::array();
  // Every other name, joint arrays and unknown names alike, gets six sine values phased by joint
  // index and advancing 0.001 per tick.
  for (int j = 0; j < 6; ++j) values.push_back(std::sin(static_cast<double>(tick) * 0.001 + j));
  return values;
}

void RtdeService::streamDue(Clock::time_point now) {
  std::vector<std::pair<int, json>> due_topics;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& topic : topics_) {
      if (topic.first.first) continue;
      const double frequency = topic.second.value("frequency", 0.0);
      // Topics are copied under the lock and streamed from the copies; only output topics with a
      // positive frequency and a schedule qualify.
      if (frequency > 0 && next_due_.count(topic.first.second)) due_topics.emplace_back(topic.first.second, topic.second);
    }
  }
  // A package is made only when the socket takes it at once, so its
  // send_timestamp is the time it is written; a client that does not keep up
  // loses packages instead of getting stale ones late. Every package due
  // takes its sequence number, sent or not, so losses show as gaps.
  const bool backlog = transport_ == Transport::Udp ? !datagrams_.empty() : !out_.empty();
  // backlog is computed once per turn, so any pending output makes every due channel skip all its
  // packages in this turn.
  for (const auto& topic : due_topics) {
    const int channel = topic.first;
    // period is 1 / frequency seconds, at least 1 µs.
    const auto period = std::max<Clock::duration>(
        std::chrono::microseconds(1), std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                          1.0 / topic.second.value("frequency", 1.0))));
    auto& due = next_due_[channel];
    if (due > now) continue;
    // Example: frequency 500 gives 2 ms; with due 7 ms in the past, count is 3 + 1 = 4, and due
    // moves 8 ms ahead, to 1 ms after now.
    const auto count = static_cast<uint64_t>((now - due) / period) + 1;
    due += period * static_cast<Clock::duration::rep>(count);
    // Behind by more than a burst: the newest go out, the older are skipped.
    const uint64_t sent = backlog ? 0 : std::min<uint64_t>(count, kMaxBurst);
    uint64_t& tick = ticks_[channel];
    // Skipped packages use up the oldest numbers: with tick 10 and count 100, 36 are skipped,
    // packages 46 to 109 go out and tick ends at 110.
    tick += count - sent;
    for (uint64_t i = 0; i < sent; ++i) {
      json package = json::array({channel});
      // Segments were checked to be strings at registration, so get<std::string> holds here; each
      // package is [channel, one value per segment in order].
      for (const auto& item : topic.second.value("segments", json::array())) {
        package.push_back(generate(item.get<std::string>(), tick));
      }
      ++tick;
      queueFrame(frame(encodeCbor(package)));
    }
    std::lock_guard<std::mutex> guard(mutex_);
    // The counters are updated under mutex_ so packagesStreamed and packagesSkipped read
    // consistent values.
    streamed_[channel] += sent;
    skipped_[channel] += count - sent;
  }
}

}  // namespace morv_standin
