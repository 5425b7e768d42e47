/*
 * Registers the three remote-control methods on an RpcService so that a suite can set a canned
 * result or error for any other method and read back the request texts received. Each handler
 * holds a raw pointer to the service and checks the shape of its params before calling it. Names
 * carrying the control prefix are refused as targets, so control methods cannot be overridden. The
 * request listing drops control calls by searching each recorded text for the prefix.
 */
#include "control_methods.h"

#include <cstdint>
#include <string>
#include <vector>

namespace morv_standin {

namespace {
constexpr const char* kPrefix = "__standin.";

bool isControl(const std::string& payload) {
  // This is a text search, not a JSON parse: a payload counts as control only when its raw text
  // contains "method":"__standin. exactly, with no spaces around the colon.
  return payload.find(std::string("\"method\":\"") + kPrefix) != std::string::npos;
}

// -32602 is the JSON-RPC invalid-params code; no data member is attached.
RpcError invalidParams(const std::string& what) { return RpcError{-32602, "Invalid params: " + what, std::nullopt}; }
}  // namespace

void addControlMethods(RpcService& service) {
  // The service outlives its methods: they are stored in it.
  RpcService* self = &service;
  service.addMethod("__standin.setResult", [self](const json& params) -> MethodResult {
    if (!params.is_object() || !params.contains("method") || !params["method"].is_string() ||
        !params.contains("result")) {
      return invalidParams("expected {\"method\": string, \"result\": value}");
    }
    const std::string method = params["method"].get<std::string>();
    // rfind with position 0 only tests for a prefix, so "__standin.requests" is refused and
    // "x__standin.y" is accepted.
    if (method.rfind(kPrefix, 0) == 0) return invalidParams("control methods cannot be replaced");
    self->setResult(method, params["result"]);
    return json(true);
  });
  service.addMethod("__standin.setError", [self](const json& params) -> MethodResult {
    if (!params.is_object() || !params.contains("method") || !params["method"].is_string() ||
        !params.contains("code") || !params["code"].is_number_integer() || !params.contains("message") ||
        !params["message"].is_string()) {
      return invalidParams("expected {\"method\": string, \"code\": integer, \"message\": string}");
    }
    const std::string method = params["method"].get<std::string>();
    if (method.rfind(kPrefix, 0) == 0) return invalidParams("control methods cannot be replaced");
    const json::number_integer_t code = params["code"].get<json::number_integer_t>();
    // The range check comes before the narrowing cast, so 4294967296 is refused instead of being
    // wrapped into an int.
    if (code < INT32_MIN || code > INT32_MAX) return invalidParams("code out of range");
    std::optional<json> data;
    // A "data": null that is present is passed as a contained null, not as nullopt.
    if (params.contains("data")) data = params["data"];
    self->setError(method, static_cast<int>(code), params["message"].get<std::string>(), data);
    return json(true);
  });
  service.addMethod("__standin.requests", [self](const json&) -> MethodResult {
    json texts = json::array();
    for (const auto& payload : self->requests()) {
      // Control calls, including this one, are left out so that the list shows only the traffic
      // under test.
      if (!isControl(payload)) texts.push_back(payload);
    }
    return texts;
  });
}

}  // namespace morv_standin
