// RpcClient against the stand-in: version check, login and the robot map,
// the object graph, and the lifetime of handed-out objects.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "controller.h"
#include "morv/rpc/rpc_client.h"

using quor::common_interface::MorvException;
using quor::morv_sdk::RpcClient;
using morv_standin::StandinController;

namespace {

// Collects every log line the client emits, guarding the list with a mutex because the handler can
// run on another thread while the test reads the list.
struct Logs {
  std::mutex mutex;
  std::vector<std::string> texts;
  quor::LogHandler handler() {
    return [this](int, const char*, int, const std::string& text) {
      std::lock_guard<std::mutex> g(mutex);
      texts.push_back(text);
    };
  }
  // Matches whole lines only: the text must equal a logged line exactly.
  bool has(const std::string& text) { return count(text) > 0; }
  int count(const std::string& text) {
    std::lock_guard<std::mutex> g(mutex);
    int n = 0;
    for (const auto& t : texts) n += t == text;
    return n;
  }
};

class RpcClientTest : public testing::Test {
 protected:
  void SetUp() override {
    client.setLogHandler(logs.handler());
    client.setRequestTimeout(2000);
  }
  int connect() { return client.connect("127.0.0.1", standin.port()); }
  std::size_t requests() { return standin.rpc().requestCount(); }

  StandinController standin;
  Logs logs;
  RpcClient client;
};

// Passes only if f throws MorvException with exactly this code and full text; no exception is
// reported as a failure, and other exception types propagate.
template <typename F>
void expectMorv(F&& f, int code, const std::string& what) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << what;
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), code);
    EXPECT_EQ(std::string(e.what()), what);
  }
}

// The version code reads as major*1000000 + minor*1000 + patch, e.g. 23005 is 0.23.5 and 1023000
// is 1.23.0; only codes 23000 to 23999 are accepted, the rest give -15.
TEST_F(RpcClientTest, VersionTable) {
  struct Case {
    int code;
    int result;
    const char* server_line;
  };
  const Case cases[] = {
      {23000, 0, "SERVER INTERFACE VERSION: 0.23.0"},  {23005, 0, "SERVER INTERFACE VERSION: 0.23.5"},
      {23999, 0, "SERVER INTERFACE VERSION: 0.23.999"}, {24000, -15, "SERVER INTERFACE VERSION: 0.24.0"},
      {1023000, -15, "SERVER INTERFACE VERSION: 1.23.0"}, {0, -15, "SERVER INTERFACE VERSION: 0.0.0"},
      {-23000, -15, "SERVER INTERFACE VERSION: 0.-23.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    standin.rpc().setResult("SystemInfo.getInterfaceVersionCode", c.code);
    const std::size_t before = requests();
    EXPECT_EQ(connect(), c.result);
    EXPECT_TRUE(logs.has("SDK INTERFACE VERSION: 0.23.0"));
    EXPECT_TRUE(logs.has(c.server_line));
    EXPECT_EQ(client.hasConnected(), c.result == 0);
    // For code 0 the query is sent three times in all; any other code is sent once.
    EXPECT_EQ(requests() - before, c.code == 0 ? 3u : 1u);  // asked again while the answer is 0
    // Disconnecting lets each case begin with a fresh connect and version check.
    client.disconnect();
  }
}

TEST_F(RpcClientTest, FailedQueryIsStickyButLeavesTheLinkOpenAndIsCheckedAgain) {
  // The fault fails only the first version query, with code -32000.
  morv_standin::Fault fault;
  fault.error = morv_standin::RpcError{-32000, "not yet", std::nullopt};
  fault.times = 1;
  standin.rpc().script("SystemInfo.getInterfaceVersionCode", fault);
  EXPECT_EQ(connect(), -15);
  // The logged error text is the method name, "-", the code, ": " and the remote message.
  EXPECT_TRUE(logs.has("SDK getInterfaceVersionCode error: getInterfaceVersionCode--32000: not yet"));
  EXPECT_FALSE(logs.has("SDK INTERFACE VERSION: 0.23.0"));  // the later success is not examined
  EXPECT_EQ(requests(), 2u);
  // connect reported -15, yet the link stays open.
  EXPECT_TRUE(client.hasConnected());

  // The link is live but its version was never accepted: connect checks again.
  EXPECT_EQ(connect(), 0);
  EXPECT_EQ(requests(), 3u);
  // A live, verified link: nothing is sent, host and port are not looked at.
  EXPECT_EQ(client.connect("10.255.255.1", 1), 0);
  EXPECT_EQ(requests(), 3u);
}

// connect's probe finds the link lost and reports event 1; a handler that
// reconnects makes that connect's link: one TCP connect, one version query.
TEST_F(RpcClientTest, EventHandlerThatReconnectsDuringConnectIsTheOnlyConnect) {
  // The first connect is verified so that a later connect finds a live link and probes it.
  ASSERT_EQ(connect(), 0);
  std::atomic<int> handler_result{99};
  client.setEventHandler([&](int) { handler_result = connect(); });
  standin.server().dropConnections();
  const std::size_t before = requests();
  EXPECT_EQ(connect(), 0);
  EXPECT_EQ(handler_result.load(), 0);
  // Both connects together send one version query, so only the handler's connect made a new link.
  EXPECT_EQ(requests() - before, 1u);
  // Two "Connect to" lines: the one at 656 and the handler's; the outer connect logs none of its
  // own.
  EXPECT_EQ(logs.count("Connect to 127.0.0.1:" + std::to_string(standin.port())), 2);
  EXPECT_TRUE(client.hasConnected());
  // The handler captures handler_result by reference, so it is removed before that local goes
  // away.
  client.setEventHandler(nullptr);
}

TEST_F(RpcClientTest, ConnectFailuresAndTheLocalEndpoint) {
  // A controller started and then stopped gives a port that nothing listens on, which connect
  // reports as -8.
  StandinController other;
  const int closed_port = other.port();
  other.stop();
  EXPECT_EQ(client.connect("127.0.0.1", closed_port), -8);
  // An empty host and a host name instead of a numeric address both throw std::system_error rather
  // than return a status.
  EXPECT_THROW(client.connect("", 0), std::system_error);
  EXPECT_THROW(client.connect("localhost", standin.port()), std::system_error);
  // None of the failed attempts left a link behind.
  EXPECT_FALSE(client.hasConnected());
}

TEST_F(RpcClientTest, LoginBuildsOneRobotInterfacePerNameAndKeepsDroppedOnesUntilLogout) {
  // Before any connect, login fails at its getRobotNames request.
  expectMorv([&] { client.login("u", "p"); }, -1, "getRobotNames-RPC client has not connected");
  ASSERT_EQ(connect(), 0);
  standin.rpc().setResult("getRobotNames", {"a", "b"});
  EXPECT_EQ(client.login("user", "secret"), 0);
  EXPECT_TRUE(client.hasLogined());
  EXPECT_EQ(client.getRobotNames(), (std::vector<std::string>{"a", "b"}));
  const auto a = client.getRobotInterface("a");
  const auto b = client.getRobotInterface("b");
  // A name not among the robot names is refused.
  expectMorv([&] { client.getRobotInterface("c"); }, -1, "No candidate robot names");
  // The credentials never reach the wire.
  for (const auto& request : standin.rpc().requests()) EXPECT_EQ(request.find("secret"), std::string::npos);

  standin.rpc().setResult("getRobotNames", {"b"});
  client.login("user", "secret");
  EXPECT_EQ(client.getRobotNames(), (std::vector<std::string>{"b"}));
  // After a second login without "a", the old handle for "a" is still handed out; "b" is built
  // again as a new object.
  EXPECT_EQ(client.getRobotInterface("a"), a);
  EXPECT_NE(client.getRobotInterface("b"), b);

  EXPECT_EQ(client.logout(), 0);
  EXPECT_FALSE(client.hasLogined());
  // Logout empties both the names and the robot map.
  EXPECT_TRUE(client.getRobotNames().empty());
  expectMorv([&] { client.getRobotInterface("b"); }, -1, "No candidate robot names");
  // Logout does not close the link.
  EXPECT_TRUE(client.hasConnected());
}

TEST_F(RpcClientTest, RobotNamesThatAreNotAListFailWithTheJsonText) {
  ASSERT_EQ(connect(), 0);
  // A JSON object instead of a list makes login fail, with the library's type_error text after the
  // method prefix.
  standin.rpc().setResult("getRobotNames", {{"a", 1}});
  expectMorv([&] { client.login("u", "p"); }, -1,
             "getRobotNames-[json.exception.type_error.302] type must be array, but is object");
}

TEST_F(RpcClientTest, TheObjectGraphHandsOutTheSameObjectsAndNamesTheirRequests) {
  ASSERT_EQ(connect(), 0);
  client.login("u", "p");
  // Repeated getters return the same shared object each time.
  EXPECT_EQ(client.getMath(), client.getMath());
  EXPECT_EQ(client.getSystemInfo(), client.getSystemInfo());
  EXPECT_EQ(client.getRegisterControl(), client.getRegisterControl());
  const auto robot = client.getRobotInterface("rob1");
  EXPECT_EQ(robot->getRobotState(), robot->getRobotState());
  EXPECT_EQ(robot->getTrace(), robot->getTrace());
  // getRobotConfig is only checked to be non-null, not to be the same object each time.
  EXPECT_NE(robot->getRobotConfig(), nullptr);

  const auto info = client.getSystemInfo();
  EXPECT_EQ(info->getInterfaceVersionCode(), 23000);
  EXPECT_EQ(info->getControlSoftwareVersionCode(), 23000);
  EXPECT_EQ(info->getControlSoftwareBuildDate(), "2026-12-01 00:00:00");
  EXPECT_EQ(info->getControlSoftwareVersionHash(), "standin");
  EXPECT_GT(info->getControlSystemTime(), 0u);
  // The newest recorded request is the time query, and a call with no arguments sends no params
  // member at all.
  const std::string last = standin.rpc().requests().back();
  EXPECT_NE(last.find(R"("method":"SystemInfo.getControlSystemTime")"), std::string::npos) << last;
  EXPECT_EQ(last.find("params"), std::string::npos);
}

TEST_F(RpcClientTest, SystemInfoConversions) {
  ASSERT_EQ(connect(), 0);
  const auto info = client.getSystemInfo();
  // Before login, SystemInfo calls fail without a request.
  expectMorv([&] { info->getInterfaceVersionCode(); }, -1, "getInterfaceVersionCode-RPC client has not logined");
  client.login("u", "p");
  const struct {
    nlohmann::json result;
    uint64_t time;          // when `failure` is empty
    const char* failure;    // the text after "getControlSystemTime-"
  } times[] = {
      {1.5, 1, ""},
      {0.0, 0, ""},
      {18446744073709551615ull, 18446744073709551615ull, ""},
      // Fractions an unsigned 64-bit integer cannot hold: refused, never cast.
      {1e20, 0, "number 1e+20 is out of range for the result type"},
      {-1.5, 0, "number -1.5 is out of range for the result type"},
      {true, 0, "[json.exception.type_error.302] type must be number, but is boolean"},
      {"12", 0, "[json.exception.type_error.302] type must be number, but is string"},
  };
  for (const auto& c : times) {
    SCOPED_TRACE(c.result.dump());
    standin.rpc().setResult("SystemInfo.getControlSystemTime", c.result);
    // An empty failure text marks a case whose call must succeed with the value in time, e.g. 1.5
    // reads back as 1.
    if (*c.failure == '\0') {
      EXPECT_EQ(info->getControlSystemTime(), c.time);
    } else {
      expectMorv([&] { info->getControlSystemTime(); }, -1, std::string("getControlSystemTime-") + c.failure);
    }
  }
  // A string getter refuses a number with the JSON type message.
  standin.rpc().setResult("SystemInfo.getControlSoftwareBuildDate", 7);
  expectMorv([&] { info->getControlSoftwareBuildDate(); }, -1,
             "getControlSoftwareBuildDate-[json.exception.type_error.302] type must be string, but is number");
}

// Handles taken from a client keep working as objects after the client is gone: their calls fail
// with an exception and send nothing.
TEST_F(RpcClientTest, ObjectsOutliveTheirClientAndFailCleanly) {
  std::shared_ptr<quor::common_interface::SystemInfo> info;
  std::shared_ptr<quor::common_interface::RobotInterface> robot;
  std::vector<int> events;
  {
    RpcClient local;
    local.setLogHandler(logs.handler());
    local.setEventHandler([&](int e) { events.push_back(e); });
    local.setRequestTimeout(2000);
    ASSERT_EQ(local.connect("127.0.0.1", standin.port()), 0);
    local.login("u", "p");
    info = local.getSystemInfo();
    robot = local.getRobotInterface("rob1");
  }
  EXPECT_TRUE(logs.has("RPC Client logout"));
  EXPECT_TRUE(logs.has("RPC client disconnected."));
  EXPECT_EQ(events, std::vector<int>{1});
  const std::size_t before = requests();
  expectMorv([&] { info->getInterfaceVersionCode(); }, -1, "getInterfaceVersionCode-RPC client has not connected");
  // getRobotConfig still returns an object and sends no request.
  EXPECT_NE(robot->getRobotConfig(), nullptr);
  EXPECT_EQ(requests(), before);
}

// Handles built with no client fail each call with a message naming what they lack, and send
// nothing.
TEST(InterfaceHandles, DefaultMadeObjectsRaiseAndSendNothing) {
  quor::common_interface::SystemInfo info;
  expectMorv([&] { info.getInterfaceVersionCode(); }, -1,
             "getInterfaceVersionCode-interface object has no RPC client");
  quor::common_interface::SystemInfo copy = info;  // copies share, never free twice
  // Assigning one sharing copy over another must also leave both usable.
  copy = info;
  expectMorv([&] { copy.getControlSystemTime(); }, -1, "getControlSystemTime-interface object has no RPC client");
  quor::common_interface::RobotInterface robot;
  // A default RobotInterface names no robot, so its calls fail before any client would be asked.
  expectMorv([&] { robot.getRobotState(); }, -1, "getRobotState-RobotInterface belongs to no robot");
  quor::common_interface::MorvApi api;
  expectMorv([&] { api.getMath(); }, -1, "getMath-MorvApi has no RPC client");
  expectMorv([&] { api.getRobotInterface("rob1"); }, -1, "getRobotInterface-MorvApi has no RPC client");
}

// A thread that reads the names while a login's request is on the wire is
// not held up by it.
TEST_F(RpcClientTest, LoginDoesNotHoldTheNamesLockAcrossItsRequest) {
  ASSERT_EQ(connect(), 0);
  std::mutex m;
  std::condition_variable cv;
  bool read_done = false;
  std::atomic<bool> read_while_asked{false};
  standin.rpc().addMethod("getRobotNames", [&](const nlohmann::json&) {
    std::unique_lock<std::mutex> lock(m);
    // The reader gets the names while this answer is still held back, or not at all.
    read_while_asked = cv.wait_for(lock, std::chrono::seconds(5), [&] { return read_done; });
    return morv_standin::MethodResult(nlohmann::json{"rob1"});
  });
  // The timeout is raised so login's request is not cut while its answer is held back.
  client.setRequestTimeout(8000);
  std::thread reader([&] {
    // Two requests means connect's version query and login's getRobotNames, so login is on the
    // wire when the reader starts.
    standin.rpc().waitForRequests(2, std::chrono::seconds(5));
    // If login held the names lock across its request, this read would block until the held answer
    // came and read_while_asked would end false.
    client.getRobotNames();
    std::lock_guard<std::mutex> lock(m);
    read_done = true;
    cv.notify_all();
  });
  client.login("u", "p");
  reader.join();
  EXPECT_TRUE(read_while_asked.load());
  // Once login finishes, the names are those the held answer carried.
  EXPECT_EQ(client.getRobotNames(), std::vector<std::string>{"rob1"});
}

// A call on the wire while its client goes away: the destructor cuts it and
// returns only after that call's handler calls ("RPC client disconnected.",
// event 1) have ended, so no handler runs for a destroyed client.
TEST(RpcClientLifetime, CallsWhileTheClientIsDestroyed) {
  StandinController standin;
  morv_standin::Fault held;
  held.delay = std::chrono::seconds(3);  // the call is cut long before
  standin.rpc().script("SystemInfo.getControlSoftwareVersionCode", held);
  // Two rounds show destroying a client during a call behaves the same each time.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::mutex m;
    std::condition_variable cv;
    bool gone = false;
    std::atomic<int> late_calls{0};
    std::atomic<int> events{0};
    // A handler call still running when the destructor has returned is late;
    // the slow one gives a destructor that does not wait time to return.
    const auto watch = [&](bool slow) {
      std::unique_lock<std::mutex> lock(m);
      // Only the disconnect log call waits, up to 500 ms, for the destructor to have returned; a
      // destructor that does not wait for it would return first and make this call late.
      if (slow) cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return gone; });
      // Any handler call that sees gone set ran after the destructor returned and is counted as
      // late.
      if (gone) ++late_calls;
    };
    auto client = std::make_unique<RpcClient>();
    // The log handler is slow only for the "RPC client disconnected." line; every other line goes
    // through watch(false).
    client->setLogHandler(
        [&](int, const char*, int, const std::string& text) { watch(text == "RPC client disconnected."); });
    client->setEventHandler([&](int) {
      ++events;
      watch(false);
    });
    client->setRequestTimeout(5000);
    ASSERT_EQ(client->connect("127.0.0.1", standin.port()), 0);
    client->login("u", "p");
    auto info = client->getSystemInfo();
    const std::size_t before = standin.rpc().requestCount();
    std::string outcome;
    std::thread caller([&] {
      try {
        outcome = std::to_string(info->getControlSoftwareVersionCode());
      } catch (const MorvException& e) {
        outcome = e.what();
      }
    });
    EXPECT_TRUE(standin.rpc().waitForRequests(before + 1, std::chrono::seconds(5)));  // on the wire
    // Destroys the client while the call is on the wire; gone is set only after this returns.
    client.reset();
    {
      std::lock_guard<std::mutex> lock(m);
      gone = true;
    }
    cv.notify_all();
    caller.join();
    // The cut call fails as not connected instead of waiting out the held answer.
    EXPECT_EQ(outcome, "getControlSoftwareVersionCode-RPC client has not connected");
    EXPECT_EQ(late_calls.load(), 0);
    // Exactly one event, and none of the handler calls came late.
    EXPECT_EQ(events.load(), 1);
    // The handle stays usable as an object after the client is gone, but its calls throw.
    EXPECT_THROW(info->getControlSoftwareVersionCode(), MorvException);
  }
}

}  // namespace
