// The context table on its own, with a context that records its fate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "rs_context_table.h"

namespace {

using quor::legacy::kRsNoContext;
using quor::legacy::kRsOk;
using quor::legacy::kRsTableFull;

struct Fate {
  std::atomic<int> destroyed{0};
  std::atomic<int> silenced{0};
  std::atomic<bool> destroyedOnOwnThread{false};
};

struct FakeContext {
  Fate* fate;
  std::thread::id own;  // the thread that its destruction would join
  bool onOwnThread() const noexcept { return std::this_thread::get_id() == own; }
  void silence() noexcept { ++fate->silenced; }
  ~FakeContext() {
    if (onOwnThread()) fate->destroyedOnOwnThread = true;
    ++fate->destroyed;
  }
};

using Table = quor::legacy::RsContextTable<FakeContext>;

struct ContextTable : ::testing::Test {
  Fate fate;
  Table table;

  // The table leaves its contexts alone when it goes (as at unload).
  void TearDown() override { table.clear(); }

  int create(std::uint16_t& handle, std::thread::id own = {}) {
    return table.create(handle, [&] { return std::unique_ptr<FakeContext>(new FakeContext{&fate, own}); });
  }
  std::uint16_t create() {
    std::uint16_t handle = 0xBEEF;
    EXPECT_EQ(create(handle), kRsOk);
    return handle;
  }
};

TEST_F(ContextTable, HandlesCountUpAndAreNotReusedBeforeTheWrap) {
  EXPECT_EQ(create(), 0);
  EXPECT_EQ(create(), 1);
  for (int i = 2; i < 32; ++i) create();

  std::uint16_t handle = 0xBEEF;
  EXPECT_EQ(create(handle), kRsTableFull);
  EXPECT_EQ(handle, 0xBEEF);
  EXPECT_EQ(table.size(), 32u);

  EXPECT_EQ(table.destroy(5), kRsOk);
  EXPECT_EQ(table.destroy(5), kRsNoContext);
  EXPECT_EQ(create(), 32);  // the next counter value, not the freed 5

  table.clear();
  EXPECT_EQ(fate.destroyed, 33);
  EXPECT_EQ(create(), 33);  // the counter survives clear()
}

TEST_F(ContextTable, OnlyTheLow16BitsOfAHandleCount) {
  const std::uint16_t handle = create();
  EXPECT_NE(table.find(handle + 65536), nullptr);
  EXPECT_NE(table.find(handle - 65536), nullptr);
  EXPECT_EQ(table.find(handle + 1), nullptr);
  EXPECT_EQ(table.destroy(handle + 3 * 65536), kRsOk);
}

TEST_F(ContextTable, AfterTheWrapHandlesInUseAreSkipped) {
  const std::uint16_t zero = create();
  table.setCounter(1);
  const std::uint16_t one = create();
  table.setCounter(65535);
  EXPECT_EQ(create(), 65535);
  std::uint16_t next = 0;
  ASSERT_EQ(create(next), kRsOk);
  EXPECT_EQ(next, 2);  // 0 and 1 are still in use
  EXPECT_EQ(table.destroy(zero), kRsOk);
  EXPECT_EQ(table.destroy(one), kRsOk);
  EXPECT_EQ(table.destroy(next), kRsOk);
  EXPECT_EQ(table.destroy(zero), kRsNoContext);  // no second entry under 0
}

TEST_F(ContextTable, ACallKeepsItsContextAliveThroughADestruction) {
  const std::uint16_t handle = create();
  auto inCall = table.find(handle);
  ASSERT_NE(inCall, nullptr);
  EXPECT_EQ(table.destroy(handle), kRsOk);
  EXPECT_EQ(table.find(handle), nullptr);
  EXPECT_EQ(fate.destroyed, 0);
  inCall.reset();
  EXPECT_EQ(fate.destroyed, 1);
}

TEST_F(ContextTable, TheLastReleaseOnTheContextsOwnThreadIsParked) {
  std::uint16_t handle = 0;
  std::thread own([&] {
    ASSERT_EQ(create(handle, std::this_thread::get_id()), kRsOk);
    EXPECT_EQ(table.destroy(handle), kRsOk);
    EXPECT_EQ(table.find(handle), nullptr);  // a table operation on its own thread keeps it parked
  });
  own.join();
  EXPECT_EQ(fate.silenced, 1);
  EXPECT_EQ(fate.destroyed, 0);

  EXPECT_EQ(table.find(handle), nullptr);  // the next operation elsewhere frees it
  EXPECT_EQ(fate.destroyed, 1);
  EXPECT_FALSE(fate.destroyedOnOwnThread);
}

TEST_F(ContextTable, ClearFreesParkedContexts) {
  std::thread own([&] {
    std::uint16_t handle = 0;
    ASSERT_EQ(create(handle, std::this_thread::get_id()), kRsOk);
    auto inCall = table.find(handle);
    table.clear();  // the table's reference goes; the call's is the last
  });
  own.join();
  EXPECT_EQ(fate.destroyed, 0);
  table.clear();
  EXPECT_EQ(fate.destroyed, 1);
  EXPECT_FALSE(fate.destroyedOnOwnThread);
}

TEST_F(ContextTable, ConcurrentCallsAndDestructionsNeverLoseAContext) {
  constexpr int kRounds = 200;
  std::atomic<bool> stop{false};
  std::thread caller([&] {
    while (!stop) {
      for (int handle = 0; handle < 4; ++handle) {
        if (auto context = table.find(handle)) {
          EXPECT_EQ(context->fate, &fate);
        }
      }
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    const std::uint16_t handle = create();
    EXPECT_EQ(table.destroy(handle), kRsOk);
    table.setCounter(static_cast<std::uint16_t>(round % 4));
  }
  stop = true;
  caller.join();
  EXPECT_EQ(fate.destroyed, kRounds);
}

}  // namespace
