// What the peer may send wrong, and callbacks that misbehave: the package is
// logged and dropped, the link stays up (or, for a broken stream, is closed
// with event 1), and nothing crashes or spins.
#include <thread>

#include "rtde_fixture.h"

using namespace rtde_test;
using nlohmann::json;
using Fault = RtdeService::Fault;

namespace {
// Good packages in these tests go to channel 9.
constexpr int kChannel = 9;
}

TEST_P(RtdeEach, BadPackagesAreLoggedAndDroppedAndTheLinkGoesOn) {
  const std::string e = texts.errors;
  // For the invalid UTF-8 case, the unknown-channel line shows the package with the bad string as
  // packageText renders it, matching the codec test.
  const std::string unknown = texts.package_in_unknown ? ": \"[42,\"\xEF\xBF\xBD\"]\"" : "";
  const struct {
    Fault fault;
    std::string log;  // empty: delivered as a package
  } cases[] = {
      {Fault::Garbage, "-"},
      {Fault::BadCbor, e + "parse_error: "},
      {Fault::CborTag, e + "parse_error: "},
      {Fault::HugeArray, e + "parse_error: "},
      {Fault::DeepNesting, e + "parse_error: package nested deeper than 32 levels"},
      {Fault::EmptyArray, e + "type_error: [json.exception.type_error.302] type must be number, but is null"},
      {Fault::NonArray, "Json str is not array: \"{\"a\":1}\""},
      {Fault::InvalidUtf8, "Cannot find chanel 42" + unknown},
      {Fault::JsonText, ""},
      {Fault::Width1, ""},
  };
  // Each fault is followed by one good package on kChannel. This proves the link still delivers
  // after the bad input.
  connectAndLogin();
  countOn(kChannel);
  int expected = 0;
  for (const auto& c : cases) {
    const bool delivered = c.log.empty();
    // The InvalidUtf8 fault is aimed at channel 42, which has no subscriber, so it ends in the
    // unknown-channel log.
    service.sendFault(c.fault, c.fault == Fault::InvalidUtf8 ? 42 : kChannel);
    // "-" marks a fault with no single log line to wait for. An empty log means the fault itself
    // is delivered as a package.
    if (!delivered && c.log != "-") {
      EXPECT_TRUE(log.waitLog(c.log)) << static_cast<int>(c.fault);
    }
    // A delivered fault adds two to the count (itself plus the good package), any other fault adds
    // one. For example, Garbage then JsonText gives 1 then 3.
    expected += delivered ? 2 : 1;
    service.sendPackage(json::array({kChannel, 2.0}));
    ASSERT_TRUE(waitReceived(expected)) << static_cast<int>(c.fault);
    // Exact equality after the wait catches any extra delivery of a bad package.
    EXPECT_EQ(received.load(), expected) << static_cast<int>(c.fault);
  }
  EXPECT_GE(log.count("len: "), 5);  // the dump lines
  EXPECT_EQ(log.count("Cannot find chanel 42"), 1);
  // The link is still up for stream transports, and no event was reported.
  EXPECT_EQ(client->hasConnected(), stream());
  EXPECT_EQ(log.events(), 0);
}

TEST_P(RtdeEach, FloatsOutOfIntegerRangeTakeTheTypeErrorPath) {
  connectAndLogin();
  // 1e300 in the channel slot cannot become an integer. It is logged as a type_error and dropped.
  service.sendPackage(json::array({1e300, 1}));
  EXPECT_TRUE(log.waitLog(std::string(texts.errors) + "type_error: "));
  client->subscribe(kChannel, [this](InputParser& p) {
    received.fetch_add(1);
    p.popInt32();
  });
  // 1e30 makes popInt32 throw, which is logged as a second type_error. The 5 after it pops fine,
  // and both packages count.
  service.sendPackage(json::array({kChannel, 1e30}));
  service.sendPackage(json::array({kChannel, 5}));
  ASSERT_TRUE(waitReceived(2));
  EXPECT_EQ(log.count(std::string(texts.errors) + "type_error: "), 2);
}

TEST_P(RtdeStream, AnOverlongFrameClosesTheLink) {
  connectAndLogin();
  // A frame whose length field is over the limit cannot be resynchronised. The link is closed with
  // event 1 instead of being read on.
  service.sendFault(Fault::OversizeLength);
  ASSERT_TRUE(log.waitEvents(1));
  EXPECT_TRUE(log.waitLog("RTDE client recv package failed: frame longer than"));
  EXPECT_FALSE(client->hasConnected());
}

TEST_P(RtdeEach, SubscriberExceptionsAreLoggedAndReceptionGoesOn) {
  connectAndLogin();
  // received is incremented before each failure, so all four packages count even though three fail
  // in the callback.
  client->subscribe(kChannel, [this](InputParser& p) {
    const int n = received.fetch_add(1);
    if (n == 0) throw std::runtime_error("boom");
    if (n == 1) p.popVectorDouble();  // a string where numbers were expected
    // {} lacks the message fields, so popRobotMsgVector throws out_of_range 403, logged as "RTDE
    // package failed".
    if (n == 2) p.popRobotMsgVector();
  });
  service.sendPackage(json::array({kChannel, 1}));
  service.sendPackage(json::array({kChannel, "text"}));
  service.sendPackage(json::array({kChannel, json::array({json::object()})}));
  service.sendPackage(json::array({kChannel, 4}));
  ASSERT_TRUE(waitReceived(4));
  EXPECT_EQ(log.count("RTDE subscriber failed: boom"), 1);
  EXPECT_EQ(log.count(std::string(texts.errors) + "type_error: [json.exception.type_error.302] type must be array, but is string"), 1);
  EXPECT_EQ(log.count("RTDE package failed: [json.exception.out_of_range.403]"), 1);
}

TEST_P(RtdeStream, SubscriberMayChangeTopicsAndDisconnect) {
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  client->subscribe(0, [&](InputParser&) {
    // On the third package, the callback subscribes, removes its own topic and disconnects, all
    // from the polling thread.
    if (received.fetch_add(1) == 2) {
      client->subscribe(5, [](InputParser&) {});
      client->removeTopic(false, 0);
      client->disconnect();
    }
  });
  ASSERT_TRUE(log.waitEvents(1));
  EXPECT_FALSE(client->hasConnected());
  std::this_thread::sleep_for(Ms(30));
  // After the disconnect inside the callback, nothing more is delivered. The count stays at 3 past
  // another 30 ms.
  EXPECT_EQ(received.load(), 3);
}

TEST_P(RtdeEach, FourThreadsPublishWhileASubscriberRuns) {
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, legacyItems(), 1000.0, 0), 0);
  client->subscribe(0, [this](InputParser& p) {
    for (std::size_t i = 0; i < legacyItems().size(); ++i) p.popVectorDouble();
    received.fetch_add(1);
  });
  // Input channels 0 to 3, one for each publishing thread.
  for (int t = 0; t < 4; ++t) ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 1000.0, t), t);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  constexpr int kEach = 200;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Pacing uses absolute deadlines 1 ms apart, so a slow send does not push back the later
      // sends of that thread.
      auto next = std::chrono::steady_clock::now();
      for (int i = 0; i < kEach; ++i) {
        if (client->publish(t, [i](OutputBuilder& b) { b.push(i); }) != 0) failures.fetch_add(1);
        next += Ms(1);
        std::this_thread::sleep_until(next);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // All 4 × 200 = 800 packages must reach the service, with no framing errors from concurrent
  // publishes.
  ASSERT_TRUE(service.waitFor([&] { return service.inputPackages().size() == 4u * kEach; }, Ms(5000)));
  EXPECT_TRUE(service.streamErrors().empty());
  EXPECT_GT(received.load(), 0);
}

TEST_P(RtdeStream, AStalledPeerNeverHangsPublish) {
  // send_wait is 100 ms, so a publish blocked on a stalled peer fails within that time.
  limits([](StreamTransport::Limits& l) { l.send_wait = Ms(100); });
  connectAndLogin();
  ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 0.0, 1), 1);
  service.stall(true);
  const std::string big(60000, 'x');
  int failed = 0;
  // The loop stops at the first failure. The cap of 400 ends it if the peer never backs up.
  for (int i = 0; i < 400 && failed == 0; ++i) {
    if (client->publish(1, [&](OutputBuilder& b) { b.push(big); }) != 0) ++failed;
  }
  // Exactly one publish fails and one TIMEOUT is logged.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(log.count("RTDE send TIMEOUT"), 1);
  service.stall(false);
  // Whatever reached the peer is whole frames only.
  std::this_thread::sleep_for(Ms(100));
  EXPECT_TRUE(service.streamErrors().empty());
}
