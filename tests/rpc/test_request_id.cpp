/*
 * Checks generated request ids: each is 18 characters with dashes at positions 8 and 13 and
 * letters or digits elsewhere, and ids stay distinct when drawn concurrently from several threads.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rpc/request_id.h"

using quor::morv_sdk::generateRequestId;

// The layout is 8 characters, a dash, 4 characters, a dash and 4 characters.
TEST(RequestId, ShapeAndAlphabet) {
  const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string a = generateRequestId(), b = generateRequestId();
  EXPECT_NE(a, b);
  for (const std::string& id : {a, b}) {
    ASSERT_EQ(id.size(), 18u);
    for (std::size_t i = 0; i < id.size(); ++i) {
      if (i == 8 || i == 13) {
        EXPECT_EQ(id[i], '-');
      } else {
        EXPECT_NE(alphabet.find(id[i]), std::string::npos) << id;
      }
    }
  }
}

TEST(RequestId, ConcurrentDrawsNeverCollide) {
  std::vector<std::vector<std::string>> ids(4);
  std::vector<std::thread> threads;
  for (auto& list : ids) {
    threads.emplace_back([&list] {
      for (int i = 0; i < 2000; ++i) list.push_back(generateRequestId());
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  // The set holds 8000 ids (4 threads times 2000) only if no two draws were equal.
  EXPECT_EQ(all.size(), 8000u);
}
