// Fixture of the legacy motion suites: a logged-in object with the working
// move profile, the requests sent since a mark, and a test clock with a hook on sleeps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "legacy_fixture.h"
#include "pose_math.h"

namespace legacy_test {

using json = nlohmann::json;
using Joints = std::vector<double>;

/// One request as the controller saw it: the method without the robot's
/// name ("MotionControl.moveJoint", "Math.poseTrans") and its parameters.
struct Sent {
  std::string method;
  json params;
};

/// The stepping test clock, calling `hook` (when set) with the number of
/// the sleep (1, 2, ...) before each sleep.
class HookedClock : public quor::legacy::LegacyClock {
 public:
  TimePoint now() const override { return steps_.now(); }
  void sleepFor(Duration duration) override {
    int n = 0;
    std::function<void(int)> hook;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      n = ++sleeps_;
      hook = hook_;
    }
    if (hook) hook(n);
    steps_.sleepFor(duration);
  }
  void setHook(std::function<void(int)> hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    hook_ = std::move(hook);
    sleeps_ = 0;
  }
  int sleeps() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return sleeps_;
  }
  Duration slept() const { return steps_.slept(); }

 private:
  quor::legacy::SteppingClock steps_;
  mutable std::mutex mutex_;
  std::function<void(int)> hook_;
  int sleeps_ = 0;
};

/// Six joint angles as a waypoint (position and orientation zero).
inline morv_robot_namespace::wayPoint_S waypointOf(const Joints& q) {
  morv_robot_namespace::wayPoint_S waypoint{};
  for (int i = 0; i < 6; ++i) waypoint.jointAngles[i] = q[static_cast<std::size_t>(i)];
  return waypoint;
}

class LegacyMotion : public LegacyLoggedIn {
 protected:
  void SetUp() override {
    LegacyLoggedIn::SetUp();
    if (HasFatalFailure()) return;
    ServiceInterfaceAccess::setClock(service, hooked);
    ASSERT_EQ(service.robotServiceInitGlobalMoveProfile(), 0);
    mark();
  }

  /// Requests from here on are what sent() returns.
  void mark() { mark_ = standin.rpc().requestCount(); }

  /// The requests since the last mark, in order.
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    const std::vector<std::string> all = standin.rpc().requests();
    for (std::size_t i = mark_; i < all.size(); ++i) {
      const json request = json::parse(all[i]);
      std::string method = request.at("method").get<std::string>();
      if (method.rfind("rob1.", 0) == 0) method.erase(0, 5);
      out.push_back({method, request.value("params", json::object())});
    }
    return out;
  }
  /// The methods of sent(), in order.
  std::vector<std::string> sentMethods() {
    std::vector<std::string> methods;
    for (const Sent& s : sent()) methods.push_back(s.method);
    return methods;
  }
  /// The requests of one method since the mark.
  std::vector<json> sentOf(const std::string& method) {
    std::vector<json> params;
    for (const Sent& s : sent()) {
      if (s.method == method) params.push_back(s.params);
    }
    return params;
  }

  /// Answers `method` of the first robot (e.g. "MotionControl.moveJoint")
  /// with `result` from now on.
  void pin(const std::string& method, const json& result) { standin.rpc().setResult(robotMethod(method), result); }

  /// The stand-in robot's state, read under its lock.
  Joints standinJoints() {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    return standin.robot().joint_positions;
  }
  Joints standinPose() {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    return standin.robot().tcp_pose;
  }
  void setMotionDuration(Ms duration) {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().motion_duration = duration;
  }

  /// The stand-in's forward kinematics (its tool pose of six joints).
  Joints poseOf(const Joints& q) {
    auto algorithm = impl().rpcClient->getRobotInterface("rob1")->getRobotAlgorithm();
    return std::get<0>(algorithm->forwardKinematics(q));
  }

  /// The waypoint forms of the joint and line moves.
  int jointMove(const Joints& q, bool block) {
    morv_robot_namespace::wayPoint_S waypoint = waypointOf(q);
    return service.robotServiceJointMove(waypoint, block);
  }
  int lineMove(const Joints& q, bool block) {
    morv_robot_namespace::wayPoint_S waypoint = waypointOf(q);
    return service.robotServiceLineMove(waypoint, block);
  }

  std::shared_ptr<HookedClock> hooked = std::make_shared<HookedClock>();

 private:
  std::size_t mark_ = 0;
};

/// Element-wise comparison within `tolerance`.
inline ::testing::AssertionResult near(const std::vector<double>& actual, const std::vector<double>& expected,
                                       double tolerance = 1e-9) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure() << "element " << i << ": " << actual[i] << " vs " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace legacy_test
