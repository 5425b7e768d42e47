// What a request finds on the stream before its own answer: the tail of an
// answer cut by a time-out, a peer that never pauses, answers held through a
// long stall, and the ids of answers that never came.
#include <gtest/gtest.h>

#include <deque>

#include "frame_io.h"

#include "rpc/rpc_test_support.h"

using namespace rpc_test;
using quor::common_interface::MorvException;
using quor::morv_sdk::ConnectorAsio;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {
void sendAll(int fd, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string answerTo(const std::string& request, const std::string& result) {
  return morv_standin::frameBytes(R"({"id":")" + idOf(request) + R"(","jsonrpc":"2.0","result":)" + result + "}");
}

// A connector logged in to a bare loopback peer that the test plays by hand.
class RawPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    connector.setLogHandler(recorder.logHandler());
    ASSERT_EQ(connector.connect("127.0.0.1", listener.port()), 0);
    connector.login("u", "p");
    peer = listener.accept();
    ASSERT_GE(peer, 0);
  }

  // The next request as the peer reads it (bounded); empty if none came.
  std::string readRequest() {
    std::string payload;
    char buffer[512];
    const auto deadline = steady_clock::now() + std::chrono::seconds(5);
    while (!reader.next(payload)) {
      pollfd p{peer, POLLIN, 0};
      if (steady_clock::now() >= deadline || ::poll(&p, 1, 100) < 0) return {};
      if (p.revents == 0) continue;
      const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      reader.feed(buffer, static_cast<std::size_t>(n));
    }
    return payload;
  }

  int sendCode(const std::string& text) {
    try {
      connector.Send(text);
    } catch (const MorvException& e) {
      return e.code();
    }
    return 0;
  }

  RawListener listener;
  Recorder recorder;
  ConnectorAsio connector;
  morv_standin::FrameReader reader;
  int peer = -1;
};
}  // namespace

// The rest of an answer cut by a time-out holds "SOF" (inside "SOFTWARE"):
// it finishes the old frame, which is dropped, instead of being scanned as
// the start of new frames (an empty one, failing the next request at once).
TEST_F(RawPeer, TailOfATimedOutAnswerFinishesItsFrame) {
  std::thread server([&] {
    const std::string cut = answerTo(readRequest(), R"("SOFTWARE")");
    sendAll(peer, cut.substr(0, 12));  // the header and the start of the payload
    const std::string second = readRequest();
    if (second.empty()) return;
    sendAll(peer, cut.substr(12));
    std::this_thread::sleep_for(milliseconds(10));
    sendAll(peer, answerTo(second, "2"));
  });
  connector.setRequestTimeout(100);
  EXPECT_EQ(sendCode(request(kVersion)), -6);
  connector.setRequestTimeout(5000);
  const std::string id = quor::morv_sdk::generateRequestId();
  std::string got;
  try {
    got = connector.Send(request(kNames, id));
  } catch (const MorvException& e) {
    got = e.what();
  }
  server.join();
  EXPECT_EQ(got, R"({"id":")" + id + R"(","jsonrpc":"2.0","result":2})");
  EXPECT_EQ(connector.watchedTimedOutIds(), 0u);  // the late answer was recognised
}

// A peer that streams without pause (a client pointed at the wrong port)
// cannot keep a request past its time-out while what is waiting is drained.
TEST_F(RawPeer, PeerThatNeverPausesCannotHoldARequestPastItsTimeout) {
  // A request that times out: its id is then watched, and every frame that
  // arrives is parsed for it, which keeps the drain slower than the stream.
  connector.setRequestTimeout(20);
  EXPECT_EQ(sendCode(request(kVersion)), -6);
  EXPECT_EQ(connector.watchedTimedOutIds(), 1u);
  const std::string frame = morv_standin::frameBytes(R"({"id":"another-request-id","result":0})");
  std::string frames;
  while (frames.size() < (1u << 20)) frames += frame;
  const int buffer = 4 << 20;
  ::setsockopt(peer, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  std::atomic<bool> stop{false};
  std::thread flood([&] {
    const auto until = steady_clock::now() + std::chrono::seconds(20);
    // Short non-blocking sends: between them the kernel moves queued data
    // to the connector on its own, so the stream does not pause while this
    // thread waits for its turn.
    std::size_t at = 0;  // whole frames only, across short sends
    while (!stop.load() && steady_clock::now() < until) {
      pollfd p{peer, POLLOUT, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const std::size_t size = std::min<std::size_t>(64 * 1024, frames.size() - at);
      const ssize_t n = ::send(peer, frames.data() + at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) at = (at + static_cast<std::size_t>(n)) % frames.size();
    }
  });
  for (int i = 0; i < 500 && connector.pendingInputBytes() == 0; ++i) std::this_thread::sleep_for(milliseconds(2));
  connector.setRequestTimeout(100);
  const auto start = steady_clock::now();
  const int code = sendCode(request(kVersion));
  const auto took = steady_clock::now() - start;
  stop.store(true);
  flood.join();
  // Mostly -6; 0 when the flood paused long enough for the drain to finish
  // and a flood frame (an id this link never sent) answered the request.
  EXPECT_TRUE(code == -6 || code == 0) << code;
  EXPECT_LT(took, std::chrono::seconds(2));  // without its bound: up to the flood's end (20 s)
}

// A controller that stalls holds back the answers to several hundred
// requests (each times out), then sends them in order, a little apart, while
// it answers every new request at once; some of those answers have a held
// one right behind them in the same write. No call may take another
// request's answer, and once the held answers are through, the same link
// answers as before.
TEST_F(RawPeer, AnswersHeldThroughALongStallNeverAnswerLaterCalls) {
  constexpr int kHeld = 300;
  std::mutex write_mutex;  // one writer at a time; guards `held` too
  std::deque<std::string> held;
  std::atomic<bool> stalled{true};
  std::atomic<bool> flushed{false};
  std::thread responder([&] {
    for (int n = 0;; ++n) {
      const std::string request_text = readRequest();
      if (request_text.empty()) return;  // the link was closed
      const std::string answer = answerTo(request_text, std::to_string(n));
      std::lock_guard<std::mutex> guard(write_mutex);
      if (stalled.load()) {
        held.push_back(answer);
      } else if (n % 2 == 1 && !held.empty()) {
        sendAll(peer, answer + held.front());
        held.pop_front();
      } else {
        sendAll(peer, answer);
      }
    }
  });
  std::thread flusher([&] {
    while (stalled.load()) std::this_thread::sleep_for(milliseconds(1));
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(write_mutex);
        if (held.empty()) break;
        sendAll(peer, held.front());
        held.pop_front();
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
    flushed.store(true);
  });

  connector.setRequestTimeout(5);
  int not_timed_out = 0;
  for (int i = 0; i < kHeld; ++i) not_timed_out += sendCode(request(kVersion)) != -6;
  stalled.store(false);
  connector.setRequestTimeout(5000);
  int calls = 0;
  int wrong = 0;
  std::string first_wrong;
  const auto call = [&] {
    ++calls;
    const std::string id = quor::morv_sdk::generateRequestId();
    std::string got;
    try {
      got = connector.Send(request(kNames, id));
      if (idOf(got) == id) return;
    } catch (const std::exception& e) {
      got = e.what();
    }
    if (wrong++ == 0) first_wrong = "call " + std::to_string(calls) + " (" + id + ") got " + got;
  };
  while (!flushed.load()) call();
  for (int i = 0; i < 20; ++i) call();  // after the stall
  const std::size_t watched = connector.watchedTimedOutIds();
  const bool up = connector.hasConnected();
  connector.disconnect();
  responder.join();
  flusher.join();

  EXPECT_EQ(not_timed_out, 0);
  EXPECT_EQ(wrong, 0) << "of " << calls << " calls; first: " << first_wrong;
  EXPECT_EQ(watched, 0u);  // every late answer was recognised
  EXPECT_TRUE(up);
}

// An answer that may still come is watched for as long as the link lives,
// however many answered requests pass; past the connector's bound the link
// is closed and reported rather than an id forgotten.
TEST_F(RawPeer, TooManyUnansweredRequestsCloseTheLink) {
  connector.setEventHandler(recorder.eventHandler());
  connector.setRequestTimeout(5000);
  // An empty frame ends a request as its time-out would, without the wait
  // (the byte behind it gets it seen at once); the others are answered.
  const std::string empty_frame = morv_standin::frameBytes("") + "\n";
  std::thread server([&] {
    for (int n = 0;; ++n) {
      const std::string request_text = readRequest();
      if (request_text.empty()) return;  // the link was closed
      sendAll(peer, n % 2 ? answerTo(request_text, "1") : empty_frame);
    }
  });
  int unexpected = 0;
  for (std::size_t i = 0; i < 2 * ConnectorAsio::kMaxWatchedIds; ++i) {
    unexpected += sendCode(request(kVersion)) != (i % 2 ? 0 : -6);
  }
  const std::size_t watched = connector.watchedTimedOutIds();
  const std::size_t events_before = recorder.events().size();
  const int over = sendCode(request(kVersion));
  const int after = sendCode(request(kVersion));
  server.join();

  EXPECT_EQ(unexpected, 0);
  EXPECT_EQ(watched, ConnectorAsio::kMaxWatchedIds);
  EXPECT_EQ(events_before, 0u);
  EXPECT_EQ(over, -6);
  EXPECT_EQ(recorder.events(), std::vector<int>{1});
  EXPECT_EQ(after, -1);
}

// Answers nested a million levels deep, in the places a response is read
// (error data, id, result), after a timed-out request so that each answer is
// also checked for a late one: each call ends in a JSON-RPC error, and the
// link carries the next call.
TEST_F(RawPeer, DeeplyNestedAnswersAreRefusedNotRecursedInto) {
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  const std::string answers[] = {
      R"({"error":{"code":-1,"message":"m","data":)" + deep + R"(},"id":"x"})",
      R"({"id":)" + deep + R"(,"result":1})",
      R"({"id":"x","result":)" + deep + "}",
  };
  connector.setRequestTimeout(5000);
  jsonrpccxx::JsonRpcClient client(connector);
  std::thread server([&] {
    // An empty frame ends the first request as a time-out would.
    if (!readRequest().empty()) sendAll(peer, morv_standin::frameBytes("") + "\n");
    for (const std::string& answer : answers) {
      if (readRequest().empty()) return;
      sendAll(peer, morv_standin::frameBytes(answer));
    }
    const std::string last = readRequest();
    if (!last.empty()) sendAll(peer, answerTo(last, "7"));
  });
  EXPECT_EQ(sendCode(request(kVersion)), -6);
  for (const std::string& answer : answers) {
    try {
      client.call_method(quor::morv_sdk::generateRequestId(), kNames, {});
      ADD_FAILURE() << "accepted: " << answer.substr(0, 60);
    } catch (const jsonrpccxx::JsonRpcException& e) {
      EXPECT_EQ(e.Code(), -32700) << answer.substr(0, 60);
    }
  }
  EXPECT_EQ(client.call_method(quor::morv_sdk::generateRequestId(), kNames, {}).result, 7);
  server.join();
}

// The first frame after a request is its answer, whatever comes behind it in
// the same read: a frame nobody asked for, an empty one, or the start of
// another. The next request gets its own answer.
TEST_F(RawPeer, WhatFollowsTheAnswerInTheSameReadNeverReplacesIt) {
  const std::string unasked = morv_standin::frameBytes(R"({"id":"unasked","result":99})");
  const std::string trailers[] = {unasked, morv_standin::frameBytes(""), unasked.substr(0, unasked.size() / 2)};
  connector.setRequestTimeout(5000);
  std::thread server([&] {
    for (const std::string& trailer : trailers) {
      const std::string first = readRequest();
      if (first.empty()) return;
      sendAll(peer, answerTo(first, "1") + trailer);
      const std::string second = readRequest();
      if (second.empty()) return;
      if (&trailer == &trailers[2]) sendAll(peer, unasked.substr(unasked.size() / 2));
      sendAll(peer, answerTo(second, "2"));
    }
  });
  for (const std::string& trailer : trailers) {
    const std::string ids[] = {quor::morv_sdk::generateRequestId(), quor::morv_sdk::generateRequestId()};
    for (const std::string& id : ids) {
      std::string got;
      try {
        got = connector.Send(request(kNames, id));
      } catch (const MorvException& e) {
        got = e.what();
      }
      EXPECT_NE(got.find(id), std::string::npos) << got << " (trailer of " << trailer.size() << " bytes)";
    }
  }
  server.join();
}
