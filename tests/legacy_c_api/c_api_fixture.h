// Fixtures of the C API suite: an empty context table before and after each
// test, and a stand-in laid out for the legacy login.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "legacy_layout.h"
#include "morv/legacy/rs_api.h"
#include "rs_context.h"
#include "service_interface_access.h"

namespace c_api_test {

namespace rs = morv_robot_namespace;
using quor::legacy::rsContexts;

/// A handle that no test creates.
constexpr int kUnknownHandle = 0x7777;

/// Waits (bounded) until `done` holds.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class CApi : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rs_uninitialize(), 0); }
  void TearDown() override { EXPECT_EQ(rs_uninitialize(), 0); }

  RsHandle create() {
    RsHandle handle = 0;
    EXPECT_EQ(rs_create_context(&handle), 0);
    return handle;
  }
};

/// The same with a context logged in to a stand-in.
class CApiLoggedIn : public CApi {
 protected:
  void SetUp() override {
    CApi::SetUp();
    handle = create();
    // The clients' own records (connects, topics) would only clutter the output.
    auto& impl = quor::legacy::ServiceInterfaceAccess::impl(rsContexts().find(handle)->service);
    const quor::LogHandler quiet = [](int, const char*, int, const std::string&) {};
    impl.rpcClient->setLogHandler(quiet);
    impl.rtdeClient->setLogHandler(quiet);
    ASSERT_EQ(rs_login(handle, "127.0.0.1", standin.basePort()), 0);
  }

  morv_standin::LegacyStandin standin;
  RsHandle handle = 0;
};

}  // namespace c_api_test
