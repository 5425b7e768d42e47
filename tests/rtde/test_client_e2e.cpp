// The client against the stand-in: connect, topics, receive, publish, close.
#include <future>
#include <thread>

#include "rtde_fixture.h"

using namespace rtde_test;
using nlohmann::json;

// Before any connect, login returns -1 and logs nothing, and the protocol version reads -1. After
// connect, the version and both maps come from the service's default greeting. hasConnected is
// compared with stream() because a UDP client reports false here.
TEST_P(RtdeEach, ConnectReadsTheGreetingAndLoginStartsPolling) {
  EXPECT_EQ(client->login("u", "p"), -1);
  EXPECT_TRUE(log.records().empty());
  EXPECT_EQ(client->getProtocolVersion(), -1);
  ASSERT_EQ(connect(), 0);
  // Comparing with stream() makes one line check both cases: a stream link reports true after
  // connect, and UDP reports false.
  EXPECT_EQ(client->hasConnected(), stream());
  EXPECT_EQ(client->getProtocolVersion(), 1);
  EXPECT_EQ(client->getInputMaps(), RtdeService::defaultInputItems());
  EXPECT_EQ(client->getOutputMaps(), RtdeService::defaultOutputItems());
  client->setLogHandler(nullptr);  // an empty handler keeps the one in place
  // A stream link is up already; UDP asks again from a new socket.
  EXPECT_EQ(connect(), stream() ? 1 : 0);
  // On a stream link, the second connect returns 1 and logs "already connected" once. On UDP, it
  // returns 0 and logs nothing.
  EXPECT_EQ(log.count("RTDE client already connected"), stream() ? 1 : 0);
  EXPECT_FALSE(client->hasLogined());
  // Login succeeds only once a connect has gone through. Polling starts on another thread, so its
  // record is waited for rather than counted.
  ASSERT_EQ(client->login("u", "p"), 0);
  EXPECT_TRUE(client->hasLogined());
  EXPECT_EQ(log.count(said(" login succeed.")), 1);
  EXPECT_TRUE(log.waitLog("Start RTDE polling..."));
  // Every record must carry texts.source as its file. This checks that no log line so far came
  // from anywhere else.
  for (const auto& r : log.records()) EXPECT_EQ(r.file, texts.source) << r.text;
}

// Starting and then stopping a service yields a port that nothing listens on. Connecting to it
// returns -1 with exactly one FAILED record.
TEST_F(RtdeFixture, ConnectFailuresReturnOrRaise) {
  RtdeService closed;
  closed.start();
  const uint16_t dead_port = closed.port();
  closed.stop();
  EXPECT_EQ(client->connect("127.0.0.1", dead_port), -1);
  EXPECT_EQ(log.count("RTDE client connect info FAILED: "), 1);
  // A host name instead of a numeric address throws std::system_error instead of returning -1.
  EXPECT_THROW(client->connect("localhost", service.port()), std::system_error);
  EXPECT_EQ(client->connect("::1", service.port()), -1);  // the socket is IPv4
}

TEST_F(RtdeFixture, GreetingsThatAreMissingOrMalformed) {
  // A 200 ms greeting deadline makes the Missing case fail quickly.
  limits([](StreamTransport::Limits& l) { l.greeting_timeout = Ms(200); });
  service.setGreeting(RtdeService::Greeting::Missing);
  EXPECT_EQ(client->connect("127.0.0.1", service.port()), -1);
  EXPECT_EQ(log.count("RTDE client recv connect info FAILED: "), 1);
  EXPECT_FALSE(client->hasConnected());

  service.setGreeting(RtdeService::Greeting::Malformed);
  // Neither parse_error nor type_error from the JSON library is caught by connect. Both escape,
  // and the client is still not connected afterwards.
  EXPECT_THROW(client->connect("127.0.0.1", service.port()), json::parse_error);
  service.setGreeting(RtdeService::Greeting::NoProtocol);
  EXPECT_THROW(client->connect("127.0.0.1", service.port()), json::type_error);
  EXPECT_FALSE(client->hasConnected());

  service.setGreeting(RtdeService::Greeting::Delayed, Ms(400));  // past the deadline
  EXPECT_EQ(client->connect("127.0.0.1", service.port()), -1);
  // The count is 2 because the Missing case above also logged this same "Connection timed out"
  // text. The Delayed case adds the second one: 400 ms against a 200 ms deadline.
  EXPECT_EQ(log.count("RTDE client recv connect info FAILED: Connection timed out"), 2);
  // Wait until the service has dropped the old client, so the next connect does not race its
  // cleanup.
  ASSERT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(2000)));

  // The deadline covers the whole greeting, not each piece of it.
  limits([](StreamTransport::Limits& l) { l.greeting_timeout = Ms(30); });
  // Each 20 ms gap is under the 30 ms limit, but the last piece arrives about 40 ms in. So only a
  // deadline over the whole greeting fails here, as the expected -1 shows.
  service.setGreeting(RtdeService::Greeting::Split);  // three pieces 20 ms apart
  EXPECT_EQ(client->connect("127.0.0.1", service.port()), -1);
  ASSERT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(2000)));

  limits([](StreamTransport::Limits& l) { l.greeting_timeout = Ms(2000); });
  // The same split greeting succeeds once the deadline is 2000 ms.
  EXPECT_EQ(client->connect("127.0.0.1", service.port()), 0);
}

TEST_P(RtdeEach, BytesRightAfterTheGreetingAreTheFirstFrames) {
  // The frame is sent in the same write burst as the greeting. The client must keep those trailing
  // bytes and deliver them as channel 5's first package, not drop them with the greeting.
  service.setAfterGreeting(RtdeService::frame(morv_standin::encodeCbor(json::array({5, 2.5}))));
  countOn(5);
  connectAndLogin();
  ASSERT_TRUE(waitReceived(1));
  // last_double holds 2.5, the second element of the package [5, 2.5].
  EXPECT_EQ(last_double.load(), 2.5);
}

TEST_P(RtdeEach, SetTopicSendsTheExactRegistration) {
  connectAndLogin();
  // setTopic returns the channel it assigned. The registration is the first frame the service
  // receives: 100 followed by the recipe object, whose keys appear in sorted order.
  ASSERT_EQ(client->setTopic(false, {"R1_actual_q", "R1_target_q"}, 50.0, 3), 3);
  ASSERT_TRUE(service.waitFor([&] { return service.framePayloads().size() == 1; }, Ms(2000)));
  const json expected = json::array(
      {100, {{"chanel", 3}, {"frequency", 50.0}, {"segments", {"R1_actual_q", "R1_target_q"}}, {"to_server", false}, {"trigger", 0}}});
  EXPECT_EQ(service.framePayloads()[0], morv_standin::encodeCbor(expected));
  // Registered output recipes are keyed by channel number.
  const auto recipes = client->getRegisteredOutputRecipe();
  ASSERT_EQ(recipes.count(3), 1u);
  EXPECT_EQ(recipes.at(3).chanel, 3);

  // A taken channel gives the lowest free one, and the registration says so.
  ASSERT_EQ(client->setTopic(false, {"R1_actual_q"}, 10.0, 3), 0);
  // Output and input channels are counted apart, so 3 is still free for to_server topics.
  ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 10.0, 3), 3);  // the other direction
  // Three registrations exist: output 3, output 0 and input 3.
  ASSERT_TRUE(service.waitFor([&] { return service.topics().size() == 3; }, Ms(2000)));
  // The service keys topics by (to_server, channel). The second output topic really went out as
  // channel 0.
  EXPECT_EQ(service.topics().count({false, 0}), 1u);
  EXPECT_EQ(service.topics().count({true, 3}), 1u);

  // One unknown segment fails the whole call with -1. It logs both lines and registers nothing, so
  // only the two earlier output recipes remain.
  EXPECT_EQ(client->setTopic(false, {"R1_actual_q", "nope"}, 10.0, 5), -1);
  EXPECT_EQ(log.count("Cannot find nope in input/output map"), 1);
  EXPECT_EQ(log.count("Check recipe FAILED"), 1);
  EXPECT_EQ(client->getRegisteredOutputRecipe().size(), 2u);
}

TEST_P(RtdeEach, HundredTopicsExhaustOneDirectionOnly) {
  connectAndLogin();
  // Each call asks for 100 and gets 0, 1, …, 99 in turn. Channel 100 is never granted, so each
  // call takes the lowest free one.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(client->setTopic(false, {"R1_message"}, 1.0, 100), i);
  // With a hundred output channels taken, the next call returns -2 and logs texts.run_out once.
  EXPECT_EQ(client->setTopic(false, {"R1_message"}, 1.0, 0), -2);
  EXPECT_EQ(log.count(texts.run_out), 1);
  // Removing 100 returns 0 but frees nothing, so the next output request still gets -2.
  EXPECT_EQ(client->removeTopic(false, 100), 0);  // the recipe channel is never freed
  EXPECT_EQ(client->setTopic(false, {"R1_message"}, 1.0, 100), -2);
  // The input direction has its own hundred channels and is unaffected.
  EXPECT_EQ(client->setTopic(true, {"input_int_register_0"}, 1.0, 0), 0);
  EXPECT_EQ(client->removeTopic(false, 42), 0);
  // Freeing 42 makes it the lowest free output channel, so a request for 0 returns 42.
  EXPECT_EQ(client->setTopic(false, {"R1_message"}, 1.0, 0), 42);
}

TEST_P(RtdeEach, NegativeChannelsAreNeverMadeFree) {
  connectAndLogin();
  // A negative channel is refused with -1 and one log line naming it, and it is never added to the
  // free set.
  EXPECT_EQ(client->removeTopic(false, -1), -1);
  EXPECT_EQ(log.count("removeTopic: invalid chanel -1"), 1);
  // Else -1 would be handed out, and read as a failure.
  EXPECT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 10.0, -1), 0);
}

TEST_P(RtdeEach, SubscriberReceivesStreamedLegacyPackages) {
  connectAndLogin();
  std::atomic<int> packages{0};
  std::atomic<bool> well_formed{true};
  ClientStopper stopper{client};
  // At 500 Hz on the first free channel. Each package then holds one vector per legacy item.
  const int channel = client->setTopic(false, legacyItems(), 500.0, 0);
  ASSERT_EQ(channel, 0);
  client->subscribe(channel, [&](InputParser& p) {
    for (std::size_t i = 0; i < legacyItems().size(); ++i) {
      // Every legacy item must pop as exactly six doubles. One short vector anywhere clears
      // well_formed for good.
      if (p.popVectorDouble().size() != 6) well_formed.store(false);
    }
    packages.fetch_add(1);
  });
  // Twenty packages must arrive within 5 s, with no type_error logged from the parser.
  ASSERT_TRUE(service.waitFor([&] { return packages.load() >= 20; }, Ms(5000)));
  EXPECT_TRUE(well_formed.load());
  EXPECT_EQ(log.count(std::string(texts.errors) + "type_error"), 0);
}

TEST_P(RtdeEach, PublishWritesTheExactFrame) {
  connectAndLogin();
  // An input topic on channel 5 at frequency 0.0. Publishing does not depend on a rate.
  ASSERT_EQ(client->setTopic(true, {"input_double_register_0"}, 0.0, 5), 5);
  EXPECT_EQ(client->publish(5, [](OutputBuilder& b) { b.push(1.5); }), 0);
  // Two frames arrive: the registration first, then the published package.
  ASSERT_TRUE(service.waitFor([&] { return service.framePayloads().size() == 2; }, Ms(2000)));
  // This is the same seven-byte payload that the codec test decodes to [5,1.5]: the channel first,
  // then the pushed value.
  EXPECT_EQ(service.framePayloads()[1], std::string("\x82\x05\xFA\x3F\xC0\x00\x00", 7));
  EXPECT_EQ(service.inputPackages().at(0), json::array({5, 1.5}));
  // Each successful publish logs its package text once.
  EXPECT_EQ(log.count("publish [5,1.5]"), 1);
  EXPECT_TRUE(service.streamErrors().empty());

  // A null builder callback returns -1 and sends nothing.
  EXPECT_EQ(client->publish(5, nullptr), -1);
  EXPECT_EQ(client->publish(5, [](OutputBuilder& b) { b.push(std::string(70000, 'x')); }), -1);
  // An exception from the builder callback is not caught by publish. It reaches the caller.
  EXPECT_THROW(client->publish(5, [](OutputBuilder&) { throw std::runtime_error("no"); }), std::runtime_error);
  client->logout();
  // After logout, publish returns -1 with a "has not logined" record. The service still holds only
  // the first package, so no failed publish sent anything.
  EXPECT_EQ(client->publish(5, [](OutputBuilder& b) { b.push(1); }), -1);
  EXPECT_EQ(log.count("publish: " + said(" has not logined")), 1);
  EXPECT_EQ(service.inputPackages().size(), 1u);
}

TEST_P(RtdeEach, RemoveTopicDropsTheSubscription) {
  // Removing a topic before connecting returns 1, which differs from the -1 given for a negative
  // channel.
  EXPECT_EQ(client->removeTopic(false, 0), 1);
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 2), 2);
  countOn(2);
  ASSERT_TRUE(waitReceived(3));
  EXPECT_EQ(client->removeTopic(false, 2), 0);
  // removeTopic also withdraws the registration on the service side.
  ASSERT_TRUE(service.waitFor([&] { return service.topics().empty(); }, Ms(2000)));
  service.sendPackage(json::array({2, 1.0}));
  // A package for a channel with no subscription is logged and dropped. The package text is
  // appended only when texts.package_in_unknown is set.
  EXPECT_TRUE(log.waitLog("Cannot find chanel 2"));
  EXPECT_EQ(log.first("Cannot find chanel 2"), texts.package_in_unknown ? "Cannot find chanel 2: \"[2,1.0]\"" : "Cannot find chanel 2");
  EXPECT_TRUE(client->getRegisteredOutputRecipe().empty());
}

TEST_F(RtdeFixture, KeepAliveGoesOutAfterSilenceBetweenFrames) {
  // A 20 ms ping period. The client has no output topic and publishes nothing, so any traffic
  // during the silence is keep-alives.
  limits([](StreamTransport::Limits& l) { l.ping_period = Ms(20); });
  connectAndLogin();
  ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 0.0, 1), 1);
  ASSERT_TRUE(service.waitFor([&] { return service.keepAlives() >= 3; }, Ms(5000)));
  // Twenty publishes interleave with keep-alives. An empty streamErrors afterwards shows no
  // keep-alive split a frame.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(client->publish(1, [i](OutputBuilder& b) { b.push(i); }), 0);
  ASSERT_TRUE(service.waitFor([&] { return service.inputPackages().size() == 20; }, Ms(2000)));
  EXPECT_TRUE(service.streamErrors().empty());
}

TEST_F(RtdeFixture, RateWarningForASlowTopicButNotForMessages) {
  // With a 100 ms rate period and streaming off, nothing arrives on either channel. At 100 Hz, 100
  // × 0.1 s gives the 10 in the warning text.
  limits([](StreamTransport::Limits& l) { l.rate_period = Ms(100); });
  service.setStreaming(false);
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 100.0, 0), 0);
  ASSERT_EQ(client->setTopic(false, {"R1_message"}, 100.0, 1), 1);
  client->subscribe(0, [](InputParser&) {});
  client->subscribe(1, [](InputParser&) {});
  ASSERT_TRUE(log.waitLog("The chanel 0 of RTDE received 0 packages less than 10 in 0.1 seconds"));
  // Channel 1 carries R1_message and gets no rate warning, even at the same frequency.
  EXPECT_EQ(log.count("The chanel 1 "), 0);
}

TEST_P(RtdeEach, LogoutKeepsTheLinkAndASecondLoginTimesOut) {
  // login_wait is 100 ms, so a second login while logged in times out quickly.
  limits([](StreamTransport::Limits& l) { l.login_wait = Ms(100); });
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  countOn(0);
  // Logging in while already logged in returns -1 with a TIMEOUT record. Reception continues, as
  // the next wait shows.
  EXPECT_EQ(client->login("u", "p"), -1);
  EXPECT_EQ(log.count(said(" login TIMEOUT: ")), 1);
  ASSERT_TRUE(waitReceived(2));
  EXPECT_EQ(client->logout(), 0);
  EXPECT_TRUE(log.waitLog("Pause RTDE polling..."));  // at once, also without timers
  // Logout keeps a stream link up. UDP reports not connected, as it did after connect.
  EXPECT_EQ(client->hasConnected(), stream());
  const int before = received.load();
  ASSERT_EQ(client->login("u", "p"), 0);
  // A fresh login after logout resumes delivery: two more packages than before.
  EXPECT_TRUE(waitReceived(before + 2));
}

TEST_P(RtdeEach, LoginRightAfterLogoutSucceeds) {
  // The polling thread may not have paused yet; the login must not take it
  // for a second login while polling.
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 500.0, 0), 0);
  countOn(0);
  // Twenty back-to-back logout/login pairs must each return 0, with no TIMEOUT logged.
  for (int i = 0; i < 20; ++i) {
    client->logout();
    ASSERT_EQ(client->login("u", "p"), 0) << i;
  }
  const int before = received.load();
  EXPECT_TRUE(waitReceived(before + 2));
  EXPECT_EQ(log.count(said(" login TIMEOUT")), 0);
}

// A logout is one step for the polling thread: a thread that saw only half
// of it would start a new period still logged in, and take the login that
// follows for a second one while polling (which times out). First the logout
// is widened between its two halves beside a slow subscriber; then the thread
// holds its wake lock as it takes up a login while another thread logs out,
// and looks whether that logout counts anything before it has the lock.
TEST_F(RtdeFixture, APollingThreadNeverSeesHalfALogout) {
  // A 1000 ms login wait is long enough that a mistaken TIMEOUT would be visible rather than just
  // slow.
  limits([](RtdeLimits& l) { l.login_wait = Ms(1000); });
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  std::atomic<bool> slow{true};
  ClientStopper stopper{client};
  // The 50 ms sleep keeps the polling thread inside this callback almost all the time. That is
  // when a logout is most likely to land half-seen.
  client->subscribe(0, [this, &slow](InputParser&) {
    received.fetch_add(1);
    if (slow) std::this_thread::sleep_for(Ms(50));  // the thread is nearly always here
  });
  ASSERT_TRUE(waitReceived(1));
  quor::link::LinkSeams seams;
  // logoutPause holds the logout for 200 ms between its two halves.
  seams.logoutPause = Ms(200);
  RtdeClientAccess::setSeams(*client, seams);
  client->logout();
  EXPECT_EQ(client->login("u", "p"), 0);
  EXPECT_EQ(log.count(said(" login TIMEOUT")), 0);
  int before = received.load();
  EXPECT_TRUE(waitReceived(before + 2));

  slow = false;
  struct Look {
    std::atomic<bool> once{false};
    std::promise<void> holding;
    std::promise<void> go;
    std::atomic<bool> counted{false};
  };
  // Look is shared through shared_ptr, so the seam's captured copy stays valid on the polling
  // thread even if the test body finishes first.
  auto look = std::make_shared<Look>();
  StreamTransport* core = &transport();
  seams = {};
  seams.takingLogin = [look, core] {
    // Only the first login taken up runs the probe. Later logins pass straight through.
    if (look->once.exchange(true)) return;
    // Snapshot of the count of ended periods, taken while the polling thread holds its wake lock.
    const uint64_t ended = core->periodsEnded();
    look->holding.set_value();
    // If the logout never starts within 5 s, the probe gives up instead of blocking the polling
    // thread forever.
    if (look->go.get_future().wait_for(std::chrono::seconds(5)) != std::future_status::ready) return;
    // A logout that counts outside the lock does so at once; one that takes
    // the lock first cannot count while this thread holds it, however long.
    for (int i = 0; i < 1000 && !look->counted; ++i) {
      look->counted = core->periodsEnded() != ended;
      std::this_thread::sleep_for(Ms(1));
    }
  };
  RtdeClientAccess::setSeams(*client, seams);
  client->logout();
  // The login runs on its own thread, because the seam blocks the polling thread until the logout
  // begins.
  auto login = std::async(std::launch::async, [this] { return client->login("u", "p"); });
  ASSERT_EQ(look->holding.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  auto logout = std::async(std::launch::async, [this, look] {
    // go is set before logout is called, so the probe starts watching just as the logout tries to
    // end a period.
    look->go.set_value();
    return client->logout();
  });
  EXPECT_EQ(login.get(), 0);
  EXPECT_EQ(logout.get(), 0);
  // counted stays false only if the logout waited for the lock instead of ending a period while
  // the polling thread held it.
  EXPECT_FALSE(look->counted);
  EXPECT_EQ(client->login("u", "p"), 0);
  EXPECT_EQ(log.count(said(" login TIMEOUT")), 0);
  before = received.load();
  EXPECT_TRUE(waitReceived(before + 2));
}

TEST_P(RtdeStream, DisconnectForgetsEverythingAndReportsEventOne) {
  // Disconnecting an unconnected client returns 0 and reports no event.
  EXPECT_EQ(client->disconnect(), 0);
  EXPECT_EQ(log.events(), 0);
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 10.0, 4), 4);
  EXPECT_EQ(client->disconnect(), 0);
  // A disconnect of a live link reports exactly one event.
  EXPECT_EQ(log.events(), 1);
  EXPECT_EQ(log.count(said(" disconnected.")), 1);
  // After a disconnect, the maps, protocol version, recipes and login state are all cleared, as
  // before any connect.
  EXPECT_TRUE(client->getInputMaps().empty());
  EXPECT_EQ(client->getProtocolVersion(), -1);
  EXPECT_TRUE(client->getRegisteredOutputRecipe().empty());
  EXPECT_FALSE(client->hasLogined());
  // Reconnect, log in and use it again.
  ASSERT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(2000)));
  connectAndLogin();
  // Channel 4 is free again because disconnect forgot the earlier recipe.
  EXPECT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 10.0, 4), 4);
  client.reset();  // destroying a connected client reports event 1 too
  EXPECT_EQ(log.events(), 2);
}

TEST_P(RtdeStream, PeerCloseOrResetEndsTheLinkWithoutSpinning) {
  // Both a clean close and a reset by the peer must end the link the same way.
  for (const bool reset : {false, true}) {
    connectAndLogin();
    const int events = log.events();
    reset ? service.resetClient() : service.closeClient();
    // Losing the peer reports one event and clears both the connected and logged-in state.
    ASSERT_TRUE(log.waitEvents(events + 1)) << reset;
    EXPECT_FALSE(client->hasConnected());
    EXPECT_FALSE(client->hasLogined());
    const auto records = log.records().size();
    std::this_thread::sleep_for(Ms(100));
    // Over 100 ms, at most one further record appears. A loop retrying the dead socket would add
    // many.
    EXPECT_LE(log.records().size(), records + 1);  // nothing keeps logging
    // Wait for the service to drop the client before the next round connects again.
    ASSERT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(2000)));
  }
}

TEST(RtdeClientModes, ModeChoosesTheTransport) {
  // Modes 0 and 1 give a stream transport. subscribe returns 0 even without a link, and disconnect
  // returns 0.
  for (const int mode : {0, 1}) {
    RtdeClient client(mode);
    EXPECT_NE(RtdeClientAccess::stream(client), nullptr) << mode;
    EXPECT_EQ(client.subscribe(3, [](InputParser&) {}), 0);  // also while not connected
    EXPECT_FALSE(client.hasConnected1([](bool) {}));
    EXPECT_EQ(client.disconnect(), 0);
  }
  // Modes 7, -1 and 2 all give the UDP transport. Before a connect, disconnect and login return
  // -1.
  for (const int mode : {7, -1, 2}) {
    RtdeClient client(mode);
    EXPECT_NE(RtdeClientAccess::udp(client), nullptr) << mode;
    EXPECT_FALSE(client.hasConnected());
    EXPECT_FALSE(client.hasConnected1([](bool) {}));
    EXPECT_EQ(client.disconnect(), -1);
    EXPECT_EQ(client.login("u", "p"), -1);  // no socket yet
  }
}

// RtdeEach runs over all three transports. RtdeStream leaves out UDP, whose link has no close or
// stream framing to test.
INSTANTIATE_TEST_SUITE_P(Transports, RtdeEach, ::testing::Values(Kind::Tcp, Kind::Uds, Kind::Udp), kindName);
INSTANTIATE_TEST_SUITE_P(Streams, RtdeStream, ::testing::Values(Kind::Tcp, Kind::Uds), kindName);
