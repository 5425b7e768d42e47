// The stubs' call helper end to end: through the connector to the stand-in,
// every failure reaching the caller as MorvException with the bare method
// name in front.
#include <gtest/gtest.h>

#include "rpc/call_remote.h"
#include "rpc/rpc_test_support.h"

using namespace rpc_test;
using morv_standin::Fault;
using morv_standin::RpcError;
using quor::common_interface::MorvException;
using quor::jsonrpc_client::callRemote;

namespace {
// Runs callRemote through the fixture's connector to a controller that a test can script.
class StubCalls : public ConnectorFixture {
 protected:
  // Returns the code and text of the version call's MorvException, or {0, "no failure"} if the
  // call succeeds.
  std::pair<int, std::string> versionFailure() {
    try {
      callRemote<int>(client, "SystemInfo", "getInterfaceVersionCode");
    } catch (const MorvException& e) {
      return {e.code(), e.what()};
    }
    return {0, "no failure"};
  }
  void scriptOnce(std::function<void(Fault&)> set) {
    Fault f;
    f.times = 1;
    set(f);
    controller.rpc().script("SystemInfo.getInterfaceVersionCode", f);
  }
  jsonrpccxx::JsonRpcClient client{connector};
};
}  // namespace

TEST_F(StubCalls, ResultsAndRequestText) {
  EXPECT_EQ(callRemote<int>(client, "SystemInfo", "getInterfaceVersionCode"), 23000);
  EXPECT_EQ(callRemote<std::vector<std::string>>(client, "", "getRobotNames"), std::vector<std::string>{"rob1"});
  EXPECT_FALSE(callRemote<std::string>(client, "SystemInfo", "getControlSoftwareBuildDate").empty());
  EXPECT_GT(callRemote<uint64_t>(client, "SystemInfo", "getControlSystemTime"), 0u);
  const std::string sent = controller.rpc().requests().front();
  // The request is the template with an empty id plus the 18 id characters. 7 is the length of
  // {"id":", and 25 is 7 plus 18.
  ASSERT_EQ(sent.size(), std::string(R"({"id":"","jsonrpc":"2.0","method":"SystemInfo.getInterfaceVersionCode"})").size() + 18);
  EXPECT_EQ(sent.substr(0, 7), R"({"id":")");
  EXPECT_EQ(sent.substr(25), R"(","jsonrpc":"2.0","method":"SystemInfo.getInterfaceVersionCode"})");
}

TEST_F(StubCalls, FailureTexts) {
  // Texts begin with the bare method name and a dash; the "SystemInfo" prefix is not included.
  const std::string name = "getInterfaceVersionCode-";
  scriptOnce([](Fault& f) { f.error = RpcError{-5, "no power", std::nullopt}; });
  EXPECT_EQ(versionFailure(), std::make_pair(-5, name + "-5: no power"));
  scriptOnce([](Fault& f) { f.error = RpcError{-5, "no power", nlohmann::json{{"axis", 3}}}; });
  EXPECT_EQ(versionFailure(), std::make_pair(-5, name + R"(-5: no power, data: {"axis":3})"));
  // A null result fails conversion to int and gets code -1.
  scriptOnce([](Fault& f) { f.result = nullptr; });
  EXPECT_EQ(versionFailure(), std::make_pair(-1, name + "[json.exception.type_error.302] type must be number, but is null"));
  scriptOnce([](Fault& f) { f.raw_payload = "{"; });
  EXPECT_EQ(versionFailure(), std::make_pair(-32700, name +
                                                         "-32700: invalid JSON response from server: "
                                                         "[json.exception.parse_error.101] parse error at line 1, column "
                                                         "2: syntax error while parsing object key - unexpected end of "
                                                         "input; expected string literal"));
  EXPECT_EQ(callRemote<int>(client, "SystemInfo", "getInterfaceVersionCode"), 23000);
  try {
    // The unknown method comes back as an error response, so its code -32601 is kept.
    callRemote<int>(client, "rob1.RobotConfig", "noSuchMethod");
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -32601);
    EXPECT_STREQ(e.what(), "noSuchMethod--32601: Method not found");
  }
  // The 100 ms scripted delay is longer than the request timeout set here, so the call reports a
  // timeout with code -1.
  connector.setRequestTimeout(20);
  scriptOnce([](Fault& f) { f.delay = std::chrono::milliseconds(100); });
  EXPECT_EQ(versionFailure(), std::make_pair(-1, name + "RPC request timeout."));
  // Logging out comes before disconnecting so that each state gives its own text.
  connector.logout();
  EXPECT_EQ(versionFailure(), std::make_pair(-1, name + "RPC client has not logined"));
  connector.disconnect();
  EXPECT_EQ(versionFailure(), std::make_pair(-1, name + "RPC client has not connected"));
}
