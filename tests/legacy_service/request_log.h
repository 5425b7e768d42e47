// What the stand-in received, by method: the "params" of each request.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rpc_service.h"

namespace legacy_test {

inline std::vector<nlohmann::json> paramsOf(const morv_standin::RpcService& rpc, const std::string& method) {
  std::vector<nlohmann::json> out;
  for (const std::string& text : rpc.requests()) {
    const nlohmann::json request = nlohmann::json::parse(text);
    if (request.value("method", std::string()) == method) out.push_back(request.value("params", nlohmann::json()));
  }
  return out;
}

}  // namespace legacy_test
