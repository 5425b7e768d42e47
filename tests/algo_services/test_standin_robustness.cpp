// The stand-in's tables of these six classes answer every request, however
// malformed its parameters: a result or an error object, never a throw.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conformance.h"
#include "controller.h"

namespace {

using nlohmann::json;

/// The parameters of a case with one value replaced by `value`, for each key.
std::vector<json> spoiled(const json& params, const json& value) {
  std::vector<json> out;
  if (!params.is_object()) return out;
  for (auto it = params.begin(); it != params.end(); ++it) {
    json copy = params;
    copy[it.key()] = value;
    out.push_back(copy);
  }
  return out;
}

TEST(StandinRobustness, EveryMethodAnswersMalformedParameters) {
  morv_standin::StandinController standin;
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"RobotAlgorithm", "rob1.RobotAlgorithm"}, {"SyncMove", "rob1.SyncMove"}, {"Trace", "rob1.Trace"},
      {"Math", "Math"}, {"Serial", "Serial"}, {"Socket", "Socket"}};
  const std::vector<json> odd_values = {nullptr, "x", -1, 1e308, json::array({json::array({"x"})}),
                                        json::array({1e308, -1e308, 0.0, 0.0, 0.0, 0.0}), json::object(),
                                        18446744073709551615ull, -9223372036854775807ll - 1};
  int requests = 0;
  for (const auto& [table, prefix] : tables) {
    for (const auto& c : conformance::loadCases(table)) {
      const std::string method = prefix + "." + c.at("method").get<std::string>();
      std::vector<json> variants = {json(), json::array(), json::object()};
      if (c.contains("params")) {
        for (const auto& value : odd_values) {
          for (auto& p : spoiled(c.at("params"), value)) variants.push_back(std::move(p));
        }
      }
      for (const auto& params : variants) {
        json request = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", method}};
        if (!params.is_null()) request["params"] = params;
        morv_standin::Answer answer;
        ASSERT_NO_THROW(answer = standin.rpc().handle(request.dump())) << request.dump();
        const std::size_t body = answer.bytes.find('{');
        ASSERT_NE(body, std::string::npos) << request.dump();
        const json response = json::parse(answer.bytes.substr(body));
        EXPECT_TRUE(response.contains("result") || response.contains("error")) << request.dump();
        ++requests;
      }
    }
  }
  EXPECT_GT(requests, 1000);
}

}  // namespace
