// The context table on its own, with a context that records its fate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "rs_context_table.h"

namespace {

using quor::legacy::kRsNoContext;
using quor::legacy::kRsOk;
using quor::legacy::kRsTableFull;

// Counters shared by every FakeContext in a test, so the test still sees what was done to a
// context after the table dropped it; atomic because destroy and lookups run on other threads.
struct Fate {
  std::atomic<int> destroyed{0};
  std::atomic<int> silenced{0};
  std::atomic<int> awaited{0};
  /// Runs in awaitDeliveries (a delivery in progress), when set.
  std::function<void()> delivering;
};

// Gives the table the three things it is seen to drive, silence, awaitDeliveries and destruction,
// and each only bumps the shared Fate.
struct FakeContext {
  Fate* fate;
  void silence() noexcept { ++fate->silenced; }
  void awaitDeliveries() noexcept {
    if (fate->delivering) fate->delivering();
    ++fate->awaited;
  }
  ~FakeContext() { ++fate->destroyed; }
};

using Table = quor::legacy::RsContextTable<FakeContext>;

struct ContextTable : ::testing::Test {
  Fate fate;
  Table table;

  // The table leaves its contexts alone when it goes (as at unload).
  void TearDown() override { table.clear(); }

  // The table calls the factory to build the context; on failure the handle is left as it was.
  int create(std::uint16_t& handle) {
    return table.create(handle, [&] { return std::unique_ptr<FakeContext>(new FakeContext{&fate}); });
  }
  std::uint16_t create() {
    // 0xBEEF is only a marker value, so a test notices if a handle were left unwritten.
    std::uint16_t handle = 0xBEEF;
    EXPECT_EQ(create(handle), kRsOk);
    return handle;
  }
};

// The table holds 32 contexts, and handles come from a counter rather than from free slots.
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
  // Handles 0 to 31 plus 32 were created and only 5 was destroyed, so clear destroys the 32 still
  // held: 1 + 32 = 33.
  EXPECT_EQ(fate.destroyed, 33);
  EXPECT_EQ(create(), 33);  // the counter survives clear()
}

TEST_F(ContextTable, OnlyTheLow16BitsOfAHandleCount) {
  const std::uint16_t handle = create();
  // handle + 65536 and handle - 65536 are ints outside 16 bits, yet they must reach the same
  // entry.
  EXPECT_NE(table.find(handle + 65536), nullptr);
  EXPECT_NE(table.find(handle - 65536), nullptr);
  EXPECT_EQ(table.find(handle + 1), nullptr);
  EXPECT_EQ(table.destroy(handle + 3 * 65536), kRsOk);
}

TEST_F(ContextTable, AfterTheWrapHandlesInUseAreSkipped) {
  const std::uint16_t zero = create();
  // setCounter moves the counter, so a test can reach the wrap without 65535 creations.
  table.setCounter(1);
  const std::uint16_t one = create();
  table.setCounter(65535);
  EXPECT_EQ(create(), 65535);
  std::uint16_t next = 0;
  ASSERT_EQ(create(next), kRsOk);
  // After 65535 the counter wraps to 0; 0 and 1 are held, so create skips them and hands out 2.
  EXPECT_EQ(next, 2);  // 0 and 1 are still in use
  EXPECT_EQ(table.destroy(zero), kRsOk);
  EXPECT_EQ(table.destroy(one), kRsOk);
  EXPECT_EQ(table.destroy(next), kRsOk);
  // A second destroy of 0 fails, so the wrap made no duplicate entry under 0.
  EXPECT_EQ(table.destroy(zero), kRsNoContext);  // no second entry under 0
}

TEST_F(ContextTable, ADestroyedContextIsSilencedAtOnceAndLivesOnForARunningCall) {
  const std::uint16_t handle = create();
  // find hands back a shared owner; holding it plays the part of a call still running on the
  // context.
  auto inCall = table.find(handle);
  ASSERT_NE(inCall, nullptr);
  // destroy silences and awaits the context at once and removes it from the table, but the object
  // dies only when inCall lets go.
  EXPECT_EQ(table.destroy(handle), kRsOk);
  EXPECT_EQ(fate.silenced, 1);
  EXPECT_EQ(fate.awaited, 1);
  EXPECT_EQ(table.find(handle), nullptr);
  EXPECT_EQ(fate.destroyed, 0);
  inCall.reset();
  EXPECT_EQ(fate.destroyed, 1);
}

TEST_F(ContextTable, LookupsAndCreationsGoOnWhileADestructionWaitsForADelivery) {
  const std::uint16_t busy = create();
  const std::uint16_t other = create();
  std::atomic<bool> waiting{false};
  std::atomic<bool> delivered{false};
  // Runs inside awaitDeliveries during destroy and blocks until delivered is set, so the main
  // thread acts while the destruction waits.
  fate.delivering = [&] {
    waiting = true;
    // Bounded: a table that waits under its lock fails below instead of hanging.
    for (int i = 0; i < 5000 && !delivered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  std::thread destroyer([&] { EXPECT_EQ(table.destroy(busy), kRsOk); });
  while (!waiting) std::this_thread::yield();
  EXPECT_NE(table.find(other), nullptr);
  std::uint16_t created = 0;
  EXPECT_EQ(create(created), kRsOk);
  // If the table waited under its lock, find and create would block until the bounded loop ran
  // out, and awaited would already be 1 here.
  EXPECT_EQ(fate.awaited, 0) << "the destruction was still waiting";
  delivered = true;
  destroyer.join();
  fate.delivering = nullptr;
  EXPECT_EQ(fate.destroyed, 1);
}

TEST_F(ContextTable, ClearSilencesEveryContextBeforeWaitingForAny) {
  for (int i = 0; i < 3; ++i) create();
  int silencedAtFirstWait = -1;
  // Records how many contexts were silenced when the first wait began; 3 means clear silenced all
  // of them before awaiting any.
  fate.delivering = [&] {
    if (silencedAtFirstWait < 0) silencedAtFirstWait = fate.silenced;
  };
  table.clear();
  fate.delivering = nullptr;
  EXPECT_EQ(silencedAtFirstWait, 3);
  EXPECT_EQ(fate.awaited, 3);
  EXPECT_EQ(fate.destroyed, 3);
  EXPECT_EQ(table.size(), 0u);
}

TEST_F(ContextTable, ConcurrentCallsAndDestructionsNeverLoseAContext) {
  constexpr int kRounds = 200;
  std::atomic<bool> stop{false};
  // Looks up handles 0 to 3 over and over; every context it finds must still point at this fate,
  // that is, it must not be freed while held.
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
    // round % 4 keeps the next handle in 0 to 3, the range the caller thread polls, so lookups
    // race with each create and destroy.
    table.setCounter(static_cast<std::uint16_t>(round % 4));
  }
  stop = true;
  caller.join();
  // Each of the 200 rounds created one context and destroyed it, so exactly 200 destructions show
  // none was lost or freed twice.
  EXPECT_EQ(fate.destroyed, kRounds);
}

}  // namespace
