// Calls from every thread: callbacks that call or destroy their own client,
// publishers beside a slow subscriber, and a lost link found first by any
// thread. Nothing may hang, crash, wait for another thread's wake-up or drop
// a healthy link.
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "held_call.h"
#include "rtde_fixture.h"
#include "thread_end.h"

using namespace rtde_test;
using nlohmann::json;

namespace {

// Deletes a client once, from wherever it is called, and says so.
struct Destroyer {
  explicit Destroyer(RtdeClient* c) : client(c) {}
  void operator()() {
    if (once.exchange(true)) return;
    delete client;
    done.set_value();
  }
  bool waitDone(std::chrono::seconds bound = std::chrono::seconds(5)) {
    return future.wait_for(bound) == std::future_status::ready;
  }

  RtdeClient* client;
  std::atomic<bool> once{false};
  std::promise<void> done;
  std::future<void> future = done.get_future();
};

}  // namespace

TEST_P(RtdeEach, AClientMayBeDestroyedFromItsOwnCallbacks) {
  enum class From { Subscriber, LogHandler, EventHandler };
  for (const From from : {From::Subscriber, From::LogHandler, From::EventHandler}) {
    if (from == From::EventHandler && !stream()) continue;  // UDP reports no event
    auto destroy = std::make_shared<Destroyer>(makeClient().release());
    RtdeClient* c = destroy->client;
    if (from == From::LogHandler) {
      c->setLogHandler([destroy](int, const char*, int, const std::string& text) {
        if (text == "Start RTDE polling...") (*destroy)();  // logged on the polling thread
      });
    }
    if (from == From::EventHandler) c->setEventHandler([destroy](int) { (*destroy)(); });
    ASSERT_EQ(c->connect("127.0.0.1", service.port()), 0);
    if (from == From::Subscriber) c->subscribe(0, [destroy](InputParser&) { (*destroy)(); });
    ASSERT_EQ(c->login("u", "p"), 0);
    if (from == From::Subscriber) {
      ASSERT_EQ(c->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
    }
    if (from == From::EventHandler) service.closeClient();
    ASSERT_TRUE(destroy->waitDone()) << static_cast<int>(from);
    if (stream()) {
      EXPECT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(5000)));
    }
  }
}

// Two clients whose subscribers destroy each other at the same time: neither
// destructor may wait for the other client's polling thread, which is busy in
// the other destructor. Each client's wait for a running callback is set far
// beyond the test's bound, so a destructor that waits at all is caught by the
// bound, not by a margin; nor may one end with the warning of that wait.
TEST_F(RtdeFixture, TwoClientsMayDestroyEachOtherFromTheirCallbacks) {
  morv_standin::StandinController second(options(Kind::Tcp, ""));
  struct Meeting {
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    void arriveAndWait() {
      std::unique_lock<std::mutex> lock(mutex);
      ++arrived;
      cv.notify_all();
      cv.wait_for(lock, std::chrono::seconds(5), [this] { return arrived == 2; });
    }
  };
  auto meeting = std::make_shared<Meeting>();
  auto a = std::make_shared<Destroyer>(makeClient().release());
  auto b = std::make_shared<Destroyer>(makeClient().release());
  const auto destroyOnce = [meeting](std::shared_ptr<Destroyer> other) {
    auto first = std::make_shared<std::atomic<bool>>(true);
    return [meeting, other, first](InputParser&) {
      if (!first->exchange(false)) return;
      meeting->arriveAndWait();
      (*other)();
    };
  };
  quor::link::LinkSeams seams;
  seams.stopWait = std::chrono::seconds(30);
  ASSERT_EQ(a->client->connect("127.0.0.1", service.port()), 0);
  ASSERT_EQ(b->client->connect("127.0.0.1", second.rtde().port()), 0);
  for (auto* d : {a.get(), b.get()}) RtdeClientAccess::setSeams(*d->client, seams);
  a->client->subscribe(0, destroyOnce(b));
  b->client->subscribe(0, destroyOnce(a));
  for (RtdeClient* c : {a->client, b->client}) {
    ASSERT_EQ(c->login("u", "p"), 0);
    ASSERT_EQ(c->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  }
  EXPECT_TRUE(a->waitDone());
  EXPECT_TRUE(b->waitDone());
  // Destructors that wait end before what they log into does.
  for (auto* d : {a.get(), b.get()}) d->waitDone(std::chrono::seconds(40));
  EXPECT_EQ(log.count("A callback is still running"), 0);
}

// The record of a publish goes out on the caller's thread in the middle of
// the call: a handler that destroys the client there must not pull the state
// from under the call.
TEST_P(RtdeEach, ACallOutlivesAClientDestroyedByItsOwnRecord) {
  auto destroy = std::make_shared<Destroyer>(makeClient().release());
  RtdeClient* c = destroy->client;
  ASSERT_EQ(c->connect("127.0.0.1", service.port()), 0);
  ASSERT_EQ(c->login("u", "p"), 0);
  ASSERT_EQ(c->setTopic(true, {"input_int_register_0"}, 0.0, 1), 1);
  c->setLogHandler([destroy](int, const char*, int, const std::string& text) {
    if (text.rfind("publish [1,", 0) == 0) (*destroy)();
  });
  EXPECT_EQ(c->publish(1, [](OutputBuilder& b) { b.push(5); }), -1);  // the client ended before the write
  EXPECT_TRUE(destroy->waitDone());
}

TEST_P(RtdeEach, EightPublishersBesideASlowSubscriberKeepTheLink) {
  // A sender's wait far above any scheduling delay of a loaded machine (a
  // sanitizer build on two cores), and the polling thread busy still longer.
  limits([](RtdeLimits& l) { l.send_wait = Ms(1000); });
  connectAndLogin();
  constexpr int kThreads = 8, kEach = 50;
  for (int t = 0; t < kThreads; ++t) ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 0.0, t), t);
  ClientStopper stopper{client};
  client->subscribe(0, [this](InputParser&) {
    std::this_thread::sleep_for(received.fetch_add(1) == 0 ? Ms(1500) : Ms(20));
  });
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  ASSERT_TRUE(waitReceived(1));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        if (client->publish(t, [i](OutputBuilder& b) { b.push(i); }) != 0) failures.fetch_add(1);
        std::this_thread::sleep_for(Ms(1));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(log.count("RTDE send TIMEOUT") + log.count("RTDE UDP send TIMEOUT"), 0);
  EXPECT_EQ(log.events(), 0);
  EXPECT_EQ(client->hasConnected(), stream());
  EXPECT_TRUE(service.waitFor([&] { return service.inputPackages().size() == kThreads * kEach; }, Ms(5000)));
  EXPECT_TRUE(service.streamErrors().empty());
}

TEST_P(RtdeEach, ASubscriberMayPublishAndChangeTopics) {
  connectAndLogin();
  ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 0.0, 1), 1);
  std::promise<std::vector<int>> results;
  ClientStopper stopper{client};
  client->subscribe(0, [&](InputParser&) {
    if (received.fetch_add(1) != 0) return;
    results.set_value({client->publish(1, [](OutputBuilder& b) { b.push(77); }),
                       client->setTopic(false, {"R1_speed_scaling"}, 10.0, 7), client->removeTopic(false, 0)});
  });
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  auto answer = results.get_future();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(answer.get(), (std::vector<int>{0, 7, 0}));
  EXPECT_TRUE(service.waitFor(
      [&] {
        const auto topics = service.topics();
        return topics.count({false, 7}) == 1 && topics.count({false, 0}) == 0;
      },
      Ms(5000)));
  EXPECT_TRUE(service.waitFor([&] { return service.inputPackages().size() == 1; }, Ms(5000)));
  EXPECT_EQ(service.inputPackages().at(0), json::array({1, 77}));
  // The removal reached the controller: channel 0 falls silent.
  const int unknown = log.count("Cannot find chanel 0");
  std::this_thread::sleep_for(Ms(100));
  EXPECT_EQ(log.count("Cannot find chanel 0"), unknown);
  EXPECT_EQ(log.count("RTDE send TIMEOUT"), 0);
}

TEST_P(RtdeStream, AnEventHandlerMayConnectAndLogInAgain) {
  limits([](RtdeLimits& l) { l.login_wait = Ms(300); });
  connectAndLogin();
  std::promise<std::pair<int, int>> again;
  std::atomic<bool> once{false};
  ClientStopper stopper{client};
  client->setEventHandler([&](int) {
    if (!once.exchange(true)) again.set_value({connect(), client->login("u", "p")});
  });
  service.closeClient();
  auto answer = again.get_future();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(answer.get(), (std::pair<int, int>{0, 0}));
  // Polling goes on over the new link.
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  countOn(0);
  EXPECT_TRUE(waitReceived(2));
  EXPECT_EQ(log.count(said(" login TIMEOUT")), 0);
}

TEST_P(RtdeStream, ALinkFoundClosedByTheProbeForgetsItsTopicsAndReportsOnce) {
  connectAndLogin();
  ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 10.0, 4), 4);
  countOn(4);
  client->logout();  // the polling thread stops reading: the probe finds the close
  ASSERT_TRUE(log.waitLog("Pause RTDE polling..."));
  service.closeClient();
  ASSERT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(5000)));
  EXPECT_FALSE(client->hasConnected());
  EXPECT_EQ(log.events(), 1);
  // The restarted controller knows none of it: neither does the client.
  EXPECT_TRUE(client->getRegisteredInputRecipe().empty());
  EXPECT_TRUE(client->getInputMaps().empty());
  EXPECT_EQ(client->getProtocolVersion(), -1);
  connectAndLogin();
  EXPECT_EQ(client->setTopic(true, {"input_int_register_0"}, 10.0, 4), 4);  // free again
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 4), 4);
  EXPECT_TRUE(log.waitLog("Cannot find chanel 4"));  // the old subscriber went with the old link
  EXPECT_EQ(received.load(), 0);
  EXPECT_EQ(log.events(), 1);
}

// A call that finds the link closed (here the probe of hasConnected) takes
// it down; before that loss goes on, another thread connects, logs in,
// registers a topic and subscribes. The loss belongs to the old link: the new
// one keeps its greeting, its login, its reading period, its topic and its
// subscriber.
TEST_P(RtdeStream, ALateLossLeavesTheNextLinkAlone) {
  connectAndLogin();
  // An input topic: nothing streams, so nothing unread hides the close.
  ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 10.0, 3), 3);
  client->logout();  // the polling thread stops reading: the probe finds the close
  ASSERT_TRUE(log.waitLog("Pause RTDE polling..."));
  service.closeClient();
  ASSERT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(5000)));
  auto gate = std::make_shared<Gate>();
  quor::link::LinkSeams seams;
  seams.afterLinkTaken = [gate] { gate->pass(); };
  RtdeClientAccess::setSeams(*client, seams);
  auto found = std::async(std::launch::async, [this] { return client->hasConnected(); });
  GateOpener opener{gate};
  ASSERT_TRUE(gate->waitEntered());
  EXPECT_FALSE(client->hasConnected());
  ASSERT_EQ(connect(), 0);
  ASSERT_EQ(client->login("u", "p"), 0);
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  countOn(0);
  ASSERT_TRUE(waitReceived(1));
  gate->open();
  EXPECT_FALSE(found.get());  // the loss of the old link is fully handled
  EXPECT_EQ(log.events(), 1);
  EXPECT_EQ(client->getProtocolVersion(), 1);
  EXPECT_EQ(client->getOutputMaps(), RtdeService::defaultOutputItems());
  EXPECT_TRUE(client->hasLogined());
  EXPECT_TRUE(client->getRegisteredInputRecipe().empty());  // the old link's topic went with it
  const auto recipes = client->getRegisteredOutputRecipe();
  EXPECT_EQ(recipes.size(), 1u);
  EXPECT_EQ(recipes.count(0), 1u);
  const int before = received.load();
  EXPECT_TRUE(waitReceived(before + 3));
  EXPECT_EQ(log.count(said(" login TIMEOUT")), 0);
}

// A subscriber that does not return holds the destructor for a bounded wait
// only: the client ends with a warning, and its thread lets go of what is
// left once the callback returns. No callback follows.
TEST_P(RtdeEach, TheDestructorWaitsForARunningCallbackOnlySoLong) {
  quor::link::LinkSeams seams;
  seams.stopWait = Ms(100);
  RtdeClientAccess::setSeams(*client, seams);
  connectAndLogin();
  auto held = std::make_shared<morv_test::HeldCall>();
  client->subscribe(0, [held](InputParser&) { (*held)(); });
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  ASSERT_TRUE(held->waitEntered());
  EXPECT_TRUE(held->destroyWhileHeld(client));
  EXPECT_EQ(log.count("A callback is still running after 100 ms"), 1);
  EXPECT_TRUE(morv_test::onlyHolder(held));
  EXPECT_EQ(held->calls(), 1);
}

// A polling thread ended from inside one of its callbacks unwinds through the
// library: the process goes on, and the client still ends normally.
using RtdeThreadEndDeathTest = RtdeFixture;

TEST_F(RtdeThreadEndDeathTest, APollingThreadEndedInACallbackUnwindsCleanly) {
  morv_test::useThreadsafeDeathTests();
  // The last two end the thread in the record of a callback's failure, which
  // must not be written while that failure is still being handled.
  enum class In { Subscriber, LogHandler, EventHandler, SubscriberFailure, EventHandlerFailure };
  for (const In in : {In::Subscriber, In::LogHandler, In::EventHandler, In::SubscriberFailure,
                      In::EventHandlerFailure}) {
    EXPECT_EXIT(
        {
          auto end = std::make_shared<morv_test::ThreadEnd>();
          const std::string endingRecord = in == In::LogHandler            ? "Start RTDE polling..."
                                           : in == In::SubscriberFailure   ? "RTDE subscriber failed: boom"
                                           : in == In::EventHandlerFailure ? "Event handler failed: boom"
                                                                           : "";
          if (!endingRecord.empty()) {
            client->setLogHandler([end, endingRecord](int, const char*, int, const std::string& text) {
              if (text == endingRecord) end->here();
            });
          }
          if (in == In::EventHandler) client->setEventHandler([end](int) { end->here(); });
          if (in == In::EventHandlerFailure) client->setEventHandler([](int) { throw std::runtime_error("boom"); });
          connectAndLogin();
          if (in == In::Subscriber || in == In::SubscriberFailure) {
            client->subscribe(0, [end, in](InputParser&) {
              if (in == In::Subscriber) end->here();
              throw std::runtime_error("boom");
            });
            client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0);
          }
          if (in == In::EventHandler || in == In::EventHandlerFailure) service.closeClient();
          if (!end->begun()) std::_Exit(2);
          client.reset();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << static_cast<int>(in);
  }
}
