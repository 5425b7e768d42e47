// The script client against the stand-in service, over TCP and Unix-domain
// sockets: connection, login, the three sends, events and their texts.
#include <fstream>

#include "script_fixture.h"

namespace script_test {
namespace {

using ClientPaths = ScriptFixture;

// The script's assignments and its error() call each produce one callback, and all six must arrive
// in script order.
TEST_P(ClientPaths, ScriptOutEventsBackWithTheirValueTexts) {
  auto client = readyClient();
  const std::string script = "x = 3.5\ny = \"hi\"\nt = {1, 2.5, 3.14159265}\nb = true\nn = nil\nerror(\"bad\")";
  ASSERT_EQ(client->sendString(script), 0);
  auto seen = recorder.waitSeen(6);
  // The table's third value comes back as 3.14159. The error callback carries the line and message
  // as JSON and the traceback as a JSON string.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "var x=3.5", "var y=hi", "var t={1, 2.5, 3.14159}", "var b=true", "var n=nil",
                      "err {\"line\":6,\"message\":\"bad\"}|\"stack traceback:\\n\\t[string \\\"script\\\"]:6\""}));
  // The service received the script text unchanged, as one script.
  EXPECT_EQ(service->scripts(), std::vector<std::string>{script});
  EXPECT_TRUE(recorder.hasLog(text("Script Client login", "Script Uds Client login"), quor::LogInfo));
  EXPECT_TRUE(recorder.hasLog("Start morv_script recv polling..."));
  // Every log record names the connector file of the transport in use.
  for (const auto& r : recorder.logs()) {
    EXPECT_EQ(r.file, text("connector_script_tcp", "connector_script_uds"));
  }
}

TEST_P(ClientPaths, SendFileAndSendWithAWriter) {
  auto client = readyClient();
  std::string path = freshSocketPath() + ".script";
  // The explicit length of 17 keeps the embedded NUL byte, which construction from the bare
  // literal would drop.
  std::string content("a = 1\r\nraw\0bytes\n", 17);
  // The temporary stream closes at the end of the statement, so the file is complete before
  // sendFile reads it.
  std::ofstream(path, std::ios::binary) << content;
  EXPECT_EQ(client->sendFile(path), 0);
  std::remove(path.c_str());
  // send wraps the body's text in "def f() \n" and "end\n". moveJoint adds no text that the
  // service records, and the body's return of 7 does not make send fail.
  EXPECT_EQ(client->send("f",
                         [](quor::morv_sdk::ScriptWriter& w) {
                           w.append("x = 1").moveJoint().append("y = 2");
                           return 7;
                         }),
            0);
  // A function body is not checked for the terminator.
  EXPECT_EQ(client->send("g", [](quor::morv_sdk::ScriptWriter& w) { return w.append("q\r\n\r\nz", 6), 0; }), 0);
  // Four scripts arrive: the file, f, and the two halves of g.
  ASSERT_TRUE(service->waitForScripts(4, 5s));
  auto scripts = service->scripts();
  EXPECT_EQ(scripts[0], content);
  EXPECT_EQ(scripts[1], "def f() \nx = 1\ny = 2\nend\n");
  EXPECT_EQ(scripts[2], "def g() \nq");
  EXPECT_EQ(scripts[3], "zend\n");
  // Only three variable updates arrive (a, x and y); the split halves of g report none.
  EXPECT_EQ(recorder.waitSeen(3), (std::vector<std::string>{"var a=1", "var x=1", "var y=2"}));
}

// A null body throws bad_function_call and a throwing body passes its exception on. Neither sends
// anything, and the link stays usable for the next send.
TEST_P(ClientPaths, ABodyThatThrowsSendsNothing) {
  auto client = readyClient();
  EXPECT_THROW(client->send("f", nullptr), std::bad_function_call);
  EXPECT_THROW(client->send("f", [](quor::morv_sdk::ScriptWriter&) -> int { throw std::runtime_error("no"); }),
               std::runtime_error);
  ASSERT_EQ(client->sendString("after"), 0);
  ASSERT_TRUE(service->waitForScripts(1, 5s));
  EXPECT_EQ(service->scripts(), std::vector<std::string>{"after"});
}

// Any "\r\n\r\n" inside the text refuses the send with -1. The error record gives the index of the
// first occurrence: 2 in "ab\r\n\r\ncd" and 1 in the file's content.
TEST_P(ClientPaths, TerminatorRulesOfSendStringAndSendFile) {
  auto client = readyClient();
  EXPECT_EQ(client->sendString("ab\r\n\r\ncd"), -1);
  ASSERT_TRUE(recorder.hasLog("Script send fail! The script contains '\\r\\n\\r\\n' at index [2]\n", quor::LogError));
  std::string path = freshSocketPath() + ".script";
  std::ofstream(path, std::ios::binary) << "x\r\n\r\n\r\n\r\n";
  EXPECT_EQ(client->sendFile(path), -1);
  EXPECT_TRUE(recorder.hasLog("Script send fail! The script contains '\\r\\n\\r\\n' at index [1]\n"));
  std::remove(path.c_str());
  EXPECT_EQ(client->sendString("ends\r\n\r\n"), 0);  // goes out with a second terminator
  // Two empty entries are expected after "ends": one from the doubled terminator and one from this
  // empty send.
  EXPECT_EQ(client->sendString(""), 0);
  ASSERT_TRUE(service->waitForScripts(3, 5s));
  EXPECT_EQ(service->scripts(), (std::vector<std::string>{"ends", "", ""}));
}

TEST_P(ClientPaths, SendsRefusedBeforeConnectAndBeforeLogin) {
  auto client = makeClient();
  // Each operation has the single error record expected before connecting and after connecting
  // without login. The texts differ by transport and by kind of send exactly as written.
  struct Op {
    std::function<int()> call;
    std::string notConnected, notLogined;
  };
  const Op ops[] = {
      {[&] { return client->sendString("x"); },
       text("SCRIPT Tcp client send FAILED: not connected", "SCRIPT Uds client send FAILED: not connected"),
       text("SCRIPT Tcp client send FAILED: not logined", "SCRIPT Uds client send FAILED: not logined")},
      {[&] { return client->sendFile("/nonexistent"); },
       text("SCRIPT Tcp client send FAILED: not connected", "SCRIPT client send FAILED: not connected"),
       text("SCRIPT Tcp client send FAILED: not logined", "SCRIPT client send FAILED: not logined")},
      {[&] { return client->send("f", [](quor::morv_sdk::ScriptWriter&) { return 0; }); },
       text("SCRIPT Tcp client send FAILED: not connected", "SCRIPT Uds client send FAILED: not connected"),
       text("SCRIPT client send FAILED: not logined", "SCRIPT Uds client send FAILED: not logined")},
  };
  // Login before connecting fails with -1 and logs nothing, and disconnecting a client that never
  // connected returns 0.
  EXPECT_EQ(client->login("", ""), -1);
  EXPECT_TRUE(recorder.logs().empty());
  EXPECT_EQ(client->disconnect(), 0);
  for (const auto& op : ops) {
    // Clearing per operation makes the count of exactly one record refer to that send alone.
    recorder.clear();
    EXPECT_EQ(op.call(), -1);
    ASSERT_EQ(recorder.logs().size(), 1u);
    EXPECT_EQ(recorder.logs()[0].text, op.notConnected);
    EXPECT_EQ(recorder.logs()[0].level, quor::LogError);
  }
  ASSERT_EQ(connect(*client), 0);
  for (const auto& op : ops) {
    recorder.clear();
    EXPECT_EQ(op.call(), -1);
    ASSERT_EQ(recorder.logs().size(), 1u);
    EXPECT_EQ(recorder.logs()[0].text, op.notLogined);
  }
  EXPECT_TRUE(recorder.seen().empty());  // no event from a disconnect with nothing to close
  // No refused send reached the service.
  EXPECT_TRUE(service->scripts().empty());
}

TEST_P(ClientPaths, ConnectStates) {
  auto client = makeClient();
  EXPECT_FALSE(client->hasConnected());
  ASSERT_EQ(connect(*client), 0);
  // Only the UDS connector logs a success record on connect.
  if (!tcp()) {
    EXPECT_TRUE(recorder.hasLog("Connect to Script Uds successed", quor::LogInfo));
  }
  EXPECT_TRUE(client->hasConnected());
  EXPECT_FALSE(client->hasLogined());
  // A second connect returns 1 and logs a warning, and the link stays connected.
  EXPECT_EQ(connect(*client), 1);
  EXPECT_TRUE(recorder.hasLog("SCRIPT client already connected", quor::LogWarning));
  // This service accepts empty credentials.
  EXPECT_EQ(client->login("", ""), 0);
  EXPECT_TRUE(client->hasLogined());
  EXPECT_EQ(client->logout(), 0);
  EXPECT_TRUE(recorder.hasLog(text("Script Tcp Client logout", "Script Uds Client logout"), quor::LogInfo));
  EXPECT_FALSE(client->hasLogined());
  EXPECT_EQ(client->disconnect(), 0);
  EXPECT_TRUE(recorder.hasLog(text("SCRIPT Tcp client disconnected.", "SCRIPT Uds client disconnected.")));
  // Disconnecting a live link emits event 1.
  EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"event 1"});
  EXPECT_FALSE(client->hasConnected());
  EXPECT_EQ(client->disconnect(), 0);  // nothing more to close: no event
  ASSERT_EQ(connect(*client), 0);     // and a new link after it
  EXPECT_EQ(client->login("", ""), 0);
  EXPECT_EQ(client->sendString("k = 1"), 0);
  // The earlier event is still recorded, and the new link delivers variable updates again.
  EXPECT_EQ(recorder.waitSeen(2), (std::vector<std::string>{"event 1", "var k=1"}));
}

TEST_P(ClientPaths, ConnectToNothingFails) {
  auto client = makeClient();
  // The path and port are taken before stopping, so the client aims at an address where nothing
  // listens.
  std::string path = service->udsPath();
  std::uint16_t port = service->port();
  service->stop();
  EXPECT_EQ(client->connect("127.0.0.1", port), -1);
  // TCP reports the refused connection, while UDS reports the socket path followed by "FAILED: ".
  EXPECT_TRUE(recorder.hasLog(text("SCRIPT client connected FAILED: Connection refused",
                                   "Connect to " + path + " FAILED: "),
                              quor::LogError));
  EXPECT_FALSE(client->hasConnected());
}

// Destroying a logged-in client logs out, disconnects, emits event 1, and lets the service's
// client count fall to 0.
TEST_P(ClientPaths, DestroyingAConnectedClientReportsTheClose) {
  {
    auto client = readyClient();
  }
  EXPECT_EQ(recorder.seen(), std::vector<std::string>{"event 1"});
  EXPECT_TRUE(recorder.hasLog(text("Script Tcp Client logout", "Script Uds Client logout")));
  EXPECT_TRUE(recorder.hasLog(text("SCRIPT Tcp client disconnected.", "SCRIPT Uds client disconnected.")));
  EXPECT_TRUE(service->waitForClients(0, 5s));
}

TEST_P(ClientPaths, ErrorCallbacksWithAndWithoutTraceback) {
  auto client = readyClient();
  // With both the two-argument error callback and the variable callback cleared, the one-argument
  // error callback receives the data, and the variable update produces no callback.
  client->subscribeScriptError2(nullptr);
  client->subscribeVariableUpdate(nullptr);
  client->subscribeScriptError([this](const std::string& d) { recorder.push("err1 " + d); });
  service->sendVariableUpdate("ignored", "number", 1);
  service->sendError({{"line", 3}});
  EXPECT_EQ(recorder.waitSeen(1), std::vector<std::string>{"err1 {\"line\":3}"});
  client->subscribeScriptError2(
      [this](const std::string& d, const std::string& t) { recorder.push("err2 " + d + "|" + t); });
  // With a two-argument callback subscribed again, the string error arrives as the JSON text
  // "\"x\"" with an empty traceback.
  service->sendError("x");
  EXPECT_EQ(recorder.waitSeen(2), (std::vector<std::string>{"err1 {\"line\":3}", "err2 \"x\"|"}));
}

// A null handler leaves the recorder's handler in place, so the refused send's error record still
// arrives.
TEST_P(ClientPaths, AnEmptyLogHandlerKeepsTheOneBefore) {
  auto client = makeClient();
  client->setLogHandler(nullptr);
  EXPECT_EQ(client->sendString("x"), -1);
  EXPECT_EQ(recorder.logs().size(), 1u);
}

// A hostname makes connect throw system_error, not return -1. The IPv6 literal fails with -1 and
// an error record, and the same client then connects over IPv4.
TEST(ScriptClientTcp, HostNamesRaiseAndIpv6Fails) {
  morv_standin::ScriptService service;
  service.start();
  Recorder recorder;
  ScriptClient client;  // TCP by default
  recorder.attach(client);
  EXPECT_THROW(client.connect("localhost", service.port()), std::system_error);
  EXPECT_EQ(client.connect("::1", service.port()), -1);
  EXPECT_TRUE(recorder.hasLog("SCRIPT client connected FAILED: ", quor::LogError));
  EXPECT_EQ(client.connect("127.0.0.1", service.port()), 0);
}

TEST(ScriptClientUds, TooLongAPathRaises) {
  // The 205-character path exceeds the Unix socket address size; the host and port given to
  // connect are not what this client uses.
  auto client = quor::morv_sdk::ScriptClientAccess::make(1, {}, "/tmp/" + std::string(200, 'p'));
  client->setLogHandler([](int, const char*, int, const std::string&) {});
  // The over-long path raises system_error and leaves the client unconnected.
  EXPECT_THROW(client->connect("", 0), std::system_error);
  EXPECT_FALSE(client->hasConnected());
}

// Runs every ClientPaths test once per transport, naming each instance "Tcp" or "Uds".
INSTANTIATE_TEST_SUITE_P(Transports, ClientPaths, ::testing::Values(Transport::Tcp, Transport::Uds), transportName);

}  // namespace
}  // namespace script_test
