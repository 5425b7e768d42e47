// How the script client copes with what the peer does: split, merged and
// malformed input, closed and stalled links, and calls made from callbacks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "full_listener.h"
#include "held_call.h"
#include "thread_end.h"
#include "script_fixture.h"

namespace script_test {
namespace {

using Robustness = ScriptFixture;
using morv_standin::ScriptServiceKnobs;

TEST_P(Robustness, EventsSurviveEveryWayOfWritingThem) {
  struct Case {
    const char* name;
    ScriptServiceKnobs knobs;
  };
  // Case 0 leaves every knob at its default, so the replies are written whole.
  std::vector<Case> cases(7);
  cases[0] = {"whole", {}};
  cases[1].name = "split";
  cases[1].knobs.splitChunk = 3;
  cases[2].name = "split terminator";
  cases[2].knobs.splitTerminator = true;
  cases[3].name = "merged";
  cases[3].knobs.mergeWrites = true;
  cases[4].name = "pretty";
  cases[4].knobs.pretty = true;
  cases[5].name = "garbage";
  cases[5].knobs.garbage = "\x01\xff garbage }{ \r\n\r\n";
  cases[6].name = "merged, split and pretty";
  cases[6].knobs.mergeWrites = cases[6].knobs.pretty = true;
  cases[6].knobs.splitChunk = 5;
  auto client = readyClient();
  for (const auto& c : cases) {
    // Clearing per case makes waitSeen(3) count only this case's updates.
    recorder.clear();
    service->setKnobs(c.knobs);
    ASSERT_EQ(client->sendString("a = 1\ns = \"two words\"\nt = {1, 2}"), 0);
    EXPECT_EQ(recorder.waitSeen(3), (std::vector<std::string>{"var a=1", "var s=two words", "var t={1, 2}"})) << c.name;
    // Only the garbage case has to produce a parse warning, and even then all three updates must
    // still arrive.
    if (!c.knobs.garbage.empty()) {
      EXPECT_TRUE(recorder.waitLog("Parse json string |")) << c.name;
    }
  }
  EXPECT_TRUE(client->hasConnected());
}

TEST_P(Robustness, PeerCloseIsReportedOnceAndReadingStops) {
  auto client = readyClient();
  // Closing from the service side must give exactly one event 1 and one pause of receive polling.
  service->closeClients();
  EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"event 1"});
  EXPECT_TRUE(recorder.waitLog("Pause morv_script recv polling..."));
  EXPECT_TRUE(
      recorder.hasLog(text("Script Tcp client recv package failed: ", "Script Uds client recv package failed: ")));
  EXPECT_FALSE(client->hasConnected());
  EXPECT_FALSE(client->hasLogined());
  const auto logged = recorder.logs().size();
  // The log count is taken before the pause, and the checks after it must see no growth.
  std::this_thread::sleep_for(50ms);  // a spinning reader would log or report again meanwhile
  EXPECT_EQ(recorder.seen().size(), 1u);
  EXPECT_EQ(recorder.logs().size(), logged);
  EXPECT_EQ(recorder.countLogs("Pause morv_script"), 1u);
}

TEST_P(Robustness, AReplyFollowedByACloseIsDeliveredBeforeTheEvent) {
  ScriptServiceKnobs knobs;
  knobs.closeAfterReply = true;
  knobs.splitChunk = 7;
  service->setKnobs(knobs);
  auto client = readyClient();
  ASSERT_EQ(client->sendString("a = 1\nb = 2"), 0);
  // The reply arrives in 7-byte chunks and is followed by a close, yet both updates come before
  // the close event.
  EXPECT_EQ(recorder.waitSeen(3), (std::vector<std::string>{"var a=1", "var b=2", "event 1"}));
  EXPECT_FALSE(client->hasConnected());
}

TEST_P(Robustness, PeerCloseWhileLoggedOutIsFoundByTheProbe) {
  auto client = makeClient();
  // The client is connected but never logged in, so it is polled for the close rather than read.
  ASSERT_EQ(connect(*client), 0);
  ASSERT_TRUE(service->waitForClients(1, 5s));
  service->closeClients();
  ASSERT_TRUE(service->waitForClients(0, 5s));
  bool connected = true;
  // Polls up to 500 times, 2 ms apart, for the probe to notice the close.
  for (int i = 0; i < 500 && connected; ++i) {
    connected = client->hasConnected();
    if (connected) std::this_thread::sleep_for(2ms);
  }
  EXPECT_FALSE(connected);
  EXPECT_EQ(recorder.seen(), std::vector<std::string>{"event 1"});
  EXPECT_EQ(connect(*client), 0);  // and a new link can be made
}

TEST_P(Robustness, TheProbeLeavesWaitingDataForTheReader) {
  auto client = makeClient();
  ASSERT_EQ(connect(*client), 0);
  ASSERT_TRUE(service->waitForClients(1, 5s));
  service->sendVariableUpdate("early", "number", 5);
  // Twenty probes must neither fail nor consume the update that is already waiting, which the
  // reader delivers only after login.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(client->hasConnected());
  EXPECT_TRUE(recorder.seen().empty());
  ASSERT_EQ(client->login("", ""), 0);
  EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"var early=5"});
}

TEST_P(Robustness, LogoutThenLoginNeverTimesOutNorReadsTwice) {
  auto client = readyClient();
  // Each round logs out, logs in and sends a script, and all twenty updates must arrive once each
  // and in order.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(client->logout(), 0);
    EXPECT_EQ(client->login("", ""), 0) << i;
    ASSERT_EQ(client->sendString("v = " + std::to_string(i)), 0);
    ASSERT_EQ(recorder.waitSeen(i + 1).size(), static_cast<std::size_t>(i + 1));
  }
  auto seen = recorder.seen();
  ASSERT_EQ(seen.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(seen[i], "var v=" + std::to_string(i));
  // A read is armed only when none is pending: starts and pauses alternate.
  std::string order;
  for (const auto& r : recorder.logs()) {
    if (r.text == "Start morv_script recv polling...") order += 'S';
    if (r.text == "Pause morv_script recv polling...") order += 'P';
  }
  // Start and pause lines must alternate, beginning with a start.
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i % 2 ? 'P' : 'S') << order;
  EXPECT_FALSE(recorder.hasLog(text("Script Tcp client login TIMEOUT", "Script Uds client login TIMEOUT")));
}

TEST_P(Robustness, LoginTimesOutOnlyWhileTheReceiveThreadIsHeld) {
  quor::script::ScriptTransportOptions options;
  // A 50 ms login wait, so the timeout below comes quickly.
  options.loginWait = 50ms;
  auto client = readyClient(options);
  std::promise<void> entered, release;
  auto held = release.get_future().share();
  // The callback parks the receive thread until release is set, and the shared future is copied
  // into it.
  client->subscribeVariableUpdate([&, held](const std::string&, const std::string&) {
    entered.set_value();
    held.wait();
  });
  service->sendVariableUpdate("hold", "number", 1);
  ASSERT_EQ(entered.get_future().wait_for(5s), std::future_status::ready);
  client->logout();
  // While the receive thread is held, login gives up with -1 and logs the timeout as an error.
  EXPECT_EQ(client->login("", ""), -1);
  EXPECT_TRUE(recorder.hasLog(text("Script Tcp client login TIMEOUT: ", "Script Uds client login TIMEOUT: "),
                              quor::LogError));
  release.set_value();
  // The recording callback replaces the blocking one, so later updates reach the recorder.
  client->subscribeVariableUpdate(
      [this](const std::string& n, const std::string& v) { recorder.push("var " + n + "=" + v); });
  EXPECT_EQ(client->login("", ""), 0);
  EXPECT_EQ(client->sendString("z = 1"), 0);
  EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"var z=1"});
}

TEST_P(Robustness, AnOverlongUnterminatedTailClosesTheLink) {
  quor::script::ScriptTransportOptions options;
  options.maxUnterminated = 1000;
  auto client = readyClient(options);
  // The complete error message is delivered first; the 1500 x bytes then exceed the 1000-byte
  // limit and the link is closed.
  service->sendRaw("{\"event\":\"error\",\"data\":1}\r\n\r\n" + std::string(1500, 'x'));
  EXPECT_EQ(recorder.waitSeen(2), (std::vector<std::string>{"err 1|", "event 1"}));
  EXPECT_TRUE(recorder.hasLog(text("Script Tcp client recv FAILED: no terminator within 1000 bytes",
                                   "Script Uds client recv FAILED: no terminator within 1000 bytes"),
                              quor::LogError));
  EXPECT_FALSE(client->hasConnected());
}

TEST_P(Robustness, ANewLinkStartsWithoutTheOldTail) {
  auto client = readyClient();
  // This half message and the marker that follows merge into one message that fails to parse,
  // which proves the tail is held.
  service->sendRaw("{\"event\":\"error\",\"da");
  service->sendError(nullptr);  // a marker, cut in two by the tail before it
  ASSERT_TRUE(recorder.waitLog("Parse json string |"));
  service->sendRaw("{\"event\":\"error\",\"da");  // left pending
  // Gives the second half message time to reach the client before it disconnects.
  std::this_thread::sleep_for(20ms);
  ASSERT_EQ(client->disconnect(), 0);
  ASSERT_TRUE(service->waitForClients(0, 5s));
  ASSERT_EQ(connect(*client), 0);
  ASSERT_EQ(client->login("", ""), 0);
  ASSERT_TRUE(service->waitForClients(1, 5s));
  recorder.clear();
  service->sendError("fresh");
  EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"err \"fresh\"|"});
  // After reconnecting, the fresh error parses on its own, so the old pending half was not carried
  // over.
  EXPECT_FALSE(recorder.hasLog("Parse json string |"));
}

TEST_P(Robustness, WritesToAStalledPeerEndAtTheDeadline) {
  startService(4096);
  ScriptServiceKnobs stall;
  stall.stallReading = true;
  service->setKnobs(stall);
  quor::script::ScriptTransportOptions options;
  // The service stops reading, so the 48 MiB write must fail at the 200 ms deadline.
  options.writeDeadline = 200ms;
  auto client = readyClient(options);
  const std::string big(48u << 20, 'x');
  int other = 0;
  // A second sender races the big write; it must return either way and not hang.
  std::thread second([&] { other = client->sendString("small = 1"); });
  EXPECT_EQ(client->sendString(big), -1);
  second.join();
  EXPECT_TRUE(other == 0 || other == -1);  // it went out first, or waited and failed; it did not hang
  EXPECT_TRUE(recorder.hasLog(text("SCRIPT Tcp client write FAILED: Connection timed out",
                                   "SCRIPT Uds client write FAILED: Connection timed out"),
                              quor::LogError));
  EXPECT_FALSE(client->hasConnected());
  EXPECT_TRUE(recorder.seen().empty());  // sendString reports no event

  // sendFile does report its failed write.
  ASSERT_EQ(connect(*client), 0);
  ASSERT_EQ(client->login("", ""), 0);
  // The file sits next to a fresh socket path.
  std::string path = freshSocketPath() + ".script";
  {
    std::ofstream file(path, std::ios::binary);
    file << big;
  }
  EXPECT_EQ(client->sendFile(path), -1);
  // The file is removed before waiting, so it is gone even if the wait fails.
  std::remove(path.c_str());
  EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"event 1"});
}

// Only a regular file is read: a FIFO without a writer (or a device) would
// hold sendFile without limit.
TEST_P(Robustness, AFileThatCannotBeReadIsNotSent) {
  auto client = readyClient();
  const std::string fifo = freshSocketPath() + ".fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {"/nonexistent/script.lua", "No such file"},
      {"/tmp", "not a regular file"},
      {fifo, "not a regular file"},
  };
  for (const auto& c : cases) {
    // Runs sendFile on its own thread, so a call that blocks shows as a 5 s wait rather than a
    // hung test.
    auto sent = std::async(std::launch::async, [&] { return client->sendFile(c.path); });
    if (sent.wait_for(5s) != std::future_status::ready) {
      ADD_FAILURE() << "sendFile(" << c.path << ") blocks";
      ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // a writer that leaves ends the read
    }
    EXPECT_EQ(sent.get(), -1) << c.path;
    // The expected log lines differ by transport only in their prefix.
    const std::string said = "cannot read file " + c.path + ": " + c.reason;
    EXPECT_TRUE(recorder.hasLog(text("SCRIPT Tcp client send FAILED: ", "SCRIPT client send FAILED: ") + said,
                                quor::LogError))
        << said;
  }
  ::unlink(fifo.c_str());
  // After refusing all three files, the link is still up and only this script reaches the service.
  ASSERT_EQ(client->sendString("after = 1"), 0);
  ASSERT_TRUE(service->waitForScripts(1, 5s));
  EXPECT_EQ(service->scripts(), std::vector<std::string>{"after = 1"});
  EXPECT_TRUE(client->hasConnected());
}

TEST_P(Robustness, CallbacksMayCallTheirOwnClient) {
  auto client = readyClient();
  ScriptClient* c = client.get();
  // The callback calls back into its own client: it sends, logs out and in ("00" means both calls
  // returned 0), and disconnects.
  client->subscribeVariableUpdate([&, c](const std::string& name, const std::string& value) {
    recorder.push("var " + name + "=" + value);
    if (name == "ping") c->sendString("pong = 2");
    if (name == "relogin") {
      int out = c->logout();
      int in = c->login("", "");
      recorder.push(std::to_string(out) + std::to_string(in));
    }
    if (name == "quit") c->disconnect();
  });
  ASSERT_EQ(client->sendString("ping = 1"), 0);
  EXPECT_EQ(recorder.waitSeen(2), (std::vector<std::string>{"var ping=1", "var pong=2"}));
  ASSERT_EQ(client->sendString("relogin = 1\nafter = 2"), 0);
  EXPECT_EQ(recorder.waitSeen(5), (std::vector<std::string>{"var ping=1", "var pong=2", "var relogin=1", "00",
                                                            "var after=2"}));
  ASSERT_EQ(client->sendString("quit = 1\nlost = 1"), 0);
  auto seen = recorder.waitSeen(7);
  // After disconnecting inside the quit callback, the update for lost is never delivered; only the
  // close event follows.
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 5, seen.end()),
            (std::vector<std::string>{"var quit=1", "event 1"}));
  EXPECT_FALSE(client->hasConnected());
}

TEST_P(Robustness, AClientMayBeDestroyedFromItsOwnCallback) {
  // The client is released from its unique_ptr so the callback can delete it on the receive
  // thread.
  ScriptClient* client = readyClient().release();
  auto deleted = std::make_shared<std::promise<void>>();
  auto done = deleted->get_future();
  client->subscribeVariableUpdate([deleted, client](const std::string&, const std::string&) {
    delete client;
    deleted->set_value();
  });
  ASSERT_EQ(client->sendString("x = 1\ny = 2"), 0);
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  // Only the destructor's event is seen, so the update for y never arrives.
  EXPECT_EQ(recorder.seen(), std::vector<std::string>{"event 1"});  // from the destructor's disconnect
  EXPECT_TRUE(service->waitForClients(0, 5s));
}

// The call whose failure the handler hears goes on after the handler has
// destroyed the client: it must end on state that is still alive.
TEST_P(Robustness, AClientMayBeDestroyedFromALogHandlerOfItsOwnCall) {
  startService(4096);
  ScriptServiceKnobs stall;
  stall.stallReading = true;
  service->setKnobs(stall);
  quor::script::ScriptTransportOptions options;
  options.writeDeadline = 100ms;
  ScriptClient* client = readyClient(options).release();
  bool deleted = false;
  // The flag makes only the first write-failure log line delete the client.
  client->setLogHandler([&](int, const char*, int, const std::string& text) {
    if (!deleted && text.find("write FAILED") != std::string::npos) {
      deleted = true;
      delete client;
    }
  });
  // 24 MiB against a peer that does not read fails at the 100 ms deadline, and the handler deletes
  // the client mid-call.
  EXPECT_EQ(client->sendString(std::string(24u << 20, 'x')), -1);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(recorder.seen(), std::vector<std::string>{"event 1"});  // from the destructor's disconnect
}

// A callback that does not return holds the destructor for a bounded wait
// only: the client ends with a warning, and its thread lets go of what is
// left once the callback returns. No callback follows.
TEST_P(Robustness, TheDestructorWaitsForARunningCallbackOnlySoLong) {
  auto client = readyClient();
  quor::link::LinkSeams seams;
  // Shortens the destructor's wait for a running callback to 100 ms.
  seams.stopWait = 100ms;
  ASSERT_TRUE(quor::morv_sdk::ScriptClientAccess::setSeams(*client, seams));
  auto held = std::make_shared<morv_test::HeldCall>();
  client->subscribeVariableUpdate([held](const std::string&, const std::string&) { (*held)(); });
  ASSERT_EQ(client->sendString("x = 1\ny = 2"), 0);
  ASSERT_TRUE(held->waitEntered());
  EXPECT_TRUE(held->destroyWhileHeld(client));
  EXPECT_TRUE(recorder.hasLog("A callback is still running after 100 ms", quor::LogWarning));
  // Checks that the test's pointer is the last owner of the HeldCall, so the client let go of its
  // callback copy.
  EXPECT_TRUE(morv_test::onlyHolder(held));
  // Only the first update ran; the one for y never followed.
  EXPECT_EQ(held->calls(), 1);
}

// A receive thread ended from inside a callback unwinds through the library:
// the process goes on, and the client still ends normally.
TEST_P(Robustness, AReceiveThreadEndedInACallbackUnwindsCleanly) {
  morv_test::useThreadsafeDeathTests();
  // Inside the death-test child, exit code 2 means the thread end was never reached, and 0 means
  // the client was destroyed normally afterwards.
  EXPECT_EXIT(
      {
        auto client = readyClient();
        auto end = std::make_shared<morv_test::ThreadEnd>();
        client->subscribeVariableUpdate([end](const std::string&, const std::string&) { end->here(); });
        service->sendVariableUpdate("x", "number", 1);
        if (!end->begun()) std::_Exit(2);
        client.reset();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ScriptClientType, AnUnknownTypeAnswersEveryCallWithItsFailureValue) {
  // Type 2 matches neither transport, so every call fails.
  ScriptClient client(2);
  // An empty log handler keeps the failures of this client quiet.
  client.setLogHandler([](int, const char*, int, const std::string&) {});
  EXPECT_EQ(client.connect("127.0.0.1", 1), -1);
  EXPECT_FALSE(client.hasConnected());
  EXPECT_EQ(client.login("", ""), -1);
  EXPECT_FALSE(client.hasLogined());
  EXPECT_EQ(client.logout(), -1);
  EXPECT_EQ(client.disconnect(), -1);
  EXPECT_EQ(client.sendString("x"), -1);
  EXPECT_EQ(client.sendFile("x"), -1);
  EXPECT_EQ(client.send("f", [](quor::morv_sdk::ScriptWriter&) { return 0; }), -1);
  EXPECT_EQ(client.subscribeVariableUpdate(nullptr), -1);
  EXPECT_EQ(client.subscribeScriptError(nullptr), -1);
  EXPECT_EQ(client.subscribeScriptError2(nullptr), -1);
  EXPECT_EQ(client.setEventHandler(nullptr), -1);
  // Neither the client nor the writer may be copied.
  static_assert(!std::is_copy_constructible<ScriptClient>::value && !std::is_copy_assignable<ScriptClient>::value);
  static_assert(!std::is_copy_constructible<quor::morv_sdk::ScriptWriter>::value);
}

TEST_P(Robustness, SettersSendsAndProbesFromManyThreadsAtOnce) {
  auto client = readyClient();
  std::atomic<bool> done{false};
  std::atomic<int> updates{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (int i = 0; i < 200 && !done; ++i) {
      // Replaces the handlers 200 times while sends and probes run on other threads.
      client->subscribeVariableUpdate([&](const std::string&, const std::string&) { ++updates; });
      client->setLogHandler([](int, const char*, int, const std::string&) {});
      client->setEventHandler([](int) {});
    }
  });
  threads.emplace_back([&] {
    while (!done) EXPECT_TRUE(client->hasConnected());
  });
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(client->sendString("t" + std::to_string(t) + " = " + std::to_string(i)), 0);
      }
    });
  }
  ASSERT_TRUE(service->waitForScripts(100, 10s));
  // Waits up to about one second for at least one update before stopping the other threads.
  for (int i = 0; i < 200 && updates < 1; ++i) std::this_thread::sleep_for(5ms);
  done = true;
  for (auto& t : threads) t.join();
  auto scripts = service->scripts();
  EXPECT_EQ(scripts.size(), 100u);
  // All 100 scripts arrive, each intact from one of the two senders.
  for (const auto& s : scripts) EXPECT_TRUE(s.rfind("t0 = ", 0) == 0 || s.rfind("t1 = ", 0) == 0) << s;
}

TEST(ScriptClientUds, AFullBacklogIsWaitedOutUntilTheConnectDeadline) {
  FullListener full(freshSocketPath());
  quor::script::ScriptTransportOptions options;
  options.connectDeadline = 100ms;
  Recorder recorder;  // outlives the client, which logs as it ends
  auto client = quor::morv_sdk::ScriptClientAccess::make(1, options, full.path());
  recorder.attach(*client);
  // The listener's backlog is full, so connect waits out the 100 ms deadline and logs a timeout.
  EXPECT_EQ(client->connect("", 0), -1);
  EXPECT_TRUE(recorder.hasLog("Connect to " + full.path() + " FAILED: Connection timed out", quor::LogError));
  full.acceptOne();
  // Once the listener accepts one pending link, there is room and connect succeeds.
  EXPECT_EQ(client->connect("", 0), 0);
}

TEST(ScriptClientUds, TheFixedPathIsUsedWhateverHostAndPort) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to serve /run/quor/script.socket";
  if (morv_test::servedOrCleared("/run/quor/script.socket")) GTEST_SKIP() << "a script service listens there";
  // The directory is removed afterwards only if this test made it.
  const bool madeDir = ::mkdir("/run/quor", 0755) == 0;
  {
    morv_standin::ScriptService service("/run/quor/script.socket");
    service.start();
    Recorder recorder;
    ScriptClient client(1);
    recorder.attach(client);
    // The host and port given here are not used; the client still reaches the service on the fixed
    // socket.
    EXPECT_EQ(client.connect("10.1.2.3", 4321), 0);
    EXPECT_EQ(client.login("", ""), 0);
    EXPECT_EQ(client.sendString("here = 1"), 0);
    EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"var here=1"});
  }
  if (madeDir) ::rmdir("/run/quor");
}

// Every Robustness test runs once over TCP and once over a Unix domain socket.
INSTANTIATE_TEST_SUITE_P(Transports, Robustness, ::testing::Values(Transport::Tcp, Transport::Uds), transportName);

}  // namespace
}  // namespace script_test
