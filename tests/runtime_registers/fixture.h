// A stand-in controller with a logged-in client on it, and the two
// controller-wide interfaces under test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "connected_client.h"
#include "controller.h"
#include "morv/interfaces/register_control.h"
#include "morv/interfaces/runtime_machine.h"
#include "morv/rpc/rpc_client.h"

namespace runtime_registers {

class Standin : public morv_test::ConnectedClient {
 protected:
  void SetUp() override {
    ConnectedClient::SetUp();
    if (HasFatalFailure()) return;
    runtime = client.getRuntimeMachine();
    registers = client.getRegisterControl();
  }

  /// Hands a request of `method` with `params` straight to the stand-in's
  /// service (as a client of another kind would send it) and returns the
  /// response object.
  nlohmann::json rawCall(const std::string& method, const nlohmann::json& params) {
    const nlohmann::json request = {{"id", "raw"}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    const std::string bytes = rpc().handle(request.dump()).bytes;
    return nlohmann::json::parse(bytes.substr(bytes.find('{')));
  }

  std::shared_ptr<quor::common_interface::RuntimeMachine> runtime;
  std::shared_ptr<quor::common_interface::RegisterControl> registers;
};

using morv_test::expectFailure;

}  // namespace runtime_registers
