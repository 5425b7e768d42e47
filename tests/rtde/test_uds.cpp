// What is the Unix-domain transport's own: the fixed path, its connect
// records and texts, no keep-alive and no rate monitor.
#include <sys/stat.h>

#include <thread>

#include "full_listener.h"
#include "rtde_fixture.h"
#include "socket_paths.h"

using namespace rtde_test;
using nlohmann::json;

TEST_F(RtdeUds, ConnectRecordsAndFailuresNameTheControllersPath) {
  // Nothing listens: the failure names the controller's path, whatever the path.
  const std::string nothing = morv_test::freshSocketPath("nothing-here");
  // The override sends the dial to a fresh path that nothing serves. The "connecting to" line
  // reports that path, while the FAILED line keeps the fixed controller text.
  RtdeClientAccess::setSocketPath(*client, nothing);
  // Host and port are arbitrary here. With no socket file at the path, connect returns -1.
  EXPECT_EQ(client->connect("10.1.2.3", 99), -1);
  EXPECT_EQ(log.first("connecting to "), "connecting to " + nothing);
  EXPECT_EQ(log.first("Connect to "), "Connect to /run/quor/rtde.socket FAILED: No such file or directory");
  // After a failed attempt the next one says it replaces the old socket.
  RtdeClientAccess::setSocketPath(*client, socket_path);
  ASSERT_EQ(client->connect("ignored", -5), 0);  // host and port are not used
  // The earlier failed attempt is what produces this line, and the loop below requires it to be
  // logged at debug level.
  EXPECT_EQ(log.first("Disconnect before connect to "), "Disconnect before connect to " + socket_path);
  EXPECT_EQ(log.count("Connect to RTDE Uds successed"), 1);
  const auto records = log.records();
  for (const auto& r : records) {
    if (r.text.rfind("Disconnect before", 0) == 0) {
      EXPECT_EQ(r.level, quor::LogDebug);
    }
  }
  // A second connect while already connected answers 1, which is neither success 0 nor failure -1.
  EXPECT_EQ(client->connect("", 0), 1);
  EXPECT_EQ(log.count("RTDE client already connected"), 1);
}

TEST_F(RtdeUds, AFullBacklogIsWaitedOutUntilTheConnectDeadline) {
  // A listener with a full backlog never completes the connect, so the attempt ends at the 100 ms
  // deadline and is reported as timed out.
  limits([](RtdeLimits& l) { l.connect_timeout = Ms(100); });
  FullListener full(morv_test::freshSocketPath("full"));
  RtdeClientAccess::setSocketPath(*client, full.path());
  EXPECT_EQ(client->connect("", 0), -1);
  EXPECT_EQ(log.first("Connect to "), "Connect to /run/quor/rtde.socket FAILED: Connection timed out");
}

TEST_F(RtdeUds, TextsWhileNotConnected) {
  EXPECT_EQ(client->setTopic(false, {"R1_actual_q"}, 10.0, 0), -1);
  EXPECT_EQ(log.count("setTopic: RTDEUds  client has not connected"), 1);
  // removeTopic answers 1 where setTopic and publish answer -1.
  EXPECT_EQ(client->removeTopic(false, 0), 1);
  EXPECT_EQ(log.count("RTDE Uds client has not connected"), 1);
  EXPECT_EQ(client->publish(0, [](OutputBuilder& b) { b.push(1); }), -1);
  EXPECT_EQ(log.count("publish: RTDE Uds client has not connected"), 1);
  ASSERT_EQ(connect(), 0);
  EXPECT_EQ(client->setTopic(false, {"R1_actual_q"}, 10.0, 0), -1);
  EXPECT_EQ(log.count("setTopic: RTDE Uds client has not logined"), 1);
  EXPECT_EQ(client->removeTopic(false, 0), 1);
  EXPECT_EQ(log.count("RTDE Uds client has not logined"), 1);
}

TEST_F(RtdeUds, GreetingIsReadWithADeadlineAndParsedStrictly) {
  limits([](RtdeLimits& l) { l.greeting_timeout = Ms(100); });
  service.setGreeting(RtdeService::Greeting::Missing);
  EXPECT_EQ(connect(), -1);
  EXPECT_EQ(log.count("RTDE Uds client recv connect info FAILED: Connection timed out"), 1);
  // The greeting setting is switched only after the service has seen the client go, so the next
  // attempt meets the new setting; 2000 ms bounds that wait.
  ASSERT_TRUE(service.waitFor([&] { return !service.clientConnected(); }, Ms(2000)));
  service.setGreeting(RtdeService::Greeting::Malformed);
  // A malformed greeting escapes connect as the JSON library's parse_error rather than as -1, and
  // it leaves the client unconnected.
  EXPECT_THROW(connect(), json::parse_error);
  EXPECT_FALSE(client->hasConnected());
}

TEST_F(RtdeUds, NoKeepAliveAndNoRateWarning) {
  limits([](RtdeLimits& l) {
    l.ping_period = Ms(5);
    l.rate_period = Ms(20);
  });
  // With streaming off, nothing arrives for 150 ms. In that time a 5 ms ping would tick about 30
  // times and a 20 ms rate period about 7.
  service.setStreaming(false);
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 1000.0, 0), 0);
  client->subscribe(0, [](InputParser&) {});
  // Long enough for many ticks of the TCP timers at these periods.
  std::this_thread::sleep_for(Ms(150));
  EXPECT_EQ(service.keepAlives(), 0);
  EXPECT_EQ(log.count("The chanel "), 0);
  EXPECT_TRUE(service.streamErrors().empty());
}

// The controller's own path: needs root, as the service on the controller
// computer does. /run/quor is made if missing and removed again.
TEST(RtdeUdsRealPath, ConnectsToRunQuorRtdeSocket) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to create /run/quor";
  struct stat st {};
  // made_dir records that the directory was absent, so only a directory created here is removed at
  // the end.
  const bool made_dir = ::stat("/run/quor", &st) != 0;
  if (made_dir) {
    ASSERT_EQ(::mkdir("/run/quor", 0755), 0);
  }
  if (morv_test::servedOrCleared("/run/quor/rtde.socket")) {
    if (made_dir) ::rmdir("/run/quor");
    GTEST_SKIP() << "a real service listens at /run/quor/rtde.socket";
  }
  {
    // The inner scope destroys service and client before the stat below checks that the socket
    // file is gone.
    RtdeService service;
    service.startUnix("/run/quor/rtde.socket");
    RtdeClient client(1);
    LogCapture log;
    client.setLogHandler(log.handler());
    // Without a path override the client dials the fixed controller path, whatever host and port
    // it is given.
    EXPECT_EQ(client.connect("127.0.0.1", 1), 0);
    EXPECT_EQ(log.first("connecting to "), "connecting to /run/quor/rtde.socket");
    EXPECT_TRUE(client.hasConnected());
    EXPECT_EQ(client.getInputMaps(), RtdeService::defaultInputItems());
    EXPECT_EQ(client.disconnect(), 0);
    service.stop();
  }
  EXPECT_NE(::stat("/run/quor/rtde.socket", &st), 0);
  if (made_dir) {
    EXPECT_EQ(::rmdir("/run/quor"), 0);
  }
}
