// Channel allocation and the receive-rate rule.
#include <gtest/gtest.h>

#include "rtde/topic_table.h"

using namespace quor::morv_sdk;
using quor::common_interface::RtdeRecipe;

// take grants the asked channel if free, else the lowest free one: 7, then 0, then 1 for the asked
// 100. Three takes plus 97 more fill a hundred output channels, after which take returns -1.
TEST(TopicTable, GrantsTheAskedChannelElseTheLowestAndNeverTheRecipeChannel) {
  TopicTable t;
  EXPECT_EQ(t.take(false, 7), 7);
  EXPECT_EQ(t.take(false, 7), 0);
  EXPECT_EQ(t.take(false, 100), 1);
  EXPECT_EQ(t.take(true, 7), 7);  // directions are numbered apart
  t.remove(false, 100);           // never frees the recipe channel
  t.remove(true, 150);            // any other number becomes free
  EXPECT_EQ(t.take(true, 150), 150);
  for (int i = 0; i < 97; ++i) EXPECT_GE(t.take(false, -1), 0);
  EXPECT_EQ(t.take(false, 100), -1);
}

// Removing an output topic takes its subscriber with it, and its recipe.
TEST(TopicTable, RemovingAnOutputTopicDropsItsSubscriber) {
  TopicTable t;
  t.store(RtdeRecipe{false, 4, 10, 0, {"a"}});
  t.subscribe(4, [](InputParser&) {});
  ASSERT_TRUE(t.subscriber(4));
  t.remove(false, 4);
  EXPECT_FALSE(t.subscriber(4));
  EXPECT_TRUE(t.recipes(false).empty());
}

// The table's numbers at a 5 s window: 10 Hz is due 50 and 80% is 40, so 39 warns; 33.3 Hz is due
// 166.5 and 80% is 133.2, rounded up to 134; 0.5 Hz is due 2.5, 80% is 2, so 1 warns. A topic of
// R1_message alone never warns.
TEST(TopicTable, RateWarningsUseEightyPercentRoundedUp) {
  const struct {
    double frequency;
    std::vector<std::string> items;
    int count;
    bool warns;
  } cases[] = {
      {10, {"a"}, 39, true}, {10, {"a"}, 40, false}, {33.3, {"a"}, 133, true}, {33.3, {"a"}, 134, false},
      {0.5, {"a"}, 1, true}, {10, {"R1_message"}, 0, false}, {10, {"R1_message", "b"}, 0, true},
  };
  for (const auto& c : cases) {
    TopicTable t;
    t.store(RtdeRecipe{false, 3, c.frequency, 0, c.items});
    t.subscribe(3, [](InputParser&) {});
    // The count is raised directly, as if that many packages had arrived.
    for (int i = 0; i < c.count; ++i) t.subscriber(3)->count.fetch_add(1);
    const auto warnings = t.checkRates(5.0);
    EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.frequency << " " << c.count;
    EXPECT_TRUE(t.checkRates(5.0).size() <= 1u);  // counts restart
  }
}
