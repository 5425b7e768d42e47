// The connector's answers to late responses, interrupted writes, and other
// threads: stale answers never become the result of a later request, nothing
// stays pending after a time-out, and a caller without the lock touches
// nothing but flags.
#include <gtest/gtest.h>

#include <set>

#include "frame_io.h"

#include "rpc/rpc_test_support.h"

using namespace rpc_test;
using morv_standin::Fault;
using quor::common_interface::MorvException;
using quor::morv_sdk::ConnectorAsio;
using std::chrono::milliseconds;

namespace {
// Builds a one-shot fault (times = 1) that holds the scripted answer back by the given delay, so
// only the next matching request is slowed and later ones are answered at once.
Fault delayed(milliseconds delay) {
  Fault f;
  f.times = 1;
  f.delay = delay;
  return f;
}
}  // namespace

// The first request gives up at 20 ms while its answer is sent at 120 ms, so that answer lands
// during the next request; the "rob1" check shows the body is the names answer and not the stale
// version one.
TEST_F(ConnectorFixture, LateAnswerArrivingDuringTheNextRequestIsDropped) {
  connector.setRequestTimeout(20);
  controller.rpc().script(kVersion, delayed(milliseconds(120)));
  EXPECT_EQ(sendCode(request(kVersion)), -6);
  // Sent at once: the server answers the stale request first, then this one.
  connector.setRequestTimeout(5000);
  const std::string id = quor::morv_sdk::generateRequestId();
  const std::string answer = connector.Send(request(kNames, id));
  EXPECT_EQ(idOf(answer), id);
  EXPECT_NE(answer.find("rob1"), std::string::npos);
}

// The controller holds the timed-out answer until the next request and then sends both together;
// three rounds show the link stays in step after the stale frame is discarded.
TEST_F(ConnectorFixture, HeldAnswerSentWithTheNextIsDropped) {
  Fault hold;
  hold.times = 1;
  hold.hold_until_next = true;
  controller.rpc().script(kVersion, hold);
  connector.setRequestTimeout(30);
  EXPECT_EQ(sendCode(request(kVersion)), -6);
  connector.setRequestTimeout(5000);
  for (int i = 0; i < 3; ++i) {
    const std::string id = quor::morv_sdk::generateRequestId();
    EXPECT_EQ(idOf(connector.Send(request(kNames, id))), id);
  }
}

// Here the late answer arrives while no request is running, so it waits in the socket buffer and
// must be drained before the next request takes its own answer.
TEST_F(ConnectorFixture, LateAnswerAlreadyBufferedIsDrained) {
  connector.setRequestTimeout(10);
  controller.rpc().script(kVersion, delayed(milliseconds(40)));
  EXPECT_EQ(sendCode(request(kVersion)), -6);
  // Give the late answer time to arrive; either way it must not be taken.
  std::this_thread::sleep_for(milliseconds(100));
  connector.setRequestTimeout(5000);
  const std::string id = quor::morv_sdk::generateRequestId();
  EXPECT_EQ(idOf(connector.Send(request(kNames, id))), id);
}

// No request has timed out, so no id is being watched: an answer with a foreign id is still handed
// back as the result instead of being discarded.
TEST_F(ConnectorFixture, AnswerWithAnUnknownIdIsStillAccepted) {
  Fault other;
  other.times = 1;
  other.id = "not-the-request-id";
  controller.rpc().script(kVersion, other);
  EXPECT_EQ(idOf(connector.Send(request(kVersion))), "not-the-request-id");
}

TEST(ConnectorMends, FrameWaitingBeforeTheRequestIsNotItsAnswer) {
  RawListener listener;
  ConnectorAsio connector;
  connector.setRequestTimeout(5000);
  ASSERT_EQ(connector.connect("127.0.0.1", listener.port()), 0);
  connector.login("u", "p");
  const int peer = listener.accept();
  ASSERT_GE(peer, 0);
  // An unasked frame is put on the stream before any request is sent.
  const std::string unasked = morv_standin::frameBytes(R"({"id":"unasked","result":1})");
  ASSERT_EQ(::send(peer, unasked.data(), unasked.size(), 0), static_cast<ssize_t>(unasked.size()));
  // Waits up to about 1 s (500 × 2 ms) until the whole unasked frame is readable by the connector,
  // so it is surely present before the request starts.
  for (int i = 0; i < 500 && connector.pendingInputBytes() < unasked.size(); ++i) std::this_thread::sleep_for(milliseconds(2));
  // The peer reads one framed request and echoes that request's id with result 2, so only the id
  // can tell the two frames apart.
  std::thread answer([peer] {
    morv_standin::FrameReader reader;
    std::string payload;
    char buffer[512];
    while (!reader.next(payload)) {
      const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      reader.feed(buffer, static_cast<std::size_t>(n));
    }
    const std::string reply = morv_standin::frameBytes(
        R"({"id":")" + nlohmann::json::parse(payload)["id"].get<std::string>() + R"(","result":2})");
    ::send(peer, reply.data(), reply.size(), 0);
  });
  const std::string id = quor::morv_sdk::generateRequestId();
  EXPECT_EQ(idOf(connector.Send(request(kVersion, id))), id);
  answer.join();
}

// The peer never reads, so a 32 MiB request cannot be fully written within 100 ms; a half-sent
// frame would leave the stream out of step, so the link is closed, reported once, and the next
// Send fails with -1.
TEST(ConnectorMends, UnfinishedWriteClosesTheLink) {
  RawListener silent;  // accepts and never reads: the socket buffers fill up
  Recorder recorder;
  ConnectorAsio connector;
  ASSERT_GE(linkTo(silent, connector, recorder), 0);
  connector.setRequestTimeout(100);
  const std::string huge = request(std::string(32 * 1024 * 1024, 'm'));
  try {
    connector.Send(huge);
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -6);
    EXPECT_STREQ(e.what(), "RPC request timeout.");
  }
  EXPECT_EQ(recorder.count("Check connection with server FAILED: Connection timed out"), 1);
  EXPECT_EQ(recorder.events(), std::vector<int>{1});
  EXPECT_FALSE(connector.hasConnected());
  try {
    connector.Send(request(kVersion));
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -1);
  }
}

// One thread's request is held by the server; the test's thread acts meanwhile.
class BusyConnector : public ConnectorFixture {
 protected:
  // Returns only after the controller has received the slow request, so whatever the test thread
  // does next surely overlaps it.
  void startSlowRequest(milliseconds delay) {
    controller.rpc().script(kVersion, delayed(delay));
    slow_text = request(kVersion);
    slow = std::thread([this] { slow_code = sendCode(slow_text); });
    ASSERT_TRUE(controller.rpc().waitForRequests(1, milliseconds(5000)));
  }
  // Joining here keeps a failed assertion from destroying a joinable std::thread, which would call
  // std::terminate.
  void TearDown() override {
    if (slow.joinable()) slow.join();
  }
  std::string slow_text;
  std::thread slow;
  std::atomic<int> slow_code{99};
};

// The busy error (-4) carries the text of the request that holds the connector.
TEST_F(BusyConnector, SecondCallerGetsBusyWithTheRunningRequest) {
  startSlowRequest(milliseconds(400));
  try {
    connector.Send(request(kNames));
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -4);
    EXPECT_EQ(std::string(e.what()), "RPC client is busy(" + slow_text + ")");
  }
  EXPECT_TRUE(connector.hasConnected());  // reports the flag, touches nothing
  slow.join();
  EXPECT_EQ(slow_code.load(), 0);
  EXPECT_EQ(sendCode(request(kNames)), 0);
}

// Logout clears the login flag while the slow request still holds the connector; getting -2 rather
// than -4 shows the flag checks run before the busy check.
TEST_F(BusyConnector, FlagChecksComeBeforeBusy) {
  startSlowRequest(milliseconds(400));
  connector.logout();
  try {
    connector.Send(request(kNames));
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -2);
  }
  slow.join();
}

// The server would answer after 3000 ms; ending in under 2500 ms with -1 shows disconnect cut the
// waiting request short.
TEST_F(BusyConnector, DisconnectFromAnotherThreadEndsTheRequestAtOnce) {
  startSlowRequest(milliseconds(3000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connector.disconnect(), 0);
  slow.join();
  // The held request ended long before the server's answer was due.
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2500));
  EXPECT_EQ(slow_code.load(), -1);
  // The disconnect event may arrive after disconnect returns, so it is awaited rather than read at
  // once.
  ASSERT_TRUE(recorder.waitForEvents(1));
  EXPECT_EQ(recorder.events(), std::vector<int>{1});
  EXPECT_EQ(recorder.count("RPC client disconnected."), 1);
  EXPECT_FALSE(connector.hasConnected());
  EXPECT_EQ(connector.disconnect(), 0);
  EXPECT_EQ(recorder.events().size(), 1u);
  ASSERT_EQ(connector.connect("127.0.0.1", controller.port()), 0);
  connector.login("u", "p");
  EXPECT_EQ(sendCode(request(kNames)), 0);
}

// Four threads make 25 calls each, 100 in all; every call must get its own id back or be refused
// as busy, and answered > 0 shows they were not all refused. Small chunks and a 1 ms delay stretch
// each request so that callers overlap.
TEST_F(ConnectorFixture, ConcurrentCallersEachGetTheirOwnAnswerOrBusy) {
  controller.rpc().script(kNames, [] {
    Fault f;
    f.delay = milliseconds(1);
    f.chunk_size = 16;
    return f;
  }());
  std::atomic<int> answered{0}, busy{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        const std::string id = quor::morv_sdk::generateRequestId();
        try {
          if (idOf(connector.Send(request(kNames, id))) == id) {
            ++answered;
          } else {
            ++wrong;
          }
        } catch (const MorvException& e) {
          if (e.code() == -4) {
            ++busy;
          } else {
            ++wrong;
          }
        }
      }
    });
  }
  // Handlers and the timeout change while requests run.
  for (int i = 0; i < 50; ++i) {
    // Handlers and the timeout are replaced from this thread while the requests run on the others.
    connector.setLogHandler(recorder.logHandler());
    connector.setEventHandler(recorder.eventHandler());
    connector.setRequestTimeout(5000 + i);
    (void)connector.getLogHandler();
    std::this_thread::sleep_for(milliseconds(1));
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(answered + busy, 100);
  EXPECT_GT(answered.load(), 0);
}

// The script is shared by all threads, so each delay of 25 ms (longer than the 15 ms timeout)
// lands on whichever version request comes next; only busy or timeout failures are allowed, and
// the link must still be up at the end.
TEST_F(ConnectorFixture, ConcurrentTimeoutsNeverHandOutAStaleAnswer) {
  // Every second request is late; whatever its fate, no caller sees an
  // answer that is not its own.
  connector.setRequestTimeout(15);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        if ((i + t) % 2 == 0) controller.rpc().script(kVersion, delayed(milliseconds(25)));
        const std::string id = quor::morv_sdk::generateRequestId();
        try {
          if (idOf(connector.Send(request(i % 2 ? kNames : kVersion, id))) != id) ++wrong;
        } catch (const MorvException& e) {
          if (e.code() != -4 && e.code() != -6) ++wrong;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(connector.hasConnected());
}
