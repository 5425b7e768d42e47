// The private object of ServiceInterface: the clients, the callbacks and
// every value the legacy calls keep between calls.
//
// Lifetime: the ServiceInterface copies count themselves in refCount and
// share one hold on the object (keepAlive); a thread that delivers callbacks
// holds it as well, for all of a package or log record. The last copy's end,
// on a thread that delivers no callback, waits for the callbacks in progress
// and ends the polling thread before it lets go, so that the object ends on
// that thread; otherwise (from a callback, or past a wait that ran out) it
// ends as the last delivery that holds it returns.
//
// Locks (no legacy operation holds two at once; none is held over a user
// callback):
//  - feedMutex: the five callback pairs and the deliveries in progress.
//  - profileValuesMutex: a leaf lock over the move profile's numbers and
//    records (jointMaxAcc .. teachCoord, globalWaypoints apart); never held
//    over a remote call or a sleep.
//  - profileMutex: globalWaypoints and the track moves.
//  - offlineTrackMutex: offlineWaypoints.
// The robot-control copies (toolDynamics .. jointRangeMax) and the stored
// parameter records are unlocked: one writer at a time.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "legacy_clock.h"
#include "morv/core/error.h"
#include "morv/interfaces/morv_api.h"
#include "morv/legacy/rs_types.h"
#include "morv/rpc/rpc_client.h"
#include "morv/rtde/rtde_client.h"

namespace quor {
namespace legacy {

namespace rs = ::morv_robot_namespace;
using common_interface::RobotInterface;

struct ServiceInterfaceImpl {
  /// A new object that holds itself (keepAlive) for its first copy.
  static ServiceInterfaceImpl* create();
  /// The last copy's end: silences the callbacks, waits (bounded) for a
  /// delivery in progress unless on a delivery thread, ends the RTDE client
  /// once no callback runs any more, and lets go of the copies' hold. The
  /// object ends here, or when a callback still running returns.
  static void releaseLastCopy(ServiceInterfaceImpl& impl) noexcept;

  ServiceInterfaceImpl();
  /// Ends the RTDE client first (its polling thread runs the handlers, which
  /// use this object), then the other members in reverse order.
  ~ServiceInterfaceImpl();
  ServiceInterfaceImpl(const ServiceInterfaceImpl&) = delete;
  ServiceInterfaceImpl& operator=(const ServiceInterfaceImpl&) = delete;

  /// The first robot's interface. Throws MorvException (-1) when login set
  /// none (the RPC login failed or the controller names no robot); inside
  /// the legacy handler that becomes 10004. Safe against a concurrent login.
  std::shared_ptr<RobotInterface> robot() const;
  void setRobot(std::shared_ptr<RobotInterface> robot);

  /// Sleeps and time of every legacy wait.
  LegacyClock::TimePoint now() const { return clock->now(); }
  void sleepFor(LegacyClock::Duration duration) { clock->sleepFor(duration); }

  std::shared_ptr<morv_sdk::RpcClient> rpcClient;
  std::shared_ptr<morv_sdk::RtdeClient> rtdeClient;
  std::shared_ptr<RobotInterface> robotInterface;  ///< through robot() / setRobot()
  int realtimeChannel = -1;  ///< -1: no topic registered yet
  int messageChannel = -1;
  /// The address the links were last logged in to (port -1: none yet): a
  /// login to another one drops them first, as they lead elsewhere.
  std::string linkedHost;
  int linkedPort = -1;

  std::mutex feedMutex;
  rs::RealTimeJointStatusCallback jointStatusCallback = nullptr;
  void* jointStatusArg = nullptr;
  rs::RealTimeRoadPointCallback roadPointCallback = nullptr;
  void* roadPointArg = nullptr;
  rs::RealTimeEndSpeedCallback endSpeedCallback = nullptr;
  void* endSpeedArg = nullptr;
  rs::RobotEventInfoCallback eventCallback = nullptr;
  void* eventArg = nullptr;
  rs::MovepStepNumNotifyCallback movepStepCallback = nullptr;
  void* movepStepArg = nullptr;

  std::mutex profileValuesMutex;  ///< leaf lock: jointMaxAcc .. teachCoord (see above)
  std::array<double, 6> jointMaxAcc{};
  std::array<double, 6> jointMaxVelc{};
  double endMaxLineAcc = 1.0;
  double endMaxLineVelc = 1.0;
  double endMaxAngleAcc = 1.0;
  double endMaxAngleVelc = 1.0;
  rs::ToolInEndDesc moveTool{};
  double jerkAccRatio = 0.0;
  float blendRadius = 0.0f;
  double trackPlaybackCycle = 0.0;
  int circularLoopTimes = 0;
  std::mutex profileMutex;
  std::vector<rs::wayPoint_S> globalWaypoints;
  rs::MoveRelative relativeMove{};
  rs::CoordCalibrateByJointAngleAndTool relativeMoveCoord{};
  bool arrivalAheadEnabled = false;
  double arrivalAheadDistance = 0.0;
  double arrivalAheadTime = 0.0;
  double arrivalAheadBlendDistance = 0.0;
  rs::CoordCalibrateByJointAngleAndTool teachCoord{};
  std::mutex offlineTrackMutex;
  std::vector<rs::wayPoint_S> offlineWaypoints;
  int startupValue = 1;
  std::atomic<int> teachState{0};
  bool startupFlagA = true;
  bool startupFlagB = true;
  std::atomic<bool> offlineTrackRunning{true};
  std::atomic<bool> tcp2CanbusMode{true};
  rs::ToolDynamicsParam toolDynamics{};
  rs::ToolInEndDesc toolKinematics{};
  int collisionClass = 0;
  std::vector<double> jointRangeMin = std::vector<double>(6, 0.0);
  std::vector<double> jointRangeMax = std::vector<double>(6, 0.0);
  rs::RobotRecongnitionParam recognitionParam{};
  rs::SeamTracking seamTracking{};
  rs::RobotBaseParameters baseParameters{};
  rs::RegulateSpeedModeParamConfig_t regulateSpeedParam{};
  rs::RobotJointsParameter jointsParameter{};
  std::atomic<int> eventInterruptCode{0};

  // ---- Bookkeeping of this library (not state of the older interface) ----

  /// ServiceInterface copies sharing this object.
  std::atomic<int> refCount{1};
  /// The copies' hold on this object (see Lifetime above); empty once the
  /// last copy has gone.
  std::shared_ptr<ServiceInterfaceImpl> keepAlive;
  /// Installed before use (tests: ServiceInterfaceAccess); not swapped while
  /// a call waits.
  std::shared_ptr<LegacyClock> clock = std::make_shared<SteadyLegacyClock>();
  /// Deliveries of callbacks in progress, by ticket, under feedMutex: a
  /// registration or an end waits until those that began before it have
  /// finished, for at most deliveryWaitLimit (tests:
  /// ServiceInterfaceAccess::setDeliveryWaitLimit).
  std::uint64_t nextDelivery = 0;
  std::vector<std::uint64_t> deliveriesRunning;
  std::condition_variable deliveryFinished;
  std::chrono::milliseconds deliveryWaitLimit{5000};
  /// Set for good when the object ends (or its C API context does): no
  /// callback is called any more and registrations are ignored.
  std::atomic<bool> feedSilenced{false};
  /// The first ticket after the silencing (under feedMutex).
  std::uint64_t silencedAt = 0;
  /// Bounds of the legacy waits: an arrival (waitarrive once the motion has
  /// an id, and the wait for joint positions) and a path buffer's validity.
  /// Set before use (tests: ServiceInterfaceAccess::setWaitLimits).
  LegacyClock::Duration arrivalLimit = std::chrono::seconds(300);
  LegacyClock::Duration bufferValidLimit = std::chrono::seconds(30);
  /// A real-time package with a short list was reported since the login.
  std::atomic<bool> shortPackageReported{false};
};

}  // namespace legacy
}  // namespace quor
