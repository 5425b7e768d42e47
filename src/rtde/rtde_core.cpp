#include "rtde/rtde_core.h"

#include <cerrno>

#include "rtde/package_codec.h"
#include "rtde/topic_ops.h"

namespace quor {
namespace morv_sdk {

using common_interface::RtdeRecipe;
using link::Clock;

RtdeCore::RtdeCore(const link::LinkPolicy& linkPolicy, const RtdeTexts& texts)
    : LinkCore(linkPolicy),
      texts_(texts),
      parser_(
          [this](const char* data, uint64_t size, uint8_t) {
            // A subscriber may have ended the link while earlier frames of the
            // same read were handled: the rest belongs to a link that is gone.
            if (reading_ == nullptr || !reading_->down) dispatcher_.dispatch(data, static_cast<std::size_t>(size));
            return 0;
          },
          limits_.max_frame_payload),
      dispatcher_(
          topics_, texts.unknownChannelShowsPackage,
          [this](int level, int line, const std::string& text) {
            ::quor::Log(logHandler(), level, policy().source, line).stream() << text;
          },
          texts.packageErrors) {}

void RtdeCore::setLimits(const Limits& limits) {
  std::lock_guard<std::mutex> guard(limitsMutex_);
  limits_ = limits;
}

RtdeCore::Limits RtdeCore::limits() const {
  std::lock_guard<std::mutex> guard(limitsMutex_);
  return limits_;
}

void RtdeCore::onLost(const link::Link& link) {
  peerMaps_.forget(link.generation);
  topics_.forget(link.generation);
}

bool RtdeCore::ready(const char* notConnected, const char* notLogined) {
  if (notConnected != nullptr && !probe()) {
    LINK_LOG(LogError) << notConnected;
    return false;
  }
  if (!logined()) {
    LINK_LOG(LogError) << notLogined;
    return false;
  }
  return true;
}

// --- topics --------------------------------------------------------------------

int RtdeCore::setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel) {
  if (!ready(texts_.setTopicNotConnected, texts_.setTopicNotLogined)) return -1;
  return registerTopic(
      topics_, peerMaps_.items(to_server), to_server, names, frequency, chanel,
      to_server ? texts_.runOutInput : texts_.runOutOutput, [this](const std::string& text) { LINK_LOG(LogError) << text; },
      [this](const RtdeRecipe& recipe) { return publishRecipe(recipe); });
}

int RtdeCore::removeTopic(bool to_server, int chanel) {
  if (!ready(texts_.removeNotConnected, texts_.removeNotLogined)) return 1;
  if (chanel < 0) {
    // A negative channel made free would come back from setTopic as a failure.
    LINK_LOG(LogError) << "removeTopic: invalid chanel " << chanel;
    return -1;
  }
  unregisterTopic(topics_, to_server, chanel, [this](const RtdeRecipe& recipe) { return publishRecipe(recipe); });
  return 0;
}

int RtdeCore::subscribe(int chanel, SubscribeCallback callback) {
  topics_.subscribe(chanel, std::move(callback));
  return 0;
}

int RtdeCore::publishRecipe(const RtdeRecipe& recipe) {
  return publish(kRecipeChannel, [&recipe](OutputBuilder& builder) { builder.push(recipe); });
}

// --- sending -------------------------------------------------------------------

int RtdeCore::publish(int chanel, const PublishCallback& callback) {
  if (!ready(texts_.publishNotConnected, texts_.publishNotLogined)) return -1;
  if (!callback) return -1;
  std::string text;
  std::vector<uint8_t> frame;
  const std::size_t payload = buildFrame(chanel, callback, text, frame);
  LINK_LOG(LogInfo) << "publish " << text;
  if (payload > kMaxSentPayload) {
    // A two-byte length cannot describe it; a cut length would break the stream.
    LINK_LOG(LogError) << texts_.sendFailed << link::systemError(EMSGSIZE).message();
    return -1;
  }
  return sendFrame(frame);
}

int RtdeCore::sendFrame(const std::vector<uint8_t>& frame) {
  if (!logined()) {
    LINK_LOG(LogError) << "RTDE send failed because client has not logined yet";
    return -1;
  }
  const auto current = link();
  if (!current) {
    LINK_LOG(LogError) << texts_.sendFailed << link::systemError(ENOTCONN).message();
    return -1;
  }
  const Sent sent = LinkCore::send(*current, reinterpret_cast<const char*>(frame.data()), frame.size(),
                                   Clock::now() + limits().send_wait);
  if (!sent.error) return 0;
  if (sent.error == link::systemError(ETIMEDOUT)) {
    LINK_LOG(LogError) << texts_.sendTimeout;
  } else {
    LINK_LOG(LogError) << texts_.sendFailed << sent.error.message();
  }
  afterFailedSend(current, sent);
  return -1;
}

// --- receiving -----------------------------------------------------------------

bool RtdeCore::feed(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size) {
  if (parserGeneration_ != link->generation) {
    parser_.reset();  // a partial frame of an older link does not join this one
    parserGeneration_ = link->generation;
  }
  // A frame left unfinished has lost its rest when a datagram begins with a
  // header: completed with the next frame's bytes, it would decode as values
  // that were never sent.
  if (policy().datagram && parser_.startDatagram(data, size)) frameCut();
  reading_ = link.get();
  const int result = parser_.parse(data, size);
  reading_ = nullptr;
  if (result != SofFrameParser::kTooLong) return true;
  LINK_LOG(LogError) << texts_.recvFailed << "frame longer than " << parser_.maxPayload() << " bytes";
  parser_.reset();
  return false;
}

void RtdeCore::frameCut() {
  // Counted always, recorded at most once a period: a lossy network must not
  // flood the log.
  const uint64_t cut = framesCut_.fetch_add(1, std::memory_order_relaxed) + 1;
  const auto now = Clock::now();
  if (now < nextFramesCutRecord_) return;
  nextFramesCutRecord_ = now + limits().frames_cut_record_period;
  LINK_LOG(LogWarning) << texts_.framesCut << cut - framesCutRecorded_;
  framesCutRecorded_ = cut;
}

bool RtdeCore::readFailed(const std::error_code& error) {
  LINK_LOG(LogError) << texts_.recvFailed << error.message();
  LINK_LOG(LogError) << "Data: ";  // a failed read brings no bytes
  if (++retryCount_ <= 3) return false;
  LINK_LOG(LogError) << texts_.retryFailed;
  retryCount_ = 0;
  return true;
}

}  // namespace morv_sdk
}  // namespace quor
