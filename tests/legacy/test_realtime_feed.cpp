// The legacy real-time and message handlers fed packages in-process, the
// event table, the text filling, the log level map and the exception codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "float_overflow.h"
#include "legacy_errors.h"
#include "morv/legacy/service_interface.h"
#include "realtime_feed.h"
#include "rtde/package_access.h"
#include "service_interface_access.h"

namespace {

namespace rs = morv_robot_namespace;
using nlohmann::json;
using quor::legacy::ServiceInterfaceAccess;
using quor::legacy::ServiceInterfaceImpl;
using quor::morv_sdk::InputParser;
using quor::morv_sdk::PackageAccess;

/// A JointStatus copied out of its packed layout (its fields are not aligned,
/// so they may not be bound to references).
struct Joint {
  // The fields are in the order onJoints copies them, so brace initialisation fills them one to
  // one.
  int32_t current, speed;
  float position, voltage, temperature;
  int32_t targetCurrent;
  float targetSpeed, targetPosition;
  uint16_t errorCode;
};

/// What the callbacks saw.
struct Seen {
  // Each counter counts calls to one callback; joints holds only the records of the latest call.
  std::vector<Joint> joints;
  int jointCount = 0;
  int jointCalls = 0;
  rs::wayPoint_S waypoint{};
  int roadPointCalls = 0;
  std::vector<int> steps;
  int endSpeedCalls = 0;
  std::vector<rs::RobotEventInfo> events;
};

// Each packed record is copied field by field into a Joint, after the list is cleared, so a second
// package replaces the first instead of adding to it.
void onJoints(const rs::JointStatus* joints, int count, void* arg) {
  auto& seen = *static_cast<Seen*>(arg);
  seen.joints.clear();
  for (int i = 0; i < count; ++i) {
    const rs::JointStatus& j = joints[i];
    seen.joints.push_back({j.current, j.speed, j.position, j.voltage, j.temperature, j.targetCurrent, j.targetSpeed,
                           j.targetPosition, j.errorCode});
  }
  seen.jointCount = count;
  ++seen.jointCalls;
}
void onRoadPoint(const rs::wayPoint_S* waypoint, void* arg) {
  static_cast<Seen*>(arg)->waypoint = *waypoint;
  ++static_cast<Seen*>(arg)->roadPointCalls;
}
void onStep(int step, void* arg) { static_cast<Seen*>(arg)->steps.push_back(step); }
// Only the number of calls is kept; the speed value is not checked.
void onEndSpeed(double, void* arg) { ++static_cast<Seen*>(arg)->endSpeedCalls; }
void onEvent(const rs::RobotEventInfo* event, void* arg) { static_cast<Seen*>(arg)->events.push_back(*event); }

class Feed : public testing::Test {
 protected:
  // Every callback is registered with &seen as its argument, which the free functions above cast
  // back to Seen.
  void SetUp() override {
    service.robotServiceRegisterRealTimeJointStatusCallback(onJoints, &seen);
    service.robotServiceRegisterRealTimeRoadPointCallback(onRoadPoint, &seen);
    service.robotServiceRegisterMovepStepNumNotifyCallback(onStep, &seen);
    service.robotServiceRegisterRealTimeEndSpeedCallback(onEndSpeed, &seen);
    service.robotServiceRegisterRobotEventInfoCallback(onEvent, &seen);
  }
  // The handlers take the ServiceInterfaceImpl inside service directly, so tests feed packages
  // straight to it in-process.
  ServiceInterfaceImpl& impl() { return ServiceInterfaceAccess::impl(service); }

  /// Nine lists of six values; list `which` replaced when given.
  static json realtimePackage(int which = -1, const json& list = json()) {
    // Index 0 holds the leading 0 and list k sits at index k + 1, which is why later tests write
    // package[2] for currents and package[9] for target currents.
    json package = json::array({0});
    for (int i = 0; i < 9; ++i) package.push_back(i == which ? list : json::array({0.1, 0.2, 0.3, 0.4, 0.5, 0.6}));
    return package;
  }
  // The package is loaded into a fresh InputParser and handled synchronously, so the callbacks
  // have run when this returns.
  void feedRealtime(json package) {
    InputParser parser;
    PackageAccess::load(parser, std::move(package));
    quor::legacy::handleRealtimePackage(impl(), parser);
  }
  void feedMessages(const json& messages) {
    InputParser parser;
    PackageAccess::load(parser, json::array({1, messages}));
    quor::legacy::handleMessagePackage(impl(), parser);
  }
  // Arguments travel as strings, in the form fillEventContent receives them.
  static json message(int code, const std::vector<std::string>& args = {}) {
    return {{"timestamp", 1}, {"level", "ERROR"}, {"code", code}, {"source", "rob1"}, {"args", args}};
  }

  ServiceInterface service;
  Seen seen;
};

TEST_F(Feed, RealtimePackageBecomesJointRecordsAndWaypoint) {
  // Lists in the topic's order: q, current, target q, target qd, temperature,
  // TCP pose, qd, voltage, target current.
  json package = json::array({0});
  package.push_back({0.5, 0.1, 0.2, 0.3, 0.4, 0.6});
  package.push_back({0.0125, -0.0125, 2.5, 0, 0, 0});
  package.push_back({0.25, 0, 0, 0, 0, 0});
  package.push_back({1.0, -1.0, 0, 0, 0, 0});
  package.push_back({31.5, 0, 0, 0, 0, 0});
  package.push_back({0.3, -0.2, 0.1, 0.0, 0.0, 1.5707963267948966});
  package.push_back({1.0, -1.0, 0, 0, 0, 0});
  package.push_back({48.25, 0, 0, 0, 0, 0});
  package.push_back({-0.0019, 0.5, 0, 0, 0, 0});
  // Currents are scaled by 1000 and truncated toward zero: 0.0125 gives 12.5 and then 12, -0.0125
  // gives -12, and 2.5 gives 2500.
  feedRealtime(package);

  ASSERT_EQ(seen.jointCalls, 1);
  ASSERT_EQ(seen.jointCount, 6);
  const Joint& j0 = seen.joints[0];
  EXPECT_EQ(j0.current, 12);
  EXPECT_EQ(seen.joints[1].current, -12);  // toward zero
  EXPECT_EQ(seen.joints[2].current, 2500);
  // A qd of 1.0 rad/s is 57.29578 degrees/s, stored truncated as 57 in the integer speed field,
  // while target qd keeps the float 57.29578.
  EXPECT_EQ(j0.speed, 57);
  EXPECT_EQ(seen.joints[1].speed, -57);
  EXPECT_FLOAT_EQ(j0.targetSpeed, 57.29578f);  // not truncated
  EXPECT_FLOAT_EQ(seen.joints[1].targetSpeed, -57.29578f);
  EXPECT_FLOAT_EQ(j0.position, 0.5f);
  EXPECT_FLOAT_EQ(j0.targetPosition, 0.25f);
  EXPECT_FLOAT_EQ(j0.temperature, 31.5f);
  EXPECT_FLOAT_EQ(j0.voltage, 48.25f);
  // Target currents are also scaled by 1000 and truncated: -0.0019 gives -1.9 and then -1, and 0.5
  // gives 500.
  EXPECT_EQ(j0.targetCurrent, -1);
  EXPECT_EQ(seen.joints[1].targetCurrent, 500);
  EXPECT_EQ(j0.errorCode, 0);

  ASSERT_EQ(seen.roadPointCalls, 1);
  EXPECT_DOUBLE_EQ(seen.waypoint.position.x, 0.3);
  EXPECT_DOUBLE_EQ(seen.waypoint.position.y, -0.2);
  EXPECT_DOUBLE_EQ(seen.waypoint.position.z, 0.1);
  EXPECT_NEAR(seen.waypoint.orientation.w, std::sqrt(0.5), 1e-12);  // a quarter turn about z
  // The TCP pose's yaw of π/2 gives w = z = √0.5; the joint angles come from q unchanged.
  EXPECT_NEAR(seen.waypoint.orientation.z, std::sqrt(0.5), 1e-12);
  EXPECT_DOUBLE_EQ(seen.waypoint.jointAngles[0], 0.5);
  EXPECT_DOUBLE_EQ(seen.waypoint.jointAngles[5], 0.6);

  // One step notification arrives per package, with step 0.
  EXPECT_EQ(seen.steps, std::vector<int>{0});
  EXPECT_EQ(seen.endSpeedCalls, 0);  // the controller sends no end speed
}

TEST_F(Feed, IntegerFieldsClampAndNanGivesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t max = std::numeric_limits<int32_t>::max();
  const int32_t min = std::numeric_limits<int32_t>::min();
  json package = realtimePackage();
  package[2] = {1e12, -1e12, nan, 2147483.6475, 0, 0};  // currents (x 1000)
  package[7] = {1e300, -1e300, nan, 0, 0, 0};          // qd
  package[9] = {nan, 1e12, -1e12, 0, 0, 0};            // target currents
  feedRealtime(package);
  ASSERT_EQ(seen.jointCalls, 1);
  EXPECT_EQ(seen.joints[0].current, max);
  EXPECT_EQ(seen.joints[1].current, min);
  EXPECT_EQ(seen.joints[2].current, 0);
  // 2147483.6475 × 1000 = 2147483647.5, which truncates to exactly INT32_MAX without any clamping.
  EXPECT_EQ(seen.joints[3].current, 2147483647);
  // A qd of 1e300 is still out of int range after conversion to degrees, so it clamps; NaN gives
  // 0.
  EXPECT_EQ(seen.joints[0].speed, max);
  EXPECT_EQ(seen.joints[1].speed, min);
  EXPECT_EQ(seen.joints[2].speed, 0);
  EXPECT_EQ(seen.joints[0].targetCurrent, 0);
  EXPECT_EQ(seen.joints[1].targetCurrent, max);
  EXPECT_EQ(seen.joints[2].targetCurrent, min);
}

TEST_F(Feed, FloatFieldsTakeValuesBeyondTheFloatRangeAsInfinities) {
  constexpr double kPi = 3.141592653589793;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    double value;
    float expected;
  } cases[] = {{1e300, inf},      {-1e300, -inf}, {nan, std::nanf("")}, {0.5, 0.5f},
               {-48.25, -48.25f}, {3e38, 3e38f},  {1e-300, 0.0f}};
  // 1e300 is beyond float and becomes ±infinity; 3e38 is below the float maximum of about 3.4e38
  // and stays finite; 1e-300 underflows to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const json list = std::vector<double>(6, c.value);
    json package = realtimePackage();
    package[1] = package[3] = package[5] = package[8] = list;  // q, target q, temperatures, voltages
    package[4] = std::vector<double>(6, c.value * kPi / 180);  // target qd, sent in radians
    // The fixture persists across iterations, so the count is reset to check that this package
    // alone was delivered.
    seen.jointCalls = 0;
    // A plain cast gives the same infinity, but as undefined behaviour that
    // raises the overflow flag.
    EXPECT_FALSE(morv_test::raisesFloatOverflow([&] { feedRealtime(package); }));
    ASSERT_EQ(seen.jointCalls, 1);
    // NaN never equals itself, so a NaN expectation is checked with isnan.
    const auto same = [&](float field) { return std::isnan(c.expected) ? std::isnan(field) : field == c.expected; };
    for (const Joint& joint : seen.joints) {
      EXPECT_TRUE(same(joint.position)) << joint.position;
      EXPECT_TRUE(same(joint.targetPosition)) << joint.targetPosition;
      EXPECT_TRUE(same(joint.temperature)) << joint.temperature;
      EXPECT_TRUE(same(joint.voltage)) << joint.voltage;
      EXPECT_TRUE(same(joint.targetSpeed)) << joint.targetSpeed;
    }
  }
}

TEST_F(Feed, ShortListDropsThePackageAndWarnsOnce) {
  for (int which = 0; which < 9; ++which) {
    // A short list in any of the nine positions drops the package, but only the first one seen
    // writes [Warning] to stderr; the eight after it are dropped without a message.
    testing::internal::CaptureStderr();
    feedRealtime(realtimePackage(which, json::array({1, 2, 3, 4, 5})));
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned.find("[Warning]") != std::string::npos, which == 0) << which << ": " << warned;
  }
  feedRealtime(json::array({0}));  // no lists at all
  // Ten packages were dropped, and none of them reached a callback.
  EXPECT_EQ(seen.jointCalls + seen.roadPointCalls + static_cast<int>(seen.steps.size()), 0);
  feedRealtime(realtimePackage(5, json::array({0, 0, 0, 0, 0, 0, 7})));  // longer lists are fine
  EXPECT_EQ(seen.jointCalls, 1);
}

TEST_F(Feed, FailedPopDeliversNothingAndReleasesTheLock) {
  // A string where list 8 belongs makes the handler throw, and so does a message object that lacks
  // the expected keys.
  EXPECT_ANY_THROW(feedRealtime(realtimePackage(8, json("not a list"))));
  InputParser parser;
  PackageAccess::load(parser, json::array({1, json::array({json::object({{"code", 1}})})}));  // keys missing
  EXPECT_ANY_THROW(quor::legacy::handleMessagePackage(impl(), parser));
  EXPECT_EQ(seen.jointCalls + static_cast<int>(seen.events.size()), 0);
  // feedMutex is free again: a registration and the next package go through.
  service.robotServiceRegisterRealTimeJointStatusCallback(onJoints, &seen);
  feedRealtime(realtimePackage());
  EXPECT_EQ(seen.jointCalls, 1);
}

TEST_F(Feed, NullRegistrationKeepsTheEarlierPair) {
  Seen other;
  // A null callback returns 0 but leaves the earlier callback and its argument in place, so only
  // seen is fed.
  EXPECT_EQ(service.robotServiceRegisterRealTimeJointStatusCallback(nullptr, &other), 0);
  EXPECT_EQ(service.robotServiceRegisterRobotEventInfoCallback(nullptr, &other), 0);
  feedRealtime(realtimePackage());
  feedMessages(json::array({message(30001)}));
  EXPECT_EQ(seen.jointCalls, 1);
  EXPECT_EQ(seen.events.size(), 1u);
  EXPECT_EQ(other.jointCalls + static_cast<int>(other.events.size()), 0);
}

TEST_F(Feed, MessagesBecomeEventsInOrder) {
  // Event types come from legacyEventType: 30042 and 30017 fall outside every range and give
  // 10000, while 20015 gives 2405; the content fills 30042's marks with "3" and "80".
  impl().eventInterruptCode = 0;
  feedMessages(json::array({message(30042, {"3", "80"}), message(20015), message(30017)}));
  ASSERT_EQ(seen.events.size(), 3u);
  EXPECT_EQ(seen.events[0].eventType, 10000);
  EXPECT_EQ(seen.events[0].eventCode, 30042);
  EXPECT_EQ(seen.events[0].eventContent, "Joint 3 temperature too high(>80℃)");
  EXPECT_EQ(seen.events[1].eventType, 2405);
  EXPECT_EQ(seen.events[2].eventType, 10000);
  EXPECT_EQ(impl().eventInterruptCode.load(), -1);
}

// A non-empty message list sets eventInterruptCode to -1 even with no callback registered; an
// empty list holds no message and leaves the 7 in place.
TEST_F(Feed, EveryMessageInterruptsAlsoWithoutCallback) {
  ServiceInterface bare;
  ServiceInterfaceImpl& state = ServiceInterfaceAccess::impl(bare);
  state.eventInterruptCode = 7;
  InputParser parser;
  PackageAccess::load(parser, json::array({1, json::array({message(1)})}));
  quor::legacy::handleMessagePackage(state, parser);
  EXPECT_EQ(state.eventInterruptCode.load(), -1);
  state.eventInterruptCode = 7;
  PackageAccess::load(parser, json::array({1, json::array()}));  // an empty list: no message
  quor::legacy::handleMessagePackage(state, parser);
  EXPECT_EQ(state.eventInterruptCode.load(), 7);
}

TEST(LegacyEventType, Table) {
  // Codes outside the listed ranges, including 0, -1 and 99999, give 10000; each range is checked
  // at its ends and just past them, for example 10001 → 2102 and 10022 → 2123, with 10023 back at
  // 10000.
  const std::vector<std::pair<int, int>> cases = {
      {0, 10000},     {10000, 10000}, {10001, 2102},  {10022, 2123},  {10023, 10000}, {20001, 2201},
      {20007, 2207},  {20008, 2301},  {20014, 2307},  {20015, 2405},  {20018, 2408},  {20019, 10000},
      {30000, 10000}, {30001, 18},    {30002, 2402},  {30009, 2402},  {30010, 18},    {30011, 2402},
      {30016, 2402},  {30017, 10000}, {30018, 2402},  {30019, 10000}, {30020, 1101},  {30021, 1101},
      {30022, 16},    {30023, 1004},  {30025, 1004},  {30026, 10000}, {30033, 1101},  {30034, 1101},
      {30040, 1101},  {30041, 1101},  {30044, 2402},  {30047, 1102},  {30048, 1102},  {30050, 1006},
      {30082, 1104},  {30083, 10000}, {30084, 1104},  {30085, 1104},  {-1, 10000},    {99999, 10000}};
  for (const auto& c : cases) EXPECT_EQ(quor::legacy::legacyEventType(c.first), c.second) << c.first;
}

// Marks are filled left to right, and the search also sees text that earlier arguments left. For
// code 0, "Debug message {}": "{{}" gives "Debug message {{}", whose inner "{}" takes "}" to form
// "Debug message {}", and "Z" then fills that.
TEST(FillEventContent, ArgumentsFillMarksLeftToRight) {
  using quor::legacy::fillEventContent;
  const int code = 30042;  // "Joint {} temperature too high(>{}℃)"
  EXPECT_EQ(fillEventContent(code, {"2", "90"}), "Joint 2 temperature too high(>90℃)");
  EXPECT_EQ(fillEventContent(code, {"2"}), "Joint 2 temperature too high(>{}℃)");
  EXPECT_EQ(fillEventContent(code, {"2", "90", "extra"}), "Joint 2 temperature too high(>90℃)");
  EXPECT_EQ(fillEventContent(code, {}), "Joint {} temperature too high(>{}℃)");
  // An argument holding "{}" is found again by the next one.
  EXPECT_EQ(fillEventContent(code, {"{}", "5"}), "Joint 5 temperature too high(>{}℃)");
  // A "{}" formed across the end of the previous argument is found too.
  EXPECT_EQ(fillEventContent(0, {"{{}", "}", "Z"}), "Debug message Z");
  // The text for 30001 has no mark, so its argument is ignored; in the last case the empty first
  // argument takes the only mark and x finds none.
  EXPECT_EQ(fillEventContent(30001, {"unused"}), "Something is pulling the robot.");
  EXPECT_EQ(fillEventContent(0, {""}), "Debug message ");
  EXPECT_EQ(fillEventContent(0, {"", "x"}), "Debug message ");
}

// Levels 0 to 3 map from critical down to info; any other value, negatives included, gives debug.
TEST(LegacyLogLevel, Map) {
  using quor::legacy::legacyLogLevel;
  EXPECT_EQ(legacyLogLevel(0), rs::LL_CRITICAL);
  EXPECT_EQ(legacyLogLevel(1), rs::LL_ERROR);
  EXPECT_EQ(legacyLogLevel(2), rs::LL_WARNING);
  EXPECT_EQ(legacyLogLevel(3), rs::LL_INFO);
  for (int other : {4, 5, 6, -1}) EXPECT_EQ(legacyLogLevel(other), rs::LL_DEBUG) << other;
}

TEST(ExceptionToLegacyCode, TableAndText) {
  const std::vector<std::pair<int, int>> cases = {{-1, 10004}, {-2, 10004}, {-3, 10003}, {-4, 10008},
                                                  {-5, 10008}, {-6, 10007}, {-7, 10010}, {-8, 10008},
                                                  {0, 10008},  {5, 10008},  {-32601, 10008}};
  // MorvException codes -1 and -2 give 10004, -3 gives 10003, -6 gives 10007 and -7 gives 10010;
  // every other listed code, 0, 5 and -32601 among them, gives 10008. Each one also prints
  // function-message to stderr.
  for (const auto& c : cases) {
    std::ostringstream captured;
    // cerr is pointed at a local buffer and restored before the checks, since captured is
    // destroyed at the end of each iteration.
    std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
    const int code = quor::legacy::withLegacyHandler(
        [&]() -> int { throw quor::common_interface::MorvException(c.first, "getDof", "went wrong"); });
    std::cerr.rdbuf(saved);
    EXPECT_EQ(code, c.second) << c.first;
    EXPECT_EQ(captured.str(), "getDof-went wrong\n");
  }
  // A normal return passes through unchanged, and exceptions of other types are not caught.
  EXPECT_EQ(quor::legacy::withLegacyHandler([] { return 42; }), 42);
  EXPECT_THROW(quor::legacy::withLegacyHandler([]() -> int { throw std::runtime_error("other"); }),
               std::runtime_error);
}

}  // namespace
