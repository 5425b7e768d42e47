// The C API against the stand-in: a C program's session, login, callbacks
// and destroying contexts that are in use.
#include <atomic>
#include <thread>

#include "c_api_fixture.h"
#include "c_checks.h"

namespace c_api_test {
namespace {

using Ms = std::chrono::milliseconds;

TEST_F(CApi, APlainCProgramRunsItsSession) {
  morv_standin::LegacyStandin standin;
  EXPECT_EQ(run_c_client("127.0.0.1", standin.basePort()), 0);
  EXPECT_EQ(rsContexts().size(), 0u);
}

// The 20 ms pause gives any stray connection time to appear before the test checks that no RPC
// request or RTDE client arrived.
TEST_F(CApi, LoginWithAnUnknownHandleSendsNothing) {
  morv_standin::LegacyStandin standin;
  EXPECT_EQ(rs_login(kUnknownHandle, "127.0.0.1", standin.basePort()), 1002);
  std::this_thread::sleep_for(Ms(20));
  EXPECT_TRUE(standin.rpc().requests().empty());
  EXPECT_EQ(standin.rtde().clientsAccepted(), 0);
}

TEST_F(CApiLoggedIn, LoginStatusFollowsLoginAndLogout) {
  bool status = false;
  ASSERT_EQ(rs_get_login_status(handle, &status), 0);
  EXPECT_TRUE(status);
  EXPECT_EQ(rs_logout(handle), 0);
  ASSERT_EQ(rs_get_login_status(handle, &status), 0);
  EXPECT_FALSE(status);
}

// The counters are atomic because callbacks run on the client's thread while the test thread reads
// them.
struct Received {
  std::atomic<int> joints{0};
  std::atomic<int> waypoints{0};
  std::atomic<int> steps{0};
  std::atomic<int> events{0};
  std::atomic<int> lastEventCode{0};
};

TEST_F(CApiLoggedIn, CallbacksReachTheirArguments) {
  Received got;
  ASSERT_EQ(rs_setcallback_realtime_joint_status(
                handle, [](const rs::JointStatus*, int count, void* arg) {
                  // Only packages with six joint values are counted.
                  if (count == 6) ++static_cast<Received*>(arg)->joints;
                },
                &got),
            0);
  ASSERT_EQ(rs_setcallback_realtime_roadpoint(
                handle, [](const rs::wayPoint_S*, void* arg) { ++static_cast<Received*>(arg)->waypoints; }, &got),
            0);
  // A step of 0 adds 1 and any other step adds 1000, so steps below 1000 later shows every step
  // reported was 0.
  ASSERT_EQ(rs_setcallback_movep_step_num(
                handle, [](int step, void* arg) { static_cast<Received*>(arg)->steps += step == 0 ? 1 : 1000; },
                &got),
            0);
  ASSERT_EQ(rs_setcallback_robot_event(
                handle,
                [](const rs::RobotEventInfo* event, void* arg) {
                  auto* received = static_cast<Received*>(arg);
                  received->lastEventCode = event->eventCode;
                  ++received->events;
                },
                &got),
            0);
  EXPECT_EQ(rs_setcallback_realtime_end_speed(handle, [](double, void*) {}, nullptr), 0);
  EXPECT_EQ(rs_setcallback_realtime_joint_status(handle, nullptr, nullptr), 0);  // keeps the one above

  EXPECT_TRUE(eventually([&] { return got.joints >= 3 && got.waypoints >= 3 && got.steps >= 3; }));
  EXPECT_LT(got.steps.load(), 1000);
  // A message with code 30001 must reach the event callback as its eventCode.
  ASSERT_TRUE(standin.sendMessages(
      {{{"timestamp", 0}, {"level", "INFO"}, {"code", 30001}, {"source", ""}, {"args", nlohmann::json::array()}}}));
  EXPECT_TRUE(eventually([&] { return got.events >= 1; }));
  EXPECT_EQ(got.lastEventCode, 30001);

  // Unlike the other setters, the log-info setter rejects a null callback with 10002.
  EXPECT_EQ(rs_setcallback_robot_loginfo(handle, nullptr, nullptr), 10002);
  EXPECT_EQ(rs_setcallback_robot_loginfo(handle, [](rs::LOG_LEVEL, const char*, void*) {}, nullptr), 0);
}

// result starts at −99 as "not yet set", a value rs_destory_context does not return here, where it
// returns 0 or 1002.
struct SelfDestruction {
  int handle;
  std::atomic<int> calls{0};
  std::atomic<int> result{-99};
};

TEST_F(CApiLoggedIn, ACallbackMayDestroyItsOwnContext) {
  SelfDestruction self{handle};
  ASSERT_EQ(rs_setcallback_realtime_joint_status(
                handle,
                [](const rs::JointStatus*, int, void* arg) {
                  auto* s = static_cast<SelfDestruction*>(arg);
                  // Only the first call destroys the context; calls counts any later deliveries.
                  if (++s->calls == 1) s->result = rs_destory_context(s->handle);
                },
                &self),
            0);
  ASSERT_TRUE(eventually([&] { return self.result != -99; }));
  EXPECT_EQ(self.result, 0);

  // It ends on its own thread once the callback has returned: the links
  // close, and nothing reaches the callback any more.
  EXPECT_TRUE(eventually([&] { return !standin.rtde().clientConnected(); }));
  EXPECT_EQ(self.calls, 1);
  bool status = true;
  // The handle no longer names a context, so its calls give 1002.
  EXPECT_EQ(rs_get_login_status(handle, &status), 1002);
  EXPECT_EQ(rsContexts().size(), 0u);
}

TEST_F(CApiLoggedIn, DestroyingAContextThatAnotherThreadUsesIsSafe) {
  // A few rounds: each destruction lands in the middle of a call on another thread.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Round 0 uses the fixture's logged-in handle. Later rounds create and log in a new context,
    // because the previous one was destroyed.
    if (round > 0) {
      handle = create();
      ASSERT_EQ(rs_login(handle, "127.0.0.1", standin.basePort()), 0);
    }
    std::atomic<int> calls{0};
    std::atomic<int> unexpected{0};
    // The handle is captured by value as it stands in this round.
    std::thread caller([&, handle = handle] {
      rs::JointStatus joints[6]{};
      for (;;) {
        const int result = rs_get_joint_status(handle, joints);  // eight requests: a wide window
        ++calls;
        // 1002 means the context is gone and the loop ends. Any other non-zero result counts as
        // unexpected, so a call caught by the destruction must end with 0 or 1002.
        if (result == 1002) return;
        if (result != 0) ++unexpected;
      }
    });
    // Waiting for three calls makes the destruction fall while calls are in flight.
    ASSERT_TRUE(eventually([&] { return calls >= 3; }));
    EXPECT_EQ(rs_destory_context(handle), 0);
    caller.join();
    EXPECT_EQ(unexpected, 0);
  }
}

// Two contexts whose callbacks call into each other's context at the same
// time: neither thread may wait for the other.
struct CrossCall {
  // other is the handle the callback acts on, act is what it runs, and arrived is a counter shared
  // by both sides. result stays −99 until act has returned.
  int other = 0;
  int (*act)(int handle) = nullptr;
  std::atomic<int>* arrived = nullptr;
  std::atomic<int> calls{0};
  std::atomic<int> result{-99};
};

class CApiCrossCalls : public CApi {
 protected:
  /// Logs both contexts in and lets each one's first joint callback run
  /// `act` on the other's handle; false when the calls never end.
  bool crossCall(int (*act)(int)) {
    a = create();
    b = create();
    if (rs_login(a, "127.0.0.1", standinA.basePort()) != 0 || rs_login(b, "127.0.0.1", standinB.basePort()) != 0) {
      return false;
    }
    fromA.other = b;
    fromB.other = a;
    fromA.act = fromB.act = act;
    fromA.arrived = fromB.arrived = &arrived;
    const auto callOther = [](const rs::JointStatus*, int, void* arg) {
      auto* self = static_cast<CrossCall*>(arg);
      // Only the first joint callback of each context acts; later ones return at once.
      if (++self->calls != 1) return;
      // Both callbacks run before either calls (bounded, so a missed
      // meeting only makes the test weaker, never stuck).
      ++*self->arrived;
      eventually([&] { return self->arrived->load() >= 2; }, Ms(2000));
      // Both callbacks are now inside the client threads when they call into the other context.
      self->result = self->act(self->other);
    };
    rs_setcallback_realtime_joint_status(a, callOther, &fromA);
    rs_setcallback_realtime_joint_status(b, callOther, &fromB);
    // True once both cross calls have returned, within eventually's default five seconds.
    return eventually([&] { return fromA.result != -99 && fromB.result != -99; });
  }

  morv_standin::LegacyStandin standinA;
  morv_standin::LegacyStandin standinB;
  RsHandle a = 0;
  RsHandle b = 0;
  std::atomic<int> arrived{0};
  CrossCall fromA, fromB;
};

TEST_F(CApiCrossCalls, CallbacksMayDestroyEachOthersContexts) {
  // Both cross destructions return 0, and a second destruction of a finds nothing and gives 1002.
  // Both contexts then go away and both RTDE links close.
  ASSERT_TRUE(crossCall([](int handle) { return rs_destory_context(handle); }));
  EXPECT_EQ(fromA.result, 0);
  EXPECT_EQ(fromB.result, 0);
  EXPECT_EQ(rs_destory_context(a), 1002);
  EXPECT_TRUE(eventually([&] { return rsContexts().size() == 0 && !standinA.rtde().clientConnected() &&
                                      !standinB.rtde().clientConnected(); }));
}

// Registering a callback on the other context from inside a callback must also return 0 on both
// sides, without either thread waiting on the other.
TEST_F(CApiCrossCalls, CallbacksMayRegisterCallbacksOfEachOthersContexts) {
  ASSERT_TRUE(crossCall([](int handle) {
    return rs_setcallback_realtime_roadpoint(handle, [](const rs::wayPoint_S*, void*) {}, nullptr);
  }));
  EXPECT_EQ(fromA.result, 0);
  EXPECT_EQ(fromB.result, 0);
}

}  // namespace
}  // namespace c_api_test
