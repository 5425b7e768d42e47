// Conversions of the controller's doubles into the legacy records' integer
// fields: truncation toward zero, clamped, NaN 0. Values JSON cannot carry
// (NaN, infinities) are checked here, in-process.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "narrow.h"

namespace {

using quor::legacy::truncateClamped;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(LegacyNarrowing, Int8) {
  const struct {
    double value;
    int expected;
  } cases[] = {{300.0, 127}, {-300.0, -128}, {kNaN, 0},    {kInf, 127},   {-kInf, -128},
               {127.9, 127}, {-128.9, -128}, {12.9, 12},   {-12.9, -12},  {0.0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(truncateClamped<std::int8_t>(c.value), c.expected) << c.value;
  }
}

TEST(LegacyNarrowing, Int32) {
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {{1e12, kMax}, {-1e12, kMin}, {kNaN, 0},           {kInf, kMax}, {-kInf, kMin},
               {2.9, 2},     {-2.9, -2},    {2147483647.5, kMax}, {-2147483648.5, kMin}};
  for (const auto& c : cases) {
    EXPECT_EQ(truncateClamped<std::int32_t>(c.value), c.expected) << c.value;
  }
}

}  // namespace
