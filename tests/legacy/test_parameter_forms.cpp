// The safety record, the joint data fields and the regulated speed fraction
// of the legacy parameter calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_forms.h"
#include "morv/legacy/rs_error.h"
#include "parameter_forms.h"

namespace {

using namespace quor::legacy;
using morv_robot_namespace::RobotSafetyConfig;
using quor::common_interface::OperationalModeType;
using json = nlohmann::json;

// Non-finite speeds and reference speeds for the regulateSpeedFraction cases; each one must come
// back as ErrParam.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

/// Every leaf of a JSON value by its pointer path ("/params/0/power").
void leaves(const json& value, const std::string& path, std::map<std::string, json>& out) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) leaves(it.value(), path + "/" + it.key(), out);
  } else if (value.is_array() && !value.empty()) {
    for (std::size_t i = 0; i < value.size(); ++i) leaves(value[i], path + "/" + std::to_string(i), out);
  } else {
    out[path] = value;
  }
}

TEST(LegacySafetyRecord, OnlyTheLegacyLimitsAreNonZero) {
  RobotSafetyConfig config;
  std::memset(&config, 0xA5, sizeof config);  // bytes the conversion must not read
  // The last joint gets the largest uint16_t value, so the expectations show that it is carried as
  // 65535 and is neither wrapped nor clamped.
  const std::uint16_t joints[6] = {100, 100, 100, 120, 120, 65535};
  std::memcpy(config.jointSpeedLimit, joints, sizeof joints);
  config.tcpSpeedLimit = 2000;
  config.tcpForceLimit = 150;
  config.momentumLimit = 25;
  config.powerLimit = 16777217;  // not a float: rounds to 16777216

  std::map<std::string, json> sent;
  leaves(json(safetyParametersOf(config)), "", sent);
  // Power expects 2^24 because 2^24 + 1 needs 25 significant bits and a float keeps 24; every
  // other listed value is exact in float.
  const std::map<std::string, double> expected = {
      {"/params/0/power", 16777216.0}, {"/params/0/momentum", 25.0},     {"/params/0/tcp_speed", 2000.0},
      {"/params/0/tcp_force", 150.0},  {"/params/0/qdmax/0", 100.0},     {"/params/0/qdmax/1", 100.0},
      {"/params/0/qdmax/2", 100.0},    {"/params/0/qdmax/3", 120.0},     {"/params/0/qdmax/4", 120.0},
      {"/params/0/qdmax/5", 65535.0},
  };
  for (const auto& entry : expected) {
    // ASSERT ends the test when a path is missing, so the map operator[] on the next line never
    // inserts a null leaf that the walk below would then report.
    ASSERT_TRUE(sent.count(entry.first)) << entry.first;
    EXPECT_EQ(sent[entry.first], json(entry.second)) << entry.first;
  }
  std::size_t zeros = 0;
  for (const auto& leaf : sent) {
    if (expected.count(leaf.first)) continue;
    // Everything else: a zero number or an empty list, tp_3pe_for_handguide included.
    const bool zero = (leaf.second.is_number() && leaf.second.get<double>() == 0.0) ||
                      (leaf.second.is_array() && leaf.second.empty());
    EXPECT_TRUE(zero) << leaf.first << " = " << leaf.second.dump();
    ++zeros;
  }
  // tp_3pe_for_handguide sits at the top level, outside params, and /params/1/qdmax being a single
  // leaf shows that the second params entry does not send a filled qdmax list.
  EXPECT_TRUE(sent.count("/tp_3pe_for_handguide"));
  EXPECT_TRUE(sent.count("/params/1/qdmax"));
  EXPECT_GT(zeros, 250u);  // the whole record was walked
}

// Bytes 0, 1 and 2 give Disabled, Automatic and Manual; 3 and 255 return false, and the final
// check shows that a refused byte leaves the mode as the last accepted one.
TEST(LegacySafetyRecord, OperationalModeByte) {
  OperationalModeType mode = OperationalModeType::Automatic;
  ASSERT_TRUE(operationalModeOf(0, mode));
  EXPECT_EQ(mode, OperationalModeType::Disabled);
  ASSERT_TRUE(operationalModeOf(2, mode));
  EXPECT_EQ(mode, OperationalModeType::Manual);
  ASSERT_TRUE(operationalModeOf(1, mode));
  EXPECT_EQ(mode, OperationalModeType::Automatic);
  EXPECT_FALSE(operationalModeOf(3, mode));
  EXPECT_FALSE(operationalModeOf(255, mode));
  EXPECT_EQ(mode, OperationalModeType::Automatic);
}

TEST(LegacyJointData, NumbersAreTruncatedClampedAndCut) {
  struct Case {
    double value;
    std::int32_t int32;
    std::int16_t int16;
  };
  // The cases show that the 16-bit field keeps the low 16 bits of the clamped 32-bit value: 70000
  // is 0x11170, low bits 0x1170 = 4464; 3e9 clamps to 0x7FFFFFFF, low bits 0xFFFF = -1; -3e9
  // clamps to 0x80000000, low bits 0; 32768 is 0x8000 = -32768.
  const Case cases[] = {
      {3.99, 3, 3},
      {-3.99, -3, -3},
      {6.28, 6, 6},
      {70000.7, 70000, 4464},  // low 16 bits of 0x11170
      {-70000.0, -70000, -4464},
      {32768.0, 32768, -32768},
      {3e9, 2147483647, -1},
      {-3e9, -2147483647 - 1, 0},
      {kInf, 2147483647, -1},
      {-kInf, -2147483647 - 1, 0},
      {kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jointDataInt32(c.value), c.int32) << c.value;
    EXPECT_EQ(jointDataInt16(c.value), c.int16) << c.value;
  }
}

TEST(LegacyRegulateSpeed, FractionOfTheReferenceSpeed) {
  struct Case {
    double speed;
    double reference;
    int result;
    double fraction;
  };
  // The fraction is |speed| / reference, so -0.5 over 1.0 gives 0.5 and equal speed and reference
  // give exactly 1.0; a speed beyond the reference, a zero, negative or non-finite reference, or a
  // non-finite speed returns ErrParam.
  const Case cases[] = {
      {0.5, 1.0, 0, 0.5},
      {-0.5, 1.0, 0, 0.5},  // a joint turning backwards
      {1.0, 1.0, 0, 1.0},
      {0.0, 2.0, 0, 0.0},
      {1.5, 1.0, morv_robot_namespace::ErrParam, -9},
      {-1.5, 1.0, morv_robot_namespace::ErrParam, -9},
      {0.5, 0.0, morv_robot_namespace::ErrParam, -9},
      {0.0, 0.0, morv_robot_namespace::ErrParam, -9},
      {-0.5, -1.0, morv_robot_namespace::ErrParam, -9},
      {0.5, kNaN, morv_robot_namespace::ErrParam, -9},
      {0.5, kInf, morv_robot_namespace::ErrParam, -9},
      {kNaN, 1.0, morv_robot_namespace::ErrParam, -9},
      {-kInf, 1.0, morv_robot_namespace::ErrParam, -9},
  };
  for (const Case& c : cases) {
    // -9 is a sentinel: every refused case expects it back, so a failing call must not write the
    // fraction.
    double fraction = -9;
    EXPECT_EQ(regulateSpeedFraction(c.speed, c.reference, fraction), c.result) << c.speed << " / " << c.reference;
    EXPECT_EQ(fraction, c.fraction) << c.speed << " / " << c.reference;
  }
}

TEST(LegacyVersion, DecimalText) {
  EXPECT_EQ(versionText(23000), "23000");
  EXPECT_EQ(versionText(-1), "-1");
}

}  // namespace
