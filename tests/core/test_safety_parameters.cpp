/*
 * Checks the JSON form that RobotSafetyParameterRange converts to through nlohmann's implicit
 * conversion from core/json_forms.h. The first test fixes the default record: the exact key set,
 * how many keys there are, whether each value is written as an unsigned number, a signed integer
 * or a float, and the exact text of the nested arrays and objects. The second sets one element
 * near the far end of each array or a value at the edge of its type. It then checks that the value
 * lands at the matching JSON path, with floats widened to double. The two helpers build expected
 * values for these comparisons.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/json_forms.h"

using nlohmann::json;
namespace ci = quor::common_interface;

namespace {

// Returns the keys in the object's iteration order; a default nlohmann::json object keeps keys in
// a std::map, so the expected list below must be in alphabetical order, not in member order.
std::vector<std::string> keysOf(const json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Builds an array of n doubles 0.0, e.g. zeros(4) is [0.0,0.0,0.0,0.0], to compare with float
// fields that were written as floating-point zeros.
json zeros(std::size_t n) { return json(std::vector<double>(n, 0.0)); }

}  // namespace

TEST(SafetyParameters, DefaultRecordWritesZerosAndOneHandguideFlag) {
  const json j = ci::RobotSafetyParameterRange{};

  EXPECT_EQ(keysOf(j), (std::vector<std::string>{
                           "allow_manual_high_speed",
                           "crc32",
                           "cubic",
                           "params",
                           "safety_home",
                           "safety_input_auto_safeguard_reset",
                           "safety_input_auto_safeguard_stop",
                           "safety_input_emergency_stop",
                           "safety_input_handguide",
                           "safety_input_operational_mode",
                           "safety_input_reduced_mode",
                           "safety_input_safeguard_reset",
                           "safety_input_safeguard_stop",
                           "safety_input_three_position_switch",
                           "safety_output_emergency_stop",
                           "safety_output_not_emergency_stop",
                           "safety_output_not_reduced_mode",
                           "safety_output_reduced_mode",
                           "safety_output_robot_moving",
                           "safety_output_robot_not_stopping",
                           "safety_output_robot_steady",
                           "safety_output_safe_home",
                           "safety_output_safetyguard_stop",
                           "tool_azimuth",
                           "tool_inclination",
                           "tools",
                           "tp_3pe_for_handguide",
                           "trigger_planes",
                       }));
  // Both the key list and this count must change together when a field is added to the JSON form.
  EXPECT_EQ(j.size(), 28u);
  // The only default that is not zero or empty among the checked keys is tp_3pe_for_handguide,
  // which starts at 1.
  EXPECT_EQ(j["tp_3pe_for_handguide"], 1);
  EXPECT_EQ(j["allow_manual_high_speed"], 0);
  EXPECT_EQ(j["crc32"], 0);
  // safety_home defaults to an empty array, unlike the fixed-size arrays such as tools, which are
  // written full of zeros.
  EXPECT_EQ(j["safety_home"], json::array());
  // Comparing dump text rather than values tells 0.0 from 0: a float field must serialise as a
  // floating-point number, not as integer 0.
  EXPECT_EQ(j["tool_inclination"].dump(), "0.0");
  EXPECT_EQ(j["tools"], json({zeros(4), zeros(4), zeros(4)}));
  for (const auto& item : j.items()) {
    // rfind(prefix, 0) == 0 is a starts-with test, so only the safety_input_ and safety_output_
    // fields are checked here.
    if (item.key().rfind("safety_input_", 0) == 0 || item.key().rfind("safety_output_", 0) == 0) {
      // These fields must be unsigned JSON numbers so a mask with the top bit set dumps as a
      // positive number, as checked at 125.
      EXPECT_TRUE(item.value().is_number_unsigned()) << item.key();
      EXPECT_EQ(item.value(), 0u) << item.key();
    }
  }

  // ASSERT stops the test if params is not exactly two entries long, before the loop reads them.
  ASSERT_EQ(j["params"].size(), 2u);
  for (const json& set : j["params"]) {
    // The whole text is pinned: key order, integers for restrict_elbow, 0.0 for floats, empty
    // arrays for joint_torque, qdmax, qmax and qmin, and eight planes of four values.
    EXPECT_EQ(set.dump(),
              R"({"elbow_force":0.0,"elbow_speed":0.0,"joint_torque":[],"momentum":0.0,)"
              R"("planes":[[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],)"
              R"([0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0],[0.0,0.0,0.0,0.0]],)"
              R"("power":0.0,"qdmax":[],"qmax":[],"qmin":[],"restrict_elbow":[0,0,0,0,0,0,0,0],)"
              R"("stop_distance":0.0,"stop_time":0.0,"tcp_force":0.0,"tcp_speed":0.0,)"
              R"("tool_deviation":0.0,"tool_orientation":[0.0,0.0,0.0]})");
    // Sixteen keys per set; the reserved members are not among them, which the second test checks
    // by value.
    EXPECT_EQ(set.size(), 16u);
  }
  // Eight trigger planes, each a four-value plane and an integer restrict_elbow.
  EXPECT_EQ(j["trigger_planes"], json(std::vector<json>(8, json::parse(R"({"plane":[0.0,0.0,0.0,0.0],)"
                                                                        R"("restrict_elbow":0})"))));
  // Ten cubic entries, each with a six-value orig, an integer restrict_elbow and a three-value
  // size.
  EXPECT_EQ(j["cubic"], json(std::vector<json>(10, json::parse(R"({"orig":[0.0,0.0,0.0,0.0,0.0,0.0],)"
                                                                R"("restrict_elbow":0,"size":[0.0,0.0,0.0]})"))));
}

TEST(SafetyParameters, EveryFieldReachesItsKey) {
  ci::RobotSafetyParameterRange r;
  // The largest 32-bit unsigned value, to show crc32 is written without a sign wrap.
  r.crc32 = 4294967295u;
  r.params[1].power = 0.1f;
  // Distinctive values whose digits are searched for at 114 and 115 to prove neither reserved
  // member reaches the JSON.
  r.params[1].reserved1 = 123.0f;  // never written
  r.params[1].reserved2 = 456.0f;
  // qmax grows with its contents: seven values in, seven out.
  r.params[1].qmax = {1, 2, 3, 4, 5, 6, 7.5f};
  // Each fixed array is set at its last index so an off-by-one in the conversion would leave the
  // value out or move it.
  r.params[1].planes[7][3] = 1.5f;
  r.params[1].restrict_elbow[7] = 3;
  r.params[0].tool_orientation[2] = -2.0f;
  r.trigger_planes[7].plane[3] = 0.25f;
  r.trigger_planes[7].restrict_elbow = -1;
  r.cubic[9].orig[5] = 4.0f;
  r.cubic[9].size[2] = 8.0f;
  r.tools[2][3] = 0.5f;
  r.safety_home = {0.1f, 0, 0, 0, 0, 0};
  // Only the top bit set; as a signed 32-bit number it would be negative, so the expected dump
  // 2147483648 proves an unsigned write.
  r.safety_output_safetyguard_stop = 0x80000000u;
  r.tp_3pe_for_handguide = 0;
  // allow_manual_high_speed is signed and must keep the -7.
  r.allow_manual_high_speed = -7;

  const json j = r;
  EXPECT_EQ(j["crc32"].dump(), "4294967295");
  EXPECT_TRUE(j["crc32"].is_number_unsigned());
  // 0.1f widened to double is 0.10000000149011612, so the text shows the float was converted, not
  // rounded back to 0.1.
  EXPECT_EQ(j["params"][1]["power"].dump(), "0.10000000149011612");
  EXPECT_EQ(j["params"][1].size(), 16u);
  // find returning npos means the digits 123 appear nowhere in the set's text.
  EXPECT_EQ(j["params"][1].dump().find("123"), std::string::npos);
  EXPECT_EQ(j["params"][1].dump().find("456"), std::string::npos);
  EXPECT_EQ(j["params"][1]["qmax"].dump(), "[1.0,2.0,3.0,4.0,5.0,6.0,7.5]");
  EXPECT_EQ(j["params"][1]["planes"][7], json({0.0, 0.0, 0.0, 1.5}));
  EXPECT_EQ(j["params"][1]["restrict_elbow"][7], 3);
  EXPECT_EQ(j["params"][0]["tool_orientation"], json({0.0, 0.0, -2.0}));
  // params[0] keeps its zero power, so setting params[1] did not leak into the other set.
  EXPECT_EQ(j["params"][0]["power"].dump(), "0.0");
  EXPECT_EQ(j["trigger_planes"][7].dump(), R"({"plane":[0.0,0.0,0.0,0.25],"restrict_elbow":-1})");
  EXPECT_EQ(j["cubic"][9].dump(), R"({"orig":[0.0,0.0,0.0,0.0,0.0,4.0],"restrict_elbow":0,"size":[0.0,0.0,8.0]})");
  EXPECT_EQ(j["tools"][2], json({0.0, 0.0, 0.0, 0.5}));
  // safety_home holds floats too, so 0.1f shows the same widened digits.
  EXPECT_EQ(j["safety_home"].dump(), "[0.10000000149011612,0.0,0.0,0.0,0.0,0.0]");
  EXPECT_EQ(j["safety_output_safetyguard_stop"].dump(), "2147483648");
  EXPECT_EQ(j["tp_3pe_for_handguide"], 0);
  EXPECT_EQ(j["allow_manual_high_speed"].dump(), "-7");
}
