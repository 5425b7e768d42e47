// C programs that end contexts in use: from another thread while a call or
// callbacks run on it, from the contexts' own callbacks, and many times over;
// the C++ last copy beside them.
#include <dirent.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "c_api_fixture.h"
#include "c_checks.h"
#include "legacy_clock.h"

namespace c_api_test {
namespace {

using Ms = std::chrono::milliseconds;

/// A clock whose sleeps hold until it is opened.
class GateClock : public quor::legacy::LegacyClock {
 public:
  // Time itself is real; only sleeps are held.
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  // Each sleep counts itself as held and wakes awaitHeld, then waits for open; the 30 second bound
  // ends a stuck test instead of hanging it.
  void sleepFor(Duration) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++held_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return open_; });
  }
  // True once any sleep has begun, false after 10 seconds without one.
  bool awaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ > 0; });
  }
  // Once open, every current and later sleep returns at once; nothing closes the gate again.
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool open_ = false;
};

/// run_end_during_call's harness over a stand-in.
class EndDuringCall {
 public:
  explicit EndDuringCall(morv_standin::LegacyStandin& standin) : standin_(standin) {}
  // The C side gets this object as self plus four static functions, and each of them turns self
  // back into the object with of.
  CHarness harness() { return {this, hold, awaitHeld, release, awaitPackages}; }

 private:
  static EndDuringCall& of(void* self) { return *static_cast<EndDuringCall*>(self); }
  static void setMode(void* self, const char* mode) {
    of(self).standin_.rpc().setResult("rob1.RobotState.getRobotModeType", mode);
  }
  // Installs the gate clock into the context's service, so its shut-down sleeps block until
  // release.
  static void hold(void* self, int handle) {
    setMode(self, "Idle");  // so the shut-down waits for power-off
    quor::legacy::ServiceInterfaceAccess::setClock(rsContexts().find(handle)->service, of(self).gate_);
  }
  static void awaitHeld(void* self) { EXPECT_TRUE(of(self).gate_->awaitHeld()); }
  // Reports PowerOff before opening the gate, so the released shut-down finds the power-off it
  // waits for.
  static void release(void* self) {
    setMode(self, "PowerOff");
    of(self).gate_->open();
  }
  // Picks the streaming channel as a topic whose key has a false first part and whose segments
  // list has 9 entries, the last match winning, then waits up to 5 seconds for count more packages
  // than it had on entry.
  static void awaitPackages(void* self, int count) {
    morv_standin::RtdeService& rtde = of(self).standin_.rtde();
    int channel = -1;
    for (const auto& topic : rtde.topics()) {
      if (!topic.first.first && topic.second.value("segments", nlohmann::json::array()).size() == 9) {
        channel = topic.first.second;
      }
    }
    ASSERT_GE(channel, 0);
    const std::uint64_t from = rtde.packagesStreamed(channel);
    EXPECT_TRUE(rtde.waitFor([&] { return rtde.packagesStreamed(channel) >= from + count; }, Ms(5000)));
  }

  morv_standin::LegacyStandin& standin_;
  std::shared_ptr<GateClock> gate_ = std::make_shared<GateClock>();
};

TEST_F(CApi, AContextEndedDuringACallIsSilentAtOnce) {
  for (const int uninitialize : {0, 1}) {
    SCOPED_TRACE(uninitialize ? "rs_uninitialize" : "rs_destory_context");
    morv_standin::LegacyStandin standin;
    EndDuringCall steer(standin);
    const CHarness harness = steer.harness();
    EXPECT_EQ(run_end_during_call("127.0.0.1", standin.basePort(), &harness, uninitialize), 0);
  }
}

TEST_F(CApi, ALookupNeverWaitsForACallbackThatEndedItsContext) {
  morv_standin::LegacyStandin standin;
  EXPECT_EQ(run_lookup_beside_ending_callback("127.0.0.1", standin.basePort()), 0);
  // Freed on its own thread once the callback returned; no table operation since.
  EXPECT_TRUE(eventually([&] { return !standin.rtde().clientConnected(); }));
}

/// Entries of a directory of /proc/self.
std::size_t entries(const char* path) {
  // Names starting with '.' are skipped, which drops . and ..; a directory that cannot be opened
  // counts 0.
  std::size_t count = 0;
  if (DIR* dir = opendir(path)) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
  }
  return count;
}

TEST_F(CApi, ContextsEndingEachOtherInCallbacksLeaveNoThreadOrDescriptor) {
  morv_standin::LegacyStandin standinA;
  morv_standin::LegacyStandin standinB;
  // Thread and descriptor counts of this process before the cycles, the baseline they must fall
  // back to.
  const std::size_t threads = entries("/proc/self/task");
  const std::size_t descriptors = entries("/proc/self/fd");
  // The contexts' clients log every connect and logout: shown on failure only.
  testing::internal::CaptureStderr();
  const int failedStep = run_ending_cycles("127.0.0.1", standinA.basePort(), standinB.basePort(), 200);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(failedStep, 0) << log;
  // Threads and descriptors may take up to 10 seconds to return to the baseline or below it.
  EXPECT_TRUE(eventually(
      [&] { return entries("/proc/self/task") <= threads && entries("/proc/self/fd") <= descriptors; }, Ms(10000)))
      << "threads " << entries("/proc/self/task") << " (from " << threads << "), descriptors "
      << entries("/proc/self/fd") << " (from " << descriptors << ")";
  EXPECT_EQ(rsContexts().size(), 0u);
}

/// The C++ way to end an object: its last copy destroyed.
class LastCopy {
 public:
  // begin logs a fresh ServiceInterface in and registers the joint callback; end resets the
  // unique_ptr, so the object's last copy is destroyed.
  CEnder ender() { return {this, begin, end}; }

 private:
  static int begin(void* self, const char* host, int port, CJointCallback callback, void* arg) {
    auto& service = static_cast<LastCopy*>(self)->service_;
    service = std::make_unique<ServiceInterface>();
    // A nonzero login result is returned at once, and no callback is registered.
    if (const int result = service->robotServiceLogin(host, port, "user", "password")) return result;
    return service->robotServiceRegisterRealTimeJointStatusCallback(callback, arg);
  }
  static int end(void* self) {
    static_cast<LastCopy*>(self)->service_.reset();
    return 0;
  }

  std::unique_ptr<ServiceInterface> service_;
};

TEST_F(CApi, AnEndOffTheCallbackThreadsReturnsOnceItsObjectHasEnded) {
  morv_standin::LegacyStandin standin;
  LastCopy lastCopy;
  const struct {
    const char* name;
    CEnder ender;
  } enders[] = {{"rs_destory_context", c_context_ender(0)},
                {"rs_uninitialize", c_context_ender(1)},
                {"last C++ copy", lastCopy.ender()}};
  for (const auto& row : enders) {
    SCOPED_TRACE(row.name);
    // The clients log every connect and logout: shown on failure only.
    testing::internal::CaptureStderr();
    const int failedStep = run_end_beside_slow_callbacks("127.0.0.1", standin.basePort(), &row.ender, 100);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failedStep, 0) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
  }
}

}  // namespace
}  // namespace c_api_test
