// Destroying the last copy of an object while its callbacks run: inside its
// own callback, inside another object's callback, and from another thread
// while a callback takes longer than the destructor waits.
#include <atomic>
#include <memory>
#include <thread>

#include "legacy_fixture.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;

/// A logged-in object on the heap, for a callback to destroy.
ServiceInterface* loggedIn(morv_standin::LegacyStandin& standin) {
  auto service = std::make_unique<ServiceInterface>();
  const quor::LogHandler quiet = [](int, const char*, int, const std::string&) {};
  ServiceInterfaceAccess::impl(*service).rpcClient->setLogHandler(quiet);
  ServiceInterfaceAccess::impl(*service).rtdeClient->setLogHandler(quiet);
  EXPECT_EQ(service->robotServiceLogin("127.0.0.1", standin.basePort(), "u", "p"), 0);
  return service.release();
}

// One object and what its callbacks saw (their argument). Static in the
// tests, reset at their start: a late call must find it, and count, rather
// than freed memory.
struct Teardown {
  ServiceInterface* self = nullptr;
  Teardown* victim = nullptr;           ///< the object the first joint callback destroys
  std::atomic<int>* meeting = nullptr;  ///< both objects' callbacks arrive before either destroys
  std::atomic<int> joints{0};
  std::atomic<bool> destroyed{false};
  std::atomic<int> late{0};  ///< callbacks that began after the destruction

  void reset(ServiceInterface* object, Teardown* target, std::atomic<int>* meet = nullptr) {
    self = object;
    victim = target;
    meeting = meet;
    joints = 0;
    destroyed = false;
    late = 0;
  }
};

void destroyVictim(const rs::JointStatus*, int, void* arg) {
  auto* t = static_cast<Teardown*>(arg);
  if (t->destroyed) ++t->late;
  if (++t->joints != 1) return;
  if (t->meeting) {
    ++*t->meeting;
    // Bounded: a missed meeting only makes the test weaker, never stuck.
    eventually([&] { return t->meeting->load() >= 2; }, Ms(2000));
  }
  delete t->victim->self;
  t->victim->destroyed = true;
}
void countLate(const rs::wayPoint_S*, void* arg) {
  auto* t = static_cast<Teardown*>(arg);
  if (t->destroyed) ++t->late;
}

TEST_F(LegacyFixture, AnObjectMayBeDestroyedInItsOwnCallback) {
  static Teardown t;
  t.reset(loggedIn(standin), &t);
  // The road-point callback of the same package comes after the joint callback.
  t.self->robotServiceRegisterRealTimeRoadPointCallback(countLate, &t);
  t.self->robotServiceRegisterRealTimeJointStatusCallback(destroyVictim, &t);
  ASSERT_TRUE(eventually([] { return t.destroyed.load(); }));
  // The object ends once that callback has returned: its links close.
  EXPECT_TRUE(eventually([&] { return !standin.rtde().clientConnected(); }));
  EXPECT_EQ(t.late, 0) << "silent from the destruction on";
  EXPECT_EQ(t.joints, 1);
}

TEST_F(LegacyFixture, TwoObjectsMayDestroyEachOtherInTheirCallbacks) {
  static Teardown a, b;
  static std::atomic<int> meeting;
  meeting = 0;
  morv_standin::LegacyStandin standinB;
  a.reset(loggedIn(standin), &b, &meeting);
  b.reset(loggedIn(standinB), &a, &meeting);
  a.self->robotServiceRegisterRealTimeJointStatusCallback(destroyVictim, &a);
  b.self->robotServiceRegisterRealTimeJointStatusCallback(destroyVictim, &b);
  // Neither destruction waits for the other object's thread.
  ASSERT_TRUE(eventually([] { return a.destroyed && b.destroyed; }, Ms(10000)));
  EXPECT_TRUE(eventually([&] { return !standin.rtde().clientConnected() && !standinB.rtde().clientConnected(); }));
  EXPECT_EQ(a.late + b.late, 0);
}

// A joint callback that holds its first call until released (bounded).
struct Holding {
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  std::atomic<bool> returned{false};
  std::atomic<int> late{0};
  std::atomic<bool> destroyed{false};

  void reset() {
    entered = release = returned = destroyed = false;
    late = 0;
  }
};
void holdFirstCall(const rs::JointStatus*, int, void* arg) {
  auto* h = static_cast<Holding*>(arg);
  if (h->destroyed) ++h->late;
  if (h->entered.exchange(true)) return;
  eventually([&] { return h->release.load(); }, Ms(10000));
  h->returned = true;
}

TEST_F(LegacyFixture, TheLastCopyWaitsForACallbackInProgress) {
  static Holding h;
  h.reset();
  ServiceInterface* service = loggedIn(standin);
  bool returnedFirst = false;
  service->robotServiceRegisterRealTimeJointStatusCallback(holdFirstCall, &h);
  ASSERT_TRUE(eventually([&] { return h.entered.load(); }));
  std::thread destroyer([&] {
    delete service;
    h.destroyed = true;
    returnedFirst = h.returned;
  });
  std::this_thread::sleep_for(Ms(20));  // a wider window for a destructor that would not wait
  h.release = true;
  destroyer.join();
  EXPECT_TRUE(returnedFirst);
  EXPECT_TRUE(eventually([&] { return !standin.rtde().clientConnected(); }));
  EXPECT_EQ(h.late, 0);
}

TEST_F(LegacyFixture, TheLastCopyWaitsOnlySoLongAndTheObjectEndsWithTheCallback) {
  static Holding h;
  h.reset();
  ServiceInterface* service = loggedIn(standin);
  ServiceInterfaceAccess::setDeliveryWaitLimit(*service, Ms(20));
  service->robotServiceRegisterRealTimeJointStatusCallback(holdFirstCall, &h);
  ASSERT_TRUE(eventually([&] { return h.entered.load(); }));
  std::atomic<bool> destructorReturned{false};
  std::thread destroyer([&] {
    delete service;
    h.destroyed = true;
    destructorReturned = true;
  });
  EXPECT_TRUE(eventually([&] { return destructorReturned.load(); })) << "returned while the callback is held";
  EXPECT_TRUE(standin.rtde().clientConnected()) << "the object ends only once the callback returns";
  h.release = true;
  destroyer.join();
  EXPECT_TRUE(eventually([&] { return !standin.rtde().clientConnected(); }));
  EXPECT_EQ(h.late, 0);
}

}  // namespace
}  // namespace legacy_test
