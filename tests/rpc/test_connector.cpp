// The RPC connector against the stand-in controller: the request path, the
// failure codes and texts, the probe, disconnect, and the link state.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <asio/error.hpp>
#include <asio/system_error.hpp>

#include "morv/rpc/rpc_client.h"
#include "rpc/rpc_test_support.h"
#include "thread_end.h"

using namespace rpc_test;
using morv_standin::Fault;
using morv_standin::RpcError;
using quor::common_interface::MorvException;
using quor::morv_sdk::ConnectorAsio;
using std::chrono::milliseconds;

namespace {
Fault fault(std::function<void(Fault&)> set) {
  Fault f;
  f.times = 1;
  set(f);
  return f;
}
}  // namespace

TEST(ConnectorState, SendBeforeConnectAndBeforeLogin) {
  morv_standin::StandinController controller;
  ConnectorAsio connector;
  try {
    connector.Send(request(kVersion));
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -1);
    EXPECT_STREQ(e.what(), "RPC client has not connected");
  }
  ASSERT_EQ(connector.connect("127.0.0.1", controller.port()), 0);
  connector.setRequestTimeout(5000);
  try {
    connector.Send(request(kVersion));
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -2);
    EXPECT_STREQ(e.what(), "RPC client has not logined");
  }
  connector.setSkipLoginCheck(true);
  EXPECT_NE(connector.Send(request(kVersion)).find("23000"), std::string::npos);
  connector.setSkipLoginCheck(false);
  EXPECT_EQ(connector.login("u", "p"), 0);
  EXPECT_TRUE(connector.hasLogined());
  EXPECT_EQ(connector.logout(), 0);
  EXPECT_FALSE(connector.hasLogined());
  ConnectorAsio unconnected;
  EXPECT_EQ(unconnected.login("u", "p"), 0);
  EXPECT_FALSE(unconnected.hasLogined());
}

TEST(ConnectorState, ConnectFailures) {
  Recorder recorder;
  ConnectorAsio connector;
  connector.setLogHandler(recorder.logHandler());
  connector.setLogHandler(nullptr);  // an empty handler keeps the current one
  try {
    connector.connect("localhost", 1);
    ADD_FAILURE();
  } catch (const asio::system_error& e) {
    EXPECT_EQ(e.code(), asio::error::invalid_argument);
  }
  uint16_t free_port;
  {
    RawListener gone;
    free_port = gone.port();
  }
  EXPECT_EQ(connector.connect("127.0.0.1", free_port), -8);
  EXPECT_EQ(connector.connect("127.0.0.1", 70000), -8);
  EXPECT_EQ(connector.connect("127.0.0.1", -1), -8);
  EXPECT_EQ(connector.connect("::1", free_port), -8);  // parses, but the socket is IPv4
  EXPECT_EQ(recorder.count("Connect to 127.0.0.1:" + std::to_string(free_port) + " FAILED: Connection refused"), 1);
  EXPECT_EQ(recorder.count("Connect to 127.0.0.1:70000 FAILED: Invalid argument"), 1);
  EXPECT_EQ(recorder.count("Connect to 127.0.0.1:-1 FAILED: Invalid argument"), 1);
  EXPECT_EQ(recorder.logs().back().level, quor::LogError);
}

TEST(ConnectorState, ConnectThatIsNeverAnsweredIsBounded) {
  RawListener full(0);  // a backlog of one, filled below: further SYNs are dropped
  const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(full.port());
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  Recorder recorder;
  ConnectorAsio connector;
  connector.setLogHandler(recorder.logHandler());
  connector.setSocketTimeout(milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connector.connect("127.0.0.1", full.port()), -8);
  // Without its deadline the connect also ends in -8, but after the kernel's
  // SYN retries (about two minutes).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(recorder.count("Connect to 127.0.0.1:" + std::to_string(full.port()) + " FAILED: Connection timed out"), 1);
  ::close(filler);
}

TEST_F(ConnectorFixture, RoundTripAndRequestRecorded) {
  const std::string text = request(kVersion, "abcdefgh-ijkl-mnop");
  EXPECT_EQ(connector.Send(text), R"({"id":"abcdefgh-ijkl-mnop","jsonrpc":"2.0","result":23000})");
  EXPECT_EQ(controller.rpc().requests(), std::vector<std::string>{text});
  try {
    connector.Send(request("no.such"));
  } catch (...) {
    ADD_FAILURE();
  }
}

TEST_F(ConnectorFixture, FailedReconnectClearsTheFlags) {
  EXPECT_TRUE(connector.hasConnected());
  uint16_t free_port;
  {
    RawListener gone;
    free_port = gone.port();
  }
  EXPECT_EQ(connector.connect("127.0.0.1", free_port), -8);
  EXPECT_EQ(recorder.count("Disconnect before connect to 127.0.0.1:" + std::to_string(free_port)), 1);
  // The flags first: the probe of hasConnected() would clear them itself.
  EXPECT_FALSE(connector.hasLogined());
  EXPECT_EQ(sendCode(request(kVersion)), -1);
  EXPECT_FALSE(connector.hasConnected());
  for (const auto& record : recorder.logs()) {
    EXPECT_NE(record.text.rfind("Check connection", 0), 0u) << record.text;
  }
  EXPECT_TRUE(recorder.events().empty());
  EXPECT_EQ(connector.connect("127.0.0.1", controller.port()), 0);
  connector.login("u", "p");
  EXPECT_EQ(sendCode(request(kVersion)), 0);
}

// The old socket is gone before the new one fails to open: the link is down,
// not "connected without a socket" (which made the next request fail with -3).
TEST(ConnectorState, ReconnectThatCannotOpenASocketClearsTheFlags) {
  RawListener listener;
  Recorder recorder;
  ConnectorAsio connector;
  ASSERT_GE(linkTo(listener, connector, recorder), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  none.rlim_cur = 0;  // no new descriptor at all
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  bool refused = false;
  try {
    connector.connect("127.0.0.1", listener.port());
  } catch (const std::system_error&) {
    refused = true;
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(connector.hasLogined());
  connector.setSkipLoginCheck(true);
  try {
    connector.Send(request(kVersion));
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -1);
  }
  EXPECT_FALSE(connector.hasConnected());
  EXPECT_TRUE(recorder.events().empty());
}

// A disconnect from another thread that comes while a reconnect is under way
// finds no link to close: connect's 0 then means a live link, never one on a
// socket that disconnect has shut down.
TEST_F(ConnectorFixture, DisconnectWhileReconnectingLeavesNoDeadLinkUp) {
  std::mutex m;
  std::condition_variable cv;
  bool connecting = false, disconnected = false;
  const std::string connected_text = "Connect to 127.0.0.1:" + std::to_string(controller.port());
  // The record of a successful TCP connect comes before connect returns: hold
  // it there until the other thread's disconnect has returned.
  connector.setLogHandler([&](int, const char*, int, const std::string& text) {
    if (text != connected_text) return;
    std::unique_lock<std::mutex> lock(m);
    connecting = true;
    cv.notify_all();
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return disconnected; });
  });
  std::atomic<int> disconnect_result{99};
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return connecting; });
    lock.unlock();
    disconnect_result = connector.disconnect();  // the lock is held by connect: the lockless path
    lock.lock();
    disconnected = true;
    cv.notify_all();
  });
  const int result = connector.connect("127.0.0.1", controller.port());
  other.join();
  EXPECT_EQ(disconnect_result.load(), 0);
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(connector.hasConnected());
  connector.login("u", "p");
  EXPECT_EQ(sendCode(request(kVersion)), 0);
}

TEST_F(ConnectorFixture, TimeoutSettings) {
  EXPECT_EQ(connector.setRequestTimeout(0), 0);
  EXPECT_EQ(connector.setRequestTimeout(-5), 0);
  EXPECT_EQ(connector.requestTimeout(), milliseconds(5000));
  // 3 s in nanoseconds does not fit 32 bits: the timeout must still hold.
  connector.setRequestTimeout(3000);
  controller.rpc().script(kVersion, fault([](Fault& f) { f.delay = milliseconds(30); }));
  EXPECT_EQ(sendCode(request(kVersion)), 0);

  ConnectorAsio fresh;
  EXPECT_EQ(fresh.requestTimeout(), milliseconds(10));
  controller.rpc().script(kVersion, fault([](Fault& f) { f.delay = milliseconds(80); }));
  connector.setRequestTimeout(10);
  EXPECT_EQ(sendCode(request(kVersion)), -6);
  EXPECT_EQ(last_failure, "RPC request timeout.");
  EXPECT_TRUE(connector.hasConnected());  // a time-out only probes the link
  EXPECT_TRUE(recorder.events().empty());
}

TEST_F(ConnectorFixture, OddAnswersOnTheWire) {
  const struct {
    const char* name;
    Fault fault;
    int code;
  } cases[] = {
      {"split into small writes", fault([](Fault& f) { f.chunk_size = 7; }), 0},
      {"junk before the frame", fault([](Fault& f) { f.junk_before = "xx\x01S\x7f"; }), 0},
      {"result replaced", fault([](Fault& f) { f.result = 5; }), 0},
      {"empty payload", fault([](Fault& f) { f.empty_frame = true; }), -6},
      {"width 2", fault([](Fault& f) { f.width2 = true; }), -6},
  };
  for (const auto& c : cases) {
    // An empty frame at the end of what arrived is only seen with the next
    // byte, so that case runs into the time-out.
    connector.setRequestTimeout(c.code ? 100 : 5000);
    controller.rpc().script(kVersion, c.fault);
    EXPECT_EQ(sendCode(request(kVersion)), c.code) << c.name;
    EXPECT_TRUE(connector.hasConnected()) << c.name;
  }
  EXPECT_GE(recorder.count("Read more ..."), 2);
  // Non-JSON payload and error objects pass through the connector unchanged.
  controller.rpc().script(kVersion, fault([](Fault& f) { f.raw_payload = "not json"; }));
  EXPECT_EQ(connector.Send(request(kVersion)), "not json");
  controller.rpc().script(kVersion, fault([](Fault& f) { f.error = RpcError{-3, "bad", nlohmann::json{1}}; }));
  EXPECT_NE(connector.Send(request(kVersion)).find(R"("error":{"code":-3,"data":[1],"message":"bad"})"),
            std::string::npos);
}

TEST_F(ConnectorFixture, PeerClosingDuringARequest) {
  const Fault closing[] = {fault([](Fault& f) { f.close = true; }),
                           fault([](Fault& f) { f.cut_after = 20; })};  // mid-frame
  int round = 0;
  for (const Fault& f : closing) {
    ++round;
    controller.rpc().script(kVersion, f);
    EXPECT_EQ(sendCode(request(kVersion)), -6);
    EXPECT_EQ(last_failure, "RPC request timeout.");
    EXPECT_EQ(recorder.events(), std::vector<int>(round, 1));
    EXPECT_EQ(recorder.count("Check connection with server FAILED: End of file"), round);
    EXPECT_FALSE(connector.hasLogined());
    EXPECT_EQ(sendCode(request(kVersion)), -1);
    EXPECT_EQ(last_failure, "RPC client has not connected");
    ASSERT_EQ(connector.connect("127.0.0.1", controller.port()), 0);
    connector.login("u", "p");
  }
}

TEST_F(ConnectorFixture, OversizedFrameIsAProtocolError) {
  controller.rpc().script(kVersion, fault([](Fault& f) { f.junk_before = std::string("SOF\x01\xff\xff\xff\xff", 8); }));
  EXPECT_EQ(sendCode(request(kVersion)), -7);
  EXPECT_EQ(last_failure, "RPC client recv package failed: Message too long");
  EXPECT_EQ(recorder.events(), std::vector<int>{1});
  EXPECT_FALSE(connector.hasConnected());
}

TEST(ConnectorProbe, FindsAClosedPeer) {
  RawListener listener;
  Recorder recorder;
  ConnectorAsio connector;
  const int peer = linkTo(listener, connector, recorder);
  ASSERT_GE(peer, 0);
  ::shutdown(peer, SHUT_WR);
  bool alive = true;
  for (int i = 0; i < 500 && alive; ++i) {
    alive = connector.hasConnected();
    if (alive) std::this_thread::sleep_for(milliseconds(2));
  }
  EXPECT_FALSE(alive);
  EXPECT_EQ(recorder.count("Check connection with server FAILED: End of file"), 1);
  EXPECT_EQ(recorder.events(), std::vector<int>{1});
  EXPECT_FALSE(connector.hasLogined());
}

TEST(ConnectorProbe, PeeksWithoutTakingBytes) {
  RawListener listener;
  ConnectorAsio connector;
  ASSERT_EQ(connector.connect("127.0.0.1", listener.port()), 0);
  const int peer = listener.accept();
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(connector.hasConnected());
  EXPECT_EQ(connector.pendingInputBytes(), 0u);
  ASSERT_EQ(::send(peer, "ab", 2, 0), 2);
  for (int i = 0; i < 200 && connector.pendingInputBytes() < 2; ++i) std::this_thread::sleep_for(milliseconds(2));
  EXPECT_TRUE(connector.hasConnected());
  EXPECT_TRUE(connector.hasConnected());
  EXPECT_EQ(connector.pendingInputBytes(), 2u);
}

TEST_F(ConnectorFixture, DisconnectLogsAndReportsOnce) {
  EXPECT_EQ(connector.disconnect(), 0);
  EXPECT_EQ(recorder.count("RPC client disconnected."), 1);
  EXPECT_EQ(recorder.events(), std::vector<int>{1});
  EXPECT_EQ(connector.disconnect(), 0);
  EXPECT_EQ(recorder.events().size(), 1u);
  EXPECT_FALSE(connector.hasConnected());
  EXPECT_FALSE(connector.hasLogined());
  EXPECT_EQ(sendCode(request(kVersion)), -1);
  // An empty event handler removes the earlier one.
  connector.connect("127.0.0.1", controller.port());
  connector.setEventHandler(nullptr);
  connector.disconnect();
  EXPECT_EQ(recorder.events().size(), 1u);
  EXPECT_EQ(recorder.count("RPC client disconnected."), 2);
}

// The event handler runs with the connector lock released: it may reconnect,
// and a request it waits for on another thread is not refused as busy.
TEST_F(ConnectorFixture, EventHandlerMayReconnect) {
  std::atomic<int> reconnect_result{1};
  std::atomic<int> other_thread_code{1};
  connector.setEventHandler([&](int) {
    reconnect_result = connector.connect("127.0.0.1", controller.port());
    connector.login("u", "p");
    std::thread other([&] { other_thread_code = sendCode(request(kVersion)); });
    other.join();
  });
  connector.disconnect();
  EXPECT_EQ(reconnect_result.load(), 0);
  EXPECT_EQ(other_thread_code.load(), 0);
  EXPECT_TRUE(connector.hasConnected());
  connector.setEventHandler(nullptr);
}

// A caller's thread ended inside a handler (as an interpreter ends a thread
// that re-takes its lock while it shuts down) unwinds through the connector
// and the request: the process goes on and the client still ends normally.
TEST(ConnectorThreadEndDeathTest, ACallersThreadEndedInAHandlerUnwindsCleanly) {
  morv_test::useThreadsafeDeathTests();
  enum class In { EventHandlerOfADisconnect, LogHandlerInsideARequest };
  for (const In in : {In::EventHandlerOfADisconnect, In::LogHandlerInsideARequest}) {
    EXPECT_EXIT(
        {
          morv_standin::StandinController controller;
          auto client = std::make_unique<quor::morv_sdk::RpcClient>();
          client->setRequestTimeout(5000);
          client->setLogHandler([in](int, const char*, int, const std::string& text) {
            if (in == In::LogHandlerInsideARequest && text.rfind("Check connection with server FAILED", 0) == 0) {
              pthread_exit(nullptr);
            }
          });
          std::function<void()> call;
          if (in == In::EventHandlerOfADisconnect) {
            if (client->connect("127.0.0.1", controller.port()) != 0) std::_Exit(2);
            client->setEventHandler([](int) { pthread_exit(nullptr); });
            call = [&] { client->disconnect(); };
          } else {
            controller.rpc().script(kVersion, fault([](Fault& f) { f.close = true; }));
            call = [&] { client->connect("127.0.0.1", controller.port()); };
          }
          std::thread(call).join();
          client.reset();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << static_cast<int>(in);
  }
}
