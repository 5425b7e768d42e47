// The JSON-RPC layer and the stubs' call helper, over a scripted connector.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "morv/core/error.h"
#include "rpc/call_remote.h"
#include "rpc/json_rpc.h"

using jsonrpccxx::json;
using jsonrpccxx::JsonRpcClient;
using jsonrpccxx::JsonRpcException;
using quor::common_interface::MorvException;
using quor::jsonrpc_client::callRemote;

namespace {
// Returns a fixed response text (or throws) and keeps the request text.
class ScriptedConnector : public jsonrpccxx::IClientConnector {
 public:
  // Text that Send returns unchanged for every request until a test changes it.
  std::string reply;
  // Overwritten on each Send before fail runs, so it holds the request even when the send then
  // throws.
  std::string last_request;
  // When set, Send calls it after recording the request and before returning reply, so a throw
  // from it acts as a failure of the channel.
  std::function<void()> fail;
  std::string Send(const std::string& request) override {
    last_request = request;
    if (fail) fail();
    return reply;
  }
};

// Each test gets a new connector and client. client is declared after connector and is built over
// it, so connector must come first.
class CallHelper : public ::testing::Test {
 protected:
  // Calls "SystemInfo.method" for T with `response` as the whole answer.
  template <typename T>
  T call(const std::string& response, const jsonrpccxx::named_parameter& params = {}) {
    // Send returns reply synchronously, so the answer must be in place before the call is made.
    connector.reply = response;
    return callRemote<T>(client, "SystemInfo", "method", params);
  }
  template <typename T>
  T callResult(const std::string& result_text) {
    return call<T>(R"({"id":"x","jsonrpc":"2.0","result":)" + result_text + "}");
  }
  // The MorvException of a call for T: code and message.
  template <typename T>
  std::pair<int, std::string> failure(const std::string& response) {
    // Returns the exception's code and what() text. A call that returns normally records a test
    // failure and yields {0, ""}, which matches no expected pair.
    try {
      call<T>(response);
    } catch (const MorvException& e) {
      return {e.code(), e.what()};
    }
    ADD_FAILURE() << "no exception for " << response;
    return {0, ""};
  }
  template <typename T>
  std::pair<int, std::string> resultFailure(const std::string& result_text) {
    // Same envelope as callResult, but the caller expects the result to fail conversion.
    return failure<T>(R"({"id":"x","jsonrpc":"2.0","result":)" + result_text + "}");
  }

  ScriptedConnector connector;
  JsonRpcClient client{connector};
};
}  // namespace

// buildRequest writes compact JSON with keys in sorted order and leaves out "params" when none are
// given.
TEST(JsonRpcRequest, CompactSortedAndWithoutParamsWhenEmpty) {
  EXPECT_EQ(JsonRpcClient::buildRequest(std::string("abc"), "SystemInfo.getInterfaceVersionCode", {}),
            R"({"id":"abc","jsonrpc":"2.0","method":"SystemInfo.getInterfaceVersionCode"})");
  const jsonrpccxx::named_parameter params{{"pose", json::array({1.0, 2.5})}, {"a", 1.0}};
  EXPECT_EQ(JsonRpcClient::buildRequest(std::string("i"), "m", params),
            R"({"id":"i","jsonrpc":"2.0","method":"m","params":{"a":1.0,"pose":[1.0,2.5]}})");
  // Floats are widened; NaN and infinity are written as null; nested keys sorted.
  const jsonrpccxx::named_parameter odd{{"f", 0.1f}, {"n", std::nan("")}, {"o", json{{"z", 1}, {"b", 2}}}};
  // 0.1f widened to double prints as 0.10000000149011612, not 0.1, and the nested object "o" comes
  // out as {"b":2,"z":1}.
  EXPECT_EQ(JsonRpcClient::buildRequest(7, "m", odd),
            R"({"id":7,"jsonrpc":"2.0","method":"m","params":{"f":0.10000000149011612,"n":null,"o":{"b":2,"z":1}}})");
}

TEST(JsonRpcException, TextWithAndWithoutData) {
  // what() is "code: message". With data, ", data: " and the compact JSON are appended, as checked
  // on the next lines.
  EXPECT_STREQ(JsonRpcException(-5, "bad").what(), "-5: bad");
  const JsonRpcException e(-5, "bad", json{{"k", {1, 2}}});
  EXPECT_STREQ(e.what(), R"(-5: bad, data: {"k":[1,2]})");
  EXPECT_EQ(e.Code(), -5);
  EXPECT_EQ(e.Message(), "bad");
}

// Each call draws a new 18-character string id, and no "params" key is sent when there are no
// parameters.
TEST_F(CallHelper, RequestCarriesAFreshStringIdAndTheFullName) {
  EXPECT_EQ(callResult<int>("3"), 3);
  const json sent = json::parse(connector.last_request);
  EXPECT_EQ(sent["method"], "SystemInfo.method");
  ASSERT_TRUE(sent["id"].is_string());
  // 18 is the length of the ids from generateRequestId, which test_request_id.cpp checks.
  EXPECT_EQ(sent["id"].get<std::string>().size(), 18u);
  EXPECT_FALSE(sent.contains("params"));
  const std::string first_id = sent["id"];
  callResult<int>("3");
  EXPECT_NE(json::parse(connector.last_request)["id"], first_id);
  // Per-robot prefixes and the bare name.
  connector.reply = R"({"id":"x","result":1})";
  callRemote<int>(client, "rob1.RobotConfig", "getDof");
  EXPECT_EQ(json::parse(connector.last_request)["method"], "rob1.RobotConfig.getDof");
  // An empty prefix sends the bare name with no leading dot.
  callRemote<int>(client, "", "getRobotNames");
  EXPECT_EQ(json::parse(connector.last_request)["method"], "getRobotNames");
}

// The caller's text is the bare method name, a dash, then the exception text. For example
// "method-" plus "-7: m" gives "method--7: m".
TEST_F(CallHelper, ResponseFailuresKeepTheirCodesAndTexts) {
  const std::string invalid_error =
      R"(method--32603: invalid error response: "code" (negative number) and "message" (string) are required)";
  const std::string no_result = R"(method--32603: invalid server response: neither "result" nor "error" fields found)";
  // A code of 0 marks a case that must succeed and return 4; no failure case expects 0.
  const struct {
    std::string response;
    int code;
    std::string message;
  } cases[] = {
      {R"({"error":{"code":-7,"message":"m"},"id":"x"})", -7, "method--7: m"},
      {R"({"error":{"code":-7,"message":"m","data":{"b":[1],"a":null}},"id":"x"})", -7,
       R"(method--7: m, data: {"a":null,"b":[1]})"},
      {R"({"error":{"code":5,"message":"m"},"id":"x"})", -32603, invalid_error},
      {R"({"error":{"code":-5.0,"message":"m"},"id":"x"})", -32603, invalid_error},
      {R"({"error":{"code":-5},"id":"x"})", -32603, invalid_error},
      // A code an int cannot hold is no code: cut to 32 bits it read as 0 or -1.
      {R"({"error":{"code":-4294967296,"message":"m"},"id":"x"})", -32603, invalid_error},
      {R"({"error":{"code":-4294967297,"message":"m"},"id":"x"})", -32603, invalid_error},
      {R"({"error":{"code":-2147483648,"message":"m"},"id":"x"})", -2147483647 - 1, "method--2147483648: m"},
      {R"({"error":"plain text","id":"x"})", -32603, "method--32603: plain text"},
      {R"({"error":7,"id":"x"})", -32603, no_result},  // passed over
      {R"({"error":7,"id":"x","result":4})", 0, ""},
      {R"({"jsonrpc":"2.0","result":4})", -32603, no_result},
      {R"([1,2])", -32603, no_result},
      {R"({"id":null,"result":4})", -1, "method-[json.exception.type_error.302] type must be number, but is null"},
      {"not json", -32700,
       "method--32700: invalid JSON response from server: [json.exception.parse_error.101] parse error at line 1, "
       "column 2: syntax error while parsing value - invalid literal; last read: 'no'"},
      {"", -32700,
       "method--32700: invalid JSON response from server: [json.exception.parse_error.101] parse error at line 1, "
       "column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
  };
  // Each failing case must match both its code and its full text, and the response is streamed
  // with the assertion to identify it.
  for (const auto& c : cases) {
    // Here "error" is 7 but a result is also present, so the result wins and the call returns 4.
    if (c.code == 0) {
      EXPECT_EQ(call<int>(c.response), 4);
      continue;
    }
    // The cases show that an error object needs a negative integer code that fits an int and a
    // string message, or else it maps to -32603. A missing or null id, or a top-level array,
    // counts as no result. Unparsable text maps to -32700.
    const auto got = failure<int>(c.response);
    EXPECT_EQ(got.first, c.code) << c.response;
    EXPECT_EQ(got.second, c.message) << c.response;
  }
  // An id that differs from the request's is accepted, also a numeric one.
  EXPECT_EQ(call<int>(R"({"id":"other","result":2})"), 2);
  EXPECT_EQ(call<int>(R"({"id":12,"result":2})"), 2);
}

// Errors thrown by the connector keep their text, but only JsonRpcException keeps its code. A
// MorvException with -6 arrives as -1, and a thrown int gets a fixed text and -1.
TEST_F(CallHelper, FailuresOfTheChannelAndOthersBecomeMinusOne) {
  connector.fail = [] { throw MorvException(-6, "RPC request timeout."); };
  EXPECT_EQ(failure<int>("").second, "method-RPC request timeout.");
  EXPECT_EQ(failure<int>("").first, -1);
  connector.fail = [] { throw JsonRpcException(-32000, "custom"); };
  EXPECT_EQ(failure<int>(""), std::make_pair(-32000, std::string("method--32000: custom")));
  connector.fail = [] { throw 42; };
  EXPECT_EQ(failure<int>(""), std::make_pair(-1, std::string("method-Unkown exception")));
  // Cleared so that the calls below reach the reply again.
  connector.fail = nullptr;
  // A string argument that is not UTF-8: nothing is sent.
  connector.last_request.clear();
  try {
    // Serializing the request fails on the byte 0xFF (type_error 316) before anything is sent, and
    // callRemote reports it with code -1.
    call<int>("{}", {{"name", std::string("\xff")}});
    ADD_FAILURE();
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -1);
    EXPECT_STREQ(e.what(), "method-[json.exception.type_error.316] invalid UTF-8 byte at index 0: 0xFF");
  }
  EXPECT_TRUE(connector.last_request.empty());
}

// CallMethodNamed converts the result directly. 1.5 becomes 1 in a vector<int>, and a type error
// escapes as the raw nlohmann exception, not a MorvException.
TEST_F(CallHelper, CallMethodNamedConvertsWithoutMapping) {
  connector.reply = R"({"id":"x","result":[1.5,2]})";
  EXPECT_EQ(client.CallMethodNamed<std::vector<int>>(std::string("i"), "m", {}), (std::vector<int>{1, 2}));
  connector.reply = R"({"id":"x","result":"s"})";
  EXPECT_THROW(client.CallMethodNamed<int>(std::string("i"), "m", {}), nlohmann::json::type_error);
}

TEST_F(CallHelper, ResultConversions) {
  // Fractions are cut toward zero (1.9 to 1, -1.9 to -1), and booleans become 1 or 0.
  EXPECT_EQ(callResult<int>("1.9"), 1);
  EXPECT_EQ(callResult<int>("-1.9"), -1);
  EXPECT_EQ(callResult<int>("true"), 1);
  EXPECT_EQ(callResult<int>("false"), 0);
  EXPECT_EQ(callResult<uint64_t>("1.5"), 1u);
  EXPECT_EQ(callResult<uint64_t>("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(callResult<double>("3"), 3.0);
  EXPECT_EQ(callResult<float>("0.5"), 0.5f);
  // A double beyond float range becomes an infinity rather than an error.
  EXPECT_EQ(callResult<float>("-1e300"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(callResult<std::string>(R"("s")"), "s");
  // Mixed element types convert one by one: 2.7 becomes 2 and true becomes 1.
  EXPECT_EQ(callResult<std::vector<int>>("[1, 2.7, true]"), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ((callResult<std::tuple<std::vector<double>, int>>("[[1.5], 3]")),
            std::make_tuple(std::vector<double>{1.5}, 3));
  EXPECT_EQ((callResult<std::unordered_map<std::string, std::vector<double>>>(R"({"a":[1]})").at("a")),
            std::vector<double>{1.0});
  EXPECT_EQ(callResult<json>(R"({"k":1})"), json({{"k", 1}}));

  // In the other direction conversion is strict: null to int, a number to bool and a number to
  // string all fail. A one-element array for a two-element tuple fails with out_of_range 401.
  const std::pair<int, std::string> type_errors[] = {
      resultFailure<int>("null"), resultFailure<bool>("1"), resultFailure<std::string>("5"),
      resultFailure<std::vector<int>>("{}"), resultFailure<std::tuple<int, int>>("[1]")};
  EXPECT_EQ(type_errors[0].second, "method-[json.exception.type_error.302] type must be number, but is null");
  EXPECT_EQ(type_errors[1].second, "method-[json.exception.type_error.302] type must be boolean, but is number");
  EXPECT_EQ(type_errors[2].second, "method-[json.exception.type_error.302] type must be string, but is number");
  EXPECT_EQ(type_errors[3].second, "method-[json.exception.type_error.302] type must be array, but is object");
  EXPECT_EQ(type_errors[4].second, "method-[json.exception.out_of_range.401] array index 1 is out of range");
  // Every conversion failure reaches the caller with code -1.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(type_errors[i].first, -1);
}

// The range check applies to the value after truncation. 2147483647.9 truncates to INT_MAX and is
// accepted, but 2147483648.0 is refused.
TEST_F(CallHelper, FractionsOutsideTheIntegerRangeAreErrorsNotCasts) {
  for (const char* text : {"1e20", "-1e20", "2147483648.0", "-2147483649.0", "1.7976931348623157e308"}) {
    const auto got = resultFailure<int>(text);
    EXPECT_EQ(got.first, -1) << text;
    EXPECT_NE(got.second.find("out of range"), std::string::npos) << got.second;
  }
  EXPECT_EQ(callResult<int>("2147483647.9"), 2147483647);
  // -2147483648.5 truncates to INT_MIN, which fits.
  EXPECT_EQ(callResult<int>("-2147483648.5"), -2147483647 - 1);
  EXPECT_EQ(resultFailure<uint64_t>("-1.0").first, -1);
  // -0.5 truncates to 0 and so fits uint64_t, while -1.0 on the line above does not.
  EXPECT_EQ(callResult<uint64_t>("-0.5"), 0u);
  // This double equals 2^64, one past the uint64_t maximum.
  EXPECT_EQ(resultFailure<uint64_t>("1.8446744073709552e19").first, -1);
  EXPECT_EQ(resultFailure<unsigned int>("4294967296.0").first, -1);
  // The range check also applies to elements inside containers.
  EXPECT_EQ(resultFailure<std::vector<int>>("[1, 1e300]").first, -1);
}
