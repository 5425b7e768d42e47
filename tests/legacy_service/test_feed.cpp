// Real-time state, robot messages and log records delivered to the legacy
// callbacks from a logged-in object; callback registration while packages
// arrive; copies of the object; destruction under a running feed.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "legacy_fixture.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using nlohmann::json;

// Builds one robot message for standin.sendMessages. The timestamp is always 7, the level is
// always WARNING and the source is always "rob1". The args fill the message text: in
// MessageArrivesAsEventWithFilledText, "X", "2" and "7" reappear in the event content.
json message(int code, const std::vector<std::string>& args) {
  return {{"timestamp", 7}, {"level", "WARNING"}, {"code", code}, {"source", "rob1"}, {"args", args}};
}

/// Sends real-time packages on `channel` as fast as the stand-in takes them
/// (every 200 us) until destroyed.
class Feeder {
 public:
  // The thread starts inside the member initialiser. It captures `this` and reads running_, so it
  // depends on running_ being built first.
  Feeder(morv_standin::LegacyStandin& standin, int channel)
      : thread_([this, &standin, channel] {
          // The flag is checked once per round. After the destructor clears it, the thread sends
          // at most one more package and then leaves.
          while (running_.load()) {
            standin.rtde().sendPackage(realtimePackage(channel));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  // The order matters. Clearing the flag before join() lets the loop end, and join() would
  // otherwise wait forever. Once join() returns, this Feeder sends no more packages.
  ~Feeder() {
    running_.store(false);
    thread_.join();
  }

 private:
  // This must stay declared before thread_. Members are initialised in declaration order, so the
  // thread never reads an unbuilt flag.
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// Callback sinks live for the whole program: a callback may still run while
// a test's object is being destroyed.
std::atomic<int> g_joint_calls{0};
std::atomic<int> g_road_points{0};
// Only calls that carry six joints are counted. A test waiting on g_joint_calls therefore sees
// full joint packages only.
void countJoints(const rs::JointStatus*, int count, void*) {
  if (count == 6) g_joint_calls.fetch_add(1);
}
void countRoadPoints(const rs::wayPoint_S*, void*) { g_road_points.fetch_add(1); }

// This lock guards g_events. keepEvent appends on the delivery thread while the test thread
// clears, counts and reads the vector.
std::mutex g_events_mutex;
std::vector<rs::RobotEventInfo> g_events;
// Stores a copy of the event under the lock, so later checks read the vector and not the pointer
// passed in.
void keepEvent(const rs::RobotEventInfo* event, void*) {
  std::lock_guard<std::mutex> guard(g_events_mutex);
  g_events.push_back(*event);
}
// Used as the polling condition of eventually(), so it takes the same lock as keepEvent.
std::size_t eventCount() {
  std::lock_guard<std::mutex> guard(g_events_mutex);
  return g_events.size();
}

TEST_F(LegacyLoggedIn, JointStatusAndWaypointsArriveWithTheTopic) {
  // The counters are globals that keep counts from earlier tests in the same program, so they are
  // reset before registering.
  g_joint_calls = 0;
  g_road_points = 0;
  service.robotServiceRegisterRealTimeJointStatusCallback(countJoints, nullptr);
  service.robotServiceRegisterRealTimeRoadPointCallback(countRoadPoints, nullptr);
  EXPECT_TRUE(eventually([] { return g_joint_calls.load() >= 5 && g_road_points.load() >= 5; }));
}

// Two messages are sent, and two events are expected in the order sent, each with its type, code
// and filled content as listed below.
TEST_F(LegacyLoggedIn, MessageArrivesAsEventWithFilledText) {
  {
    // The vector is cleared under the lock, because a callback registered in an earlier test may
    // still append.
    std::lock_guard<std::mutex> guard(g_events_mutex);
    g_events.clear();
  }
  service.robotServiceRegisterRobotEventInfoCallback(keepEvent, nullptr);
  // Messages are sent only once the R1_message channel is reported (index 0 or above).
  ASSERT_GE(standin.waitOutputChannel({"R1_message"}), 0);
  // The code is reset to 0 first, so the -1 checked at the end can only come from these two
  // messages.
  impl().eventInterruptCode = 0;
  ASSERT_TRUE(standin.sendMessages(json::array({message(30050, {"X", "2", "7"}), message(30001, {})})));
  ASSERT_TRUE(eventually([] { return eventCount() >= 2; }));
  // The lock stays held for all the checks, so the delivery thread cannot append while g_events is
  // read.
  std::lock_guard<std::mutex> guard(g_events_mutex);
  EXPECT_EQ(g_events[0].eventType, 1006);
  EXPECT_EQ(g_events[0].eventCode, 30050);
  EXPECT_EQ(g_events[0].eventContent, "X axis exceeds the safety plane limit (Move_type:2 id:7).");
  EXPECT_EQ(g_events[1].eventType, 18);
  EXPECT_EQ(g_events[1].eventContent, "Something is pulling the robot.");
  EXPECT_EQ(impl().eventInterruptCode.load(), -1);
}

// One call of the log callback. arg is kept to check that the user pointer given at registration
// comes back with each record.
struct LogRecord {
  rs::LOG_LEVEL level;
  std::string text;
  void* arg;
};
std::vector<LogRecord> g_logs;  // written on the test's own thread only
// The text is copied into a std::string, so the record does not depend on the char pointer after
// the callback returns.
void keepLog(rs::LOG_LEVEL level, const char* text, void* arg) { g_logs.push_back({level, text, arg}); }

TEST_F(LegacyLoggedIn, RpcLogRecordsReachTheLogCallback) {
  // A null callback is refused with ErrParam even before any callback has been registered.
  EXPECT_EQ(service.robotServiceRegisterLogPrintCallback(nullptr, nullptr), rs::ErrParam);
  g_logs.clear();
  int tag = 0;
  // &tag is the user pointer, and every record below must carry exactly it.
  ASSERT_EQ(service.robotServiceRegisterLogPrintCallback(keepLog, &tag), 0);
  EXPECT_EQ(service.robotServiceRegisterLogPrintCallback(nullptr, nullptr), rs::ErrParam);  // keeps keepLog
  // g_logs is checked right after this call without eventually(). The records must therefore reach
  // keepLog before robotServiceLogout returns.
  service.robotServiceLogout();  // the RPC client notes the logout at Info
  ASSERT_FALSE(g_logs.empty());
  bool logout_seen = false;
  for (const LogRecord& record : g_logs) {
    EXPECT_EQ(record.arg, &tag);
    EXPECT_EQ(record.text.find("RTDE"), std::string::npos) << "only the RPC client's records: " << record.text;
    if (record.text.find("logout") != std::string::npos) {
      logout_seen = true;
      EXPECT_EQ(record.level, rs::LL_INFO);
      EXPECT_EQ(record.text.find("connector_asio"), std::string::npos) << "file and line are dropped";
    }
  }
  EXPECT_TRUE(logout_seen);
}

// State shared by the two callbacks through their arg. service lets firstCallback register again
// from inside a delivery.
struct Swap {
  ServiceInterface* service = nullptr;
  std::atomic<int> first{0};
  std::atomic<int> second{0};
};
Swap g_swap;
void secondCallback(const rs::JointStatus*, int, void* arg) { static_cast<Swap*>(arg)->second.fetch_add(1); }
// Counts itself, then replaces its own registration with secondCallback under the same arg.
// Registering from within a callback must neither deadlock nor stop the feed.
void firstCallback(const rs::JointStatus*, int, void* arg) {
  auto* swap = static_cast<Swap*>(arg);
  swap->first.fetch_add(1);
  swap->service->robotServiceRegisterRealTimeJointStatusCallback(secondCallback, arg);
}

TEST_F(LegacyLoggedIn, CallbackMayReplaceItself) {
  g_swap.service = &service;
  g_swap.first = 0;
  g_swap.second = 0;
  service.robotServiceRegisterRealTimeJointStatusCallback(firstCallback, &g_swap);
  // Three calls of secondCallback show that the re-registration made inside a delivery took effect
  // and that deliveries went on afterwards.
  ASSERT_TRUE(eventually([] { return g_swap.second.load() >= 3; }));
  EXPECT_EQ(g_swap.first.load(), 1) << "the replacement applies from the next package";
}

// Two distinct sentinels for Token::state. Only their difference matters: readToken counts a call
// whose token is not kAlive.
constexpr int kAlive = 0x600d;
constexpr int kFreed = 0xdead;
struct Token {
  std::atomic<int> state{kAlive};
};
std::atomic<int> g_stale_calls{0};
std::atomic<int> g_token_calls{0};
// The arg of the latest readToken call, published on entry. The test polls it to know that a
// delivery holding a given token is under way.
std::atomic<void*> g_entered{nullptr};
// Sleeps 300 us to keep the delivery in progress while the test swaps the registration. It then
// reads the token, so a call still running after the swap returned would see kFreed and be counted
// as stale.
void readToken(const rs::JointStatus*, int, void* arg) {
  g_entered.store(arg);
  std::this_thread::sleep_for(std::chrono::microseconds(300));  // a callback that takes its time
  if (static_cast<Token*>(arg)->state.load() != kAlive) g_stale_calls.fetch_add(1);
  g_token_calls.fetch_add(1);
}

TEST_F(LegacyLoggedIn, ReplacedArgumentMayBeFreedOnceRegistrationReturns) {
  // The real-time output channel that the Feeder sends on. A negative value fails the test before
  // any thread starts.
  const int channel = standin.waitOutputChannel(realtimeItems());
  ASSERT_GE(channel, 0);
  // A static, so it stays valid for every later call. It is the argument each token is swapped
  // for, and it is left registered at the end.
  static Token parked;
  g_stale_calls = 0;
  g_token_calls = 0;
  // Retired tokens are marked, not freed, so that a late call is seen
  // (rather than undefined); they are freed once the object is gone.
  std::vector<std::unique_ptr<Token>> retired;
  {
    // Scoped so that the feed thread is joined before the counters are read after the block.
    Feeder feeder(standin, channel);
    for (int i = 0; i < 50; ++i) {
      retired.push_back(std::make_unique<Token>());
      Token* token = retired.back().get();
      // Registers the fresh token. The wait below uses real steady_clock time, up to 5 s, not the
      // test clock.
      service.robotServiceRegisterRealTimeJointStatusCallback(readToken, token);
      // Replace the pair while a delivery holding it is in progress.
      const auto deadline = std::chrono::steady_clock::now() + Ms(5000);
      while (g_entered.load() != token && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      ASSERT_EQ(g_entered.load(), token);
      // readToken may still be sleeping inside a call with `token` here. Only if this registration
      // waits for that call to end can the state written next never be seen by it.
      service.robotServiceRegisterRealTimeJointStatusCallback(readToken, &parked);
      token->state = kFreed;  // the caller may free it now
    }
  }
  // Zero stale calls means no readToken call read a token after the registration replacing it had
  // returned.
  EXPECT_EQ(g_stale_calls.load(), 0);
  EXPECT_GE(g_token_calls.load(), 50);  // each token was called at least once
  service.robotServiceLogout();
  // Leaves `parked`, a static, as the registered argument. No retired token is then still
  // registered when `retired` frees them at the end of the body.
  service.robotServiceRegisterRealTimeJointStatusCallback(readToken, &parked);
}

TEST_F(LegacyFixture, CopiesShareOneObject) {
  // The original lives on the heap so that it can be destroyed before its copies are used. The log
  // handlers discard every record.
  auto first = std::make_unique<ServiceInterface>();
  ServiceInterfaceAccess::useSteppingClock(*first);
  ServiceInterfaceAccess::impl(*first).rpcClient->setLogHandler([](int, const char*, int, const std::string&) {});
  ServiceInterfaceAccess::impl(*first).rtdeClient->setLogHandler([](int, const char*, int, const std::string&) {});
  ASSERT_EQ(first->robotServiceLogin("127.0.0.1", standin.basePort(), "u", "p"), 0) << err.text();

  ServiceInterface assigned;  // its own object, released by the assignment
  assigned = *first;
  ServiceInterface& alias = assigned;
  // Self-assignment must leave the shared object and its count unchanged, which the refCount check
  // below confirms.
  assigned = alias;  // self-assignment
  ServiceInterface constructed(*first);
  // Destroys the original while the copies live on. The copies must keep the shared object alive
  // and connected.
  first.reset();

  EXPECT_EQ(&ServiceInterfaceAccess::impl(assigned), &ServiceInterfaceAccess::impl(constructed));
  // Traced: 1 after login, 2 after `assigned = *first`, still 2 after self-assignment, 3 with
  // `constructed`, and 2 after first.reset().
  EXPECT_EQ(ServiceInterfaceAccess::impl(assigned).refCount.load(), 2);
  g_joint_calls = 0;
  assigned.robotServiceRegisterRealTimeJointStatusCallback(countJoints, nullptr);
  EXPECT_TRUE(eventually([] { return g_joint_calls.load() >= 3; })) << "callbacks go on";
  bool connected = false;
  // Asking through the other copy shows that the connection made by the original survived its
  // destruction.
  constructed.robotServiceGetConnectStatus(connected);
  EXPECT_TRUE(connected);
}

// Packages and messages keep arriving while the object is destroyed. No callback may run once
// destruction has returned.
TEST_F(LegacyFixture, DestroyedWhilePackagesArrive) {
  auto local = std::make_unique<ServiceInterface>();
  ServiceInterfaceAccess::useSteppingClock(*local);
  ServiceInterfaceAccess::impl(*local).rpcClient->setLogHandler([](int, const char*, int, const std::string&) {});
  ServiceInterfaceAccess::impl(*local).rtdeClient->setLogHandler([](int, const char*, int, const std::string&) {});
  ASSERT_EQ(local->robotServiceLogin("127.0.0.1", standin.basePort(), "u", "p"), 0) << err.text();
  g_joint_calls = 0;
  local->robotServiceRegisterRealTimeJointStatusCallback(countJoints, nullptr);
  local->robotServiceRegisterRobotEventInfoCallback(keepEvent, nullptr);
  const int channel = standin.waitOutputChannel(realtimeItems());
  ASSERT_GE(standin.waitOutputChannel({"R1_message"}), 0);
  // From here packages arrive about every 200 us. The message below starts event delivery as well.
  Feeder feeder(standin, channel);
  ASSERT_TRUE(standin.sendMessages(json::array({message(30001, {})})));
  // Twenty joint calls show that delivery is in full flow when the object is destroyed.
  ASSERT_TRUE(eventually([] { return g_joint_calls.load() >= 20; }));
  local.reset();  // the feed still runs
  // A snapshot taken right after destruction. The 20 ms of real time that follow span about a
  // hundred packages, and none may reach countJoints.
  const int calls = g_joint_calls.load();
  std::this_thread::sleep_for(Ms(20));
  EXPECT_EQ(g_joint_calls.load(), calls) << "no callback after destruction";
}

}  // namespace
}  // namespace legacy_test
