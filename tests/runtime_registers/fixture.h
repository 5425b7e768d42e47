// A stand-in controller with a logged-in client on it, and the two
// controller-wide interfaces under test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller.h"
#include "morv/interfaces/register_control.h"
#include "morv/interfaces/runtime_machine.h"
#include "morv/rpc/rpc_client.h"

namespace runtime_registers {

class Standin : public testing::Test {
 protected:
  void SetUp() override {
    client.setLogHandler([](int, const char*, int, const std::string&) {});
    client.setRequestTimeout(2000);
    ASSERT_EQ(client.connect("127.0.0.1", standin.port()), 0);
    client.login("u", "p");
    runtime = client.getRuntimeMachine();
    registers = client.getRegisterControl();
  }

  morv_standin::RpcService& rpc() { return standin.rpc(); }
  /// The params object of the last request the stand-in received.
  nlohmann::json lastParams() {
    const auto request = nlohmann::json::parse(rpc().requests().back());
    return request.value("params", nlohmann::json());
  }

  /// Hands a request of `method` with `params` straight to the stand-in's
  /// service (as a client of another kind would send it) and returns the
  /// response object.
  nlohmann::json rawCall(const std::string& method, const nlohmann::json& params) {
    const nlohmann::json request = {{"id", "raw"}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    const std::string bytes = rpc().handle(request.dump()).bytes;
    return nlohmann::json::parse(bytes.substr(bytes.find('{')));
  }

  morv_standin::StandinController standin;
  quor::morv_sdk::RpcClient client;
  std::shared_ptr<quor::common_interface::RuntimeMachine> runtime;
  std::shared_ptr<quor::common_interface::RegisterControl> registers;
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

}  // namespace runtime_registers
