// Contexts: handles, the table's limit, destruction and the call helper.
#include <stdexcept>
#include <string>

#include "c_api_fixture.h"
#include "morv/core/error.h"

namespace c_api_test {
namespace {

using quor::legacy::RsContext;
using quor::legacy::rsCall;
using quor::legacy::rsCallBool;

// The table's rules seen through the C entry points: 0 for success, 1001 for a full table, 1002
// for an unknown handle.
TEST_F(CApi, HandlesFollowTheCounterUpToThirtyTwoContexts) {
  rsContexts().setCounter(100);
  EXPECT_EQ(create(), 100);
  EXPECT_EQ(create(), 101);
  for (int i = 2; i < 32; ++i) create();

  RsHandle handle = 7;
  // The 33rd context is refused with 1001, and the caller's handle stays 7.
  EXPECT_EQ(rs_create_context(&handle), 1001);
  EXPECT_EQ(handle, 7);

  EXPECT_EQ(rs_destory_context(105), 0);
  EXPECT_EQ(rs_destory_context(105), 1002);
  // 32 creations from 100 used 100 to 131, so the next is 132.
  EXPECT_EQ(create(), 132);  // the next counter value, not the freed one

  // rs_uninitialize ends every context, so 100 is unknown afterwards, yet the counter goes on.
  ASSERT_EQ(rs_uninitialize(), 0);
  bool status = true;
  EXPECT_EQ(rs_get_login_status(100, &status), 1002);
  EXPECT_EQ(create(), 133);  // the counter goes on after rs_uninitialize
}

TEST_F(CApi, ANullHandlePointerCreatesNothing) {
  rsContexts().setCounter(10);
  // A null out pointer gives 1002, adds no entry and does not advance the counter, so the next
  // create still gets 10.
  EXPECT_EQ(rs_create_context(nullptr), 1002);
  EXPECT_EQ(rsContexts().size(), 0u);
  EXPECT_EQ(create(), 10);
}

TEST_F(CApi, OnlyTheLow16BitsOfAHandleAreCompared) {
  const RsHandle handle = create();
  bool connected = false;
  // handle + 65536 reaches the same context, whose socket status is reported as connected.
  EXPECT_EQ(rs_get_socket_status(handle + 65536, &connected), 0);
  EXPECT_TRUE(connected);
  EXPECT_EQ(rs_get_socket_status(handle + 1, &connected), 1002);
  EXPECT_EQ(rs_destory_context(handle - 65536), 0);
}

TEST_F(CApi, AfterTheWrapAHandleStillInUseIsSkipped) {
  rsContexts().setCounter(0);
  const RsHandle zero = create();
  rsContexts().setCounter(65535);
  EXPECT_EQ(create(), 65535);
  // The counter wrapped from 65535 to 0; 0 is held, so create hands out 1.
  EXPECT_EQ(create(), 1);  // 0 is still in use
  EXPECT_EQ(rs_destory_context(zero), 0);
  EXPECT_EQ(rs_destory_context(zero), 1002);  // there was only one context under 0
}

TEST_F(CApi, ExceptionsBecomeResultCodes) {
  const RsHandle handle = create();
  struct Case {
    const char* name;
    std::function<void()> raise;
    int code;
  };
  // MorvException codes -6 and -3 map to 10007 and 10003, the standard argument and range errors
  // to 10002, and any other throw to -1.
  const Case cases[] = {
      {"MorvException -6", [] { throw quor::common_interface::MorvException(-6, "timed out"); }, 10007},
      {"MorvException -3", [] { throw quor::common_interface::MorvException(-3, "no socket"); }, 10003},
      {"out_of_range", [] { throw std::out_of_range("25th point"); }, 10002},
      {"invalid_argument", [] { throw std::invalid_argument("x"); }, 10002},
      {"length_error", [] { throw std::length_error("x"); }, 10002},
      {"runtime_error", [] { throw std::runtime_error("x"); }, -1},
      {"not an exception", [] { throw 42; }, -1},
  };
  // Stderr is captured to check that the exceptions' messages are logged.
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rsCall(handle, [&](RsContext&) -> int {
                c.raise();
                return 0;
              }),
              c.code);
    // rsCallBool answers true for every thrown case, whatever the body would have returned.
    EXPECT_TRUE(rsCallBool(handle, [&](RsContext&) -> bool {
      c.raise();
      return false;
    }));
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("timed out"), std::string::npos);
  EXPECT_NE(err.find("25th point"), std::string::npos);
}

TEST_F(CApi, EveryPointerACallNeedsIsChecked) {
  const RsHandle handle = create();
  const int known = 1;
  // A null anywhere in the pointer list makes rsCall give 1002 and rsCallBool give true; with
  // every pointer set, rsCallBool returns the body's false.
  EXPECT_EQ(rsCall(handle, {&known, nullptr}, [](RsContext&) { return 0; }), 1002);
  EXPECT_TRUE(rsCallBool(handle, {nullptr}, [](RsContext&) { return false; }));
  EXPECT_FALSE(rsCallBool(handle, {&known}, [](RsContext&) { return false; }));
}

}  // namespace
}  // namespace c_api_test
