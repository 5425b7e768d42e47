// The fixture most interface suites start from: an in-process stand-in
// controller and a client connected and logged in to it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "controller.h"
#include "morv/core/error.h"
#include "morv/rpc/rpc_client.h"

namespace morv_test {

class ConnectedClient : public testing::Test {
 protected:
  explicit ConnectedClient(const morv_standin::ControllerInfo& info = morv_standin::ControllerInfo()) : standin(info) {}

  void SetUp() override {
    client.setLogHandler([](int, const char*, int, const std::string&) {});
    client.setRequestTimeout(5000);
    ASSERT_EQ(client.connect("127.0.0.1", standin.port()), 0);
    ASSERT_EQ(client.login("u", "p"), 0);
  }

  morv_standin::RpcService& rpc() { return standin.rpc(); }

  /// The "params" of the last request the stand-in received (null without).
  nlohmann::json lastParams() {
    const nlohmann::json request = nlohmann::json::parse(rpc().requests().back());
    return request.value("params", nlohmann::json());
  }

  morv_standin::StandinController standin;
  quor::morv_sdk::RpcClient client;
};

/// Runs `f`, expecting MorvException with `code` and a message that starts
/// with `prefix` and ends with `suffix`.
template <typename F>
void expectFailure(F&& f, int code, const std::string& prefix, const std::string& suffix = "") {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << prefix << "..." << suffix;
  } catch (const quor::common_interface::MorvException& e) {
    const std::string what = e.what();
    EXPECT_EQ(e.code(), code) << what;
    EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
    EXPECT_TRUE(what.size() >= suffix.size() && what.compare(what.size() - suffix.size(), suffix.size(), suffix) == 0)
        << what;
  }
}

}  // namespace morv_test
