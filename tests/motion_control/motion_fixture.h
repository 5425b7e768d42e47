// A client logged in to a stand-in with one robot "rob1", and its
// MotionControl.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "connected_client.h"
#include "controller.h"
#include "morv/core/error.h"
#include "morv/rpc/rpc_client.h"

namespace motion_test {

constexpr const char* kPrefix = "rob1.MotionControl";

class MotionFixture : public morv_test::ConnectedClient {
 protected:
  void SetUp() override {
    ConnectedClient::SetUp();
    if (HasFatalFailure()) return;
    motion = client.getRobotInterface("rob1")->getMotionControl();
  }

  morv_standin::RobotModel& robot() { return *standin.robots().front(); }
  /// Makes `method` answer `result`, whatever the request.
  void answer(const std::string& method, const nlohmann::json& result) {
    rpc().setResult(std::string(kPrefix) + "." + method, result);
  }
  std::shared_ptr<quor::common_interface::MotionControl> motion;
};

/// Runs f, which must throw MorvException with `code` and a message that
/// begins with `method` and "-" and contains `part`.
template <typename F>
void expectFailure(F&& f, int code, const std::string& method, const std::string& part) {
  try {
    f();
    ADD_FAILURE() << method << ": no exception, expected " << part;
  } catch (const quor::common_interface::MorvException& e) {
    const std::string what = e.what();
    EXPECT_EQ(e.code(), code) << what;
    EXPECT_EQ(what.rfind(method + "-", 0), 0u) << what;
    EXPECT_NE(what.find(part), std::string::npos) << what;
  }
}

}  // namespace motion_test
