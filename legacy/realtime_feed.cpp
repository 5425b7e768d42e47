// Real-time state, robot messages and log records as legacy callbacks.
//
// The handlers run on the RTDE client's polling thread, the log callback on
// the thread whose call logs. Each delivery copies the callback pairs under
// feedMutex and calls them with no lock held, so a callback may register
// callbacks or destroy the object; a registration or an end from another
// thread waits (bounded) for the deliveries that may still hold what it
// replaces.
#include "realtime_feed.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "legacy_errors.h"
#include "morv/core/log.h"
#include "morv/legacy/service_interface.h"
#include "narrow.h"
#include "pose_math.h"

namespace quor {
namespace legacy {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kJoints = 6;

/// The object whose delivery runs on this thread, if any.
thread_local const ServiceInterfaceImpl* t_delivering = nullptr;

struct Callbacks {
  rs::RealTimeJointStatusCallback jointStatus;
  void* jointStatusArg;
  rs::RealTimeRoadPointCallback roadPoint;
  void* roadPointArg;
  rs::RobotEventInfoCallback event;
  void* eventArg;
  rs::MovepStepNumNotifyCallback movepStep;
  void* movepStepArg;
};

/// One delivery (a package, or a log record): the pairs as they were when
/// it began. The caller holds the object for as long as it lives.
class Delivery {
 public:
  explicit Delivery(ServiceInterfaceImpl& impl) : impl_(impl), outer_(t_delivering) {
    std::lock_guard<std::mutex> lock(impl.feedMutex);
    ticket_ = impl.nextDelivery++;
    impl.deliveriesRunning.push_back(ticket_);
    callbacks = {impl.jointStatusCallback, impl.jointStatusArg, impl.roadPointCallback, impl.roadPointArg,
                 impl.eventCallback,       impl.eventArg,       impl.movepStepCallback, impl.movepStepArg};
    t_delivering = &impl;
  }
  ~Delivery() {
    t_delivering = outer_;
    std::lock_guard<std::mutex> lock(impl_.feedMutex);
    auto& running = impl_.deliveriesRunning;
    running.erase(std::find(running.begin(), running.end(), ticket_));
    impl_.deliveryFinished.notify_all();
  }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

  /// False once the object is silenced, also halfway through this delivery
  /// (a callback that destroyed it).
  bool live() const noexcept { return !impl_.feedSilenced.load(); }

  Callbacks callbacks;

 private:
  ServiceInterfaceImpl& impl_;
  const ServiceInterfaceImpl* outer_;
  std::uint64_t ticket_ = 0;
};

/// Under feedMutex: whether every delivery that began before `ticket` has
/// finished.
bool finishedBefore(const ServiceInterfaceImpl& impl, std::uint64_t ticket) {
  const auto& running = impl.deliveriesRunning;
  return std::none_of(running.begin(), running.end(), [&](std::uint64_t each) { return each < ticket; });
}

/// Under `lock` (feedMutex): returns once the deliveries that began before
/// have finished, or after the limit; at once on a delivery thread (two
/// objects' callbacks could wait for each other).
void awaitLocked(ServiceInterfaceImpl& impl, std::unique_lock<std::mutex>& lock) {
  if (t_delivering != nullptr) return;
  const std::uint64_t before = impl.nextDelivery;
  impl.deliveryFinished.wait_for(lock, impl.deliveryWaitLimit, [&] { return finishedBefore(impl, before); });
}

/// Stores a pair (not on a silenced object); from another thread, returns
/// once no delivery that began before the change is still running (bounded).
/// From inside a callback it applies from the next package.
template <typename Store>
int storeCallback(ServiceInterfaceImpl& impl, bool present, Store store) {
  if (!present) return 0;
  std::unique_lock<std::mutex> lock(impl.feedMutex);
  if (impl.feedSilenced.load()) return 0;
  store();
  awaitLocked(impl, lock);
  return 0;
}

void reportShortPackage(ServiceInterfaceImpl& impl) {
  if (impl.shortPackageReported.exchange(true)) return;
  QUOR_LOG(LogHandler(), LogWarning)
      << "Real-time package dropped: a list holds fewer than six values (reported once per login)";
}

}  // namespace

morv_sdk::SubscribeCallback feedSubscription(ServiceInterfaceImpl& impl, PackageHandler handle) {
  const std::weak_ptr<ServiceInterfaceImpl> target = impl.keepAlive;
  return [target, handle](morv_sdk::InputParser& parser) {
    if (const auto self = target.lock()) handle(*self, parser);
  };
}

LogHandler logDelivery(ServiceInterfaceImpl& impl, rs::LogPrintCallback callback, void* arg) {
  const std::weak_ptr<ServiceInterfaceImpl> target = impl.keepAlive;
  return [target, callback, arg](int level, const char*, int, const std::string& text) {
    const auto self = target.lock();  // none while the object ends (its clients log their logout)
    if (!self) return;
    Delivery delivery(*self);
    if (delivery.live()) callback(legacyLogLevel(level), text.c_str(), arg);
  };
}

bool silenceFeed(ServiceInterfaceImpl& impl) noexcept {
  std::lock_guard<std::mutex> lock(impl.feedMutex);
  if (impl.feedSilenced.exchange(true)) return false;
  impl.silencedAt = impl.nextDelivery;
  impl.jointStatusCallback = nullptr;
  impl.roadPointCallback = nullptr;
  impl.endSpeedCallback = nullptr;
  impl.eventCallback = nullptr;
  impl.movepStepCallback = nullptr;
  return true;
}

void awaitDeliveries(ServiceInterfaceImpl& impl) noexcept {
  std::unique_lock<std::mutex> lock(impl.feedMutex);
  awaitLocked(impl, lock);
}

bool callbacksDone(ServiceInterfaceImpl& impl) noexcept {
  if (t_delivering != nullptr) return false;
  std::lock_guard<std::mutex> lock(impl.feedMutex);
  return impl.feedSilenced.load() && finishedBefore(impl, impl.silencedAt);
}

void handleRealtimePackage(ServiceInterfaceImpl& impl, morv_sdk::InputParser& parser) {
  // In the topic's order.
  enum { kQ, kCurrent, kTargetQ, kTargetQd, kTemperature, kPose, kQd, kVoltage, kTargetCurrent, kLists };
  std::array<std::vector<double>, kLists> lists;
  for (auto& list : lists) list = parser.popVectorDouble();
  for (const auto& list : lists) {
    if (list.size() < kJoints) {
      reportShortPackage(impl);
      return;
    }
  }

  rs::JointStatus joints[kJoints];
  for (int i = 0; i < kJoints; ++i) {
    rs::JointStatus& joint = joints[i];
    joint.current = truncateClamped<std::int32_t>(lists[kCurrent][i] * 1000);
    joint.speed = truncateClamped<std::int32_t>(lists[kQd][i] / kPi * 180);
    joint.position = narrowToFloat(lists[kQ][i]);
    joint.voltage = narrowToFloat(lists[kVoltage][i]);
    joint.temperature = narrowToFloat(lists[kTemperature][i]);
    joint.targetCurrent = truncateClamped<std::int32_t>(lists[kTargetCurrent][i] * 1000);
    joint.targetSpeed = narrowToFloat(lists[kTargetQd][i] / kPi * 180);
    joint.targetPosition = narrowToFloat(lists[kTargetQ][i]);
    joint.errorCode = 0;
  }
  const std::vector<double>& pose = lists[kPose];
  rs::wayPoint_S waypoint{};
  waypoint.position = {pose[0], pose[1], pose[2]};
  RPYToQuaternion(rs::Rpy{pose[3], pose[4], pose[5]}, waypoint.orientation);
  for (int i = 0; i < kJoints; ++i) waypoint.jointAngles[i] = lists[kQ][i];

  Delivery delivery(impl);
  const Callbacks& c = delivery.callbacks;
  if (c.jointStatus && delivery.live()) c.jointStatus(joints, kJoints, c.jointStatusArg);
  if (c.roadPoint && delivery.live()) c.roadPoint(&waypoint, c.roadPointArg);
  if (c.movepStep && delivery.live()) c.movepStep(0, c.movepStepArg);
}

void handleMessagePackage(ServiceInterfaceImpl& impl, morv_sdk::InputParser& parser) {
  const std::vector<common_interface::RobotMsg> messages = parser.popRobotMsgVector();
  if (messages.empty()) return;
  Delivery delivery(impl);
  const Callbacks& c = delivery.callbacks;
  for (const auto& message : messages) {
    impl.eventInterruptCode.store(-1);
    const rs::RobotEventInfo event{legacyEventType(message.code), message.code,
                                   fillEventContent(message.code, message.args)};
    if (c.event && delivery.live()) c.event(&event, c.eventArg);
  }
}

rs::LOG_LEVEL legacyLogLevel(int level) noexcept {
  switch (level) {
    case LogCritical: return rs::LL_CRITICAL;
    case LogError: return rs::LL_ERROR;
    case LogWarning: return rs::LL_WARNING;
    case LogInfo: return rs::LL_INFO;
    default: return rs::LL_DEBUG;
  }
}

int legacyEventType(int code) noexcept {
  if (code >= 10001 && code <= 10022) return code - 7899;
  if (code >= 20001 && code <= 20007) return code - 17800;
  if (code >= 20008 && code <= 20014) return code - 17707;
  if (code >= 20015 && code <= 20018) return code - 17610;
  switch (code) {
    case 30001:
    case 30010: return 18;
    case 30018:
    case 30044: return 2402;
    case 30020:
    case 30021:
    case 30033:
    case 30034:
    case 30040:
    case 30041: return 1101;
    case 30022: return 16;
    case 30047:
    case 30048: return 1102;
    case 30050: return 1006;
    case 30082:
    case 30084:
    case 30085: return 1104;
    default: break;
  }
  if ((code >= 30002 && code <= 30009) || (code >= 30011 && code <= 30016)) return 2402;
  if (code >= 30023 && code <= 30025) return 1004;
  return 10000;
}

std::string fillEventContent(int code, const std::vector<std::string>& args) {
  std::string content = common_interface::errorCode2Str(code);
  // Each search starts from the beginning. Nothing before the last filled
  // mark can match again except a '{' just before it followed by a '}' that
  // the argument brought, so searching from one character before that mark
  // finds the same "{}" in linear time.
  std::size_t from = 0;
  for (const std::string& arg : args) {
    if (content.size() < 2) break;
    const std::size_t mark = content.find("{}", from);
    if (mark == std::string::npos) break;
    content.replace(mark, 2, arg);
    from = mark == 0 ? 0 : mark - 1;
  }
  return content;
}

}  // namespace legacy
}  // namespace quor

using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::storeCallback;

int ServiceInterface::robotServiceRegisterRealTimeJointStatusCallback(
    morv_robot_namespace::RealTimeJointStatusCallback callback, void* arg) {
  return storeCallback(*impl, callback != nullptr, [&] {
    impl->jointStatusCallback = callback;
    impl->jointStatusArg = arg;
  });
}

int ServiceInterface::robotServiceRegisterRealTimeRoadPointCallback(
    morv_robot_namespace::RealTimeRoadPointCallback callback, void* arg) {
  return storeCallback(*impl, callback != nullptr, [&] {
    impl->roadPointCallback = callback;
    impl->roadPointArg = arg;
  });
}

int ServiceInterface::robotServiceRegisterRealTimeEndSpeedCallback(
    morv_robot_namespace::RealTimeEndSpeedCallback callback, void* arg) {
  return storeCallback(*impl, callback != nullptr, [&] {
    impl->endSpeedCallback = callback;
    impl->endSpeedArg = arg;
  });
}

int ServiceInterface::robotServiceRegisterRobotEventInfoCallback(
    morv_robot_namespace::RobotEventInfoCallback callback, void* arg) {
  return storeCallback(*impl, callback != nullptr, [&] {
    impl->eventCallback = callback;
    impl->eventArg = arg;
  });
}

int ServiceInterface::robotServiceRegisterMovepStepNumNotifyCallback(
    morv_robot_namespace::MovepStepNumNotifyCallback callback, void* arg) {
  return storeCallback(*impl, callback != nullptr, [&] {
    impl->movepStepCallback = callback;
    impl->movepStepArg = arg;
  });
}

int ServiceInterface::robotServiceRegisterLogPrintCallback(morv_robot_namespace::LogPrintCallback callback,
                                                           void* arg) {
  if (!callback) return morv_robot_namespace::ErrParam;
  ServiceInterfaceImpl& self = *impl;
  if (self.feedSilenced.load()) return 0;  // an ended C API context
  return quor::legacy::withLegacyHandler([&] {
    self.rpcClient->setLogHandler(quor::legacy::logDelivery(self, callback, arg));
    quor::legacy::awaitDeliveries(self);  // a record in progress may still call the earlier callback
    return 0;
  });
}
