/*
 * Checks the JSON forms of records. Written records must dump in exact compact form, with keys in
 * sorted order as nlohmann::json objects keep them. RobotMsg must read every field and ignore
 * extra keys. It must truncate floats into integer fields or reject them when out of range, and
 * report the first bad key with the library's exception id and text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/json_forms.h"

using nlohmann::json;
namespace ci = quor::common_interface;

TEST(RecordJson, WrittenRecordsExactCompactForm) {
  // frequency is written as "0.0", so it is a floating field, while chanel and trigger are
  // integers.
  EXPECT_EQ(json(ci::RtdeRecipe{}).dump(),
            R"({"chanel":0,"frequency":0.0,"segments":[],"to_server":false,"trigger":0})");
  // The positional fields go to to_server, chanel, frequency, trigger and segments in that order.
  // The dump still sorts them by key.
  EXPECT_EQ(json(ci::RtdeRecipe{true, 3, 500, -1, {"actual_q", "actual_TCP_pose"}}).dump(),
            R"({"chanel":3,"frequency":500.0,"segments":["actual_q","actual_TCP_pose"],)"
            R"("to_server":true,"trigger":-1})");

  ci::CircleParameters circle{};
  // The integer 2 is stored as a double and written as "2.0".
  circle.pose_via = {0.1, 2};
  circle.a = 2;
  circle.loop_times = 2;
  EXPECT_EQ(json(circle).dump(),
            R"({"a":2.0,"blend_radius":0.0,"direction":0.0,"duration":0.0,"helix":0.0,"loop_times":2,)"
            R"("pose_to":[],"pose_via":[0.1,2.0],"spiral":0.0,"v":0.0})");

  // Fields in order are frame, plane, angle, spiral and helix, and only plane is written as an
  // integer.
  EXPECT_EQ(json(ci::SpiralParameters{{1, 2, 3, 0, 0, 0}, 1, 3.5, 0.01, -0.5}).dump(),
            R"({"angle":3.5,"frame":[1.0,2.0,3.0,0.0,0.0,0.0],"helix":-0.5,"plane":1,"spiral":0.01})");

  ci::TrajConfig traj{};
  // A default TrajConfig writes move_axis as "Joint_2_6", the name of value 0.
  EXPECT_EQ(json(traj).dump(),
            R"({"envelopings":[],"init_joint":[],"lower_joint_bound":[],"max_acceleration":[],)"
            R"("max_velocity":[],"move_axis":"Joint_2_6","upper_joint_bound":[]})");
  traj.move_axis = ci::MoveAxis::Joint_4_5_6;
  // A default Enveloping is written with shape "Cube", an empty ep_args and an empty stl_path.
  traj.envelopings = {ci::Enveloping{}, {ci::EnvelopingShape::Stl, {0.5}, "/tmp/tool.stl"}};
  traj.max_velocity = {1, 1.5};
  EXPECT_EQ(json(traj).dump(),
            R"({"envelopings":[{"ep_args":[],"shape":"Cube","stl_path":""},)"
            R"({"ep_args":[0.5],"shape":"Stl","stl_path":"/tmp/tool.stl"}],)"
            R"("init_joint":[],"lower_joint_bound":[],"max_acceleration":[],)"
            R"("max_velocity":[1.0,1.5],"move_axis":"Joint_4_5_6","upper_joint_bound":[]})");
}

TEST(RecordJson, RobotMsgReadsEveryField) {
  // The extra key "extra" is ignored rather than rejected.
  const auto msg = json::parse(
                       R"({"level":"WARNING","timestamp":42,"code":30001,"source":"","args":[],"extra":1})")
                       .get<ci::RobotMsg>();
  EXPECT_EQ(msg.timestamp, 42u);
  EXPECT_EQ(msg.level, ci::WARNING);
  EXPECT_EQ(msg.code, 30001);
  EXPECT_EQ(msg.source, "");
  EXPECT_TRUE(msg.args.empty());

  // Lists of messages, as the trace queue returns them; an unknown level is FATAL.
  const auto list = json::parse(R"([{"level":"Warning","timestamp":18446744073709551615,"code":true,)"
                                R"("source":"joint","args":["1","x"]},)"
                                R"({"level":"DEBUG","timestamp":7.9,"code":-2.9,"source":"s","args":[]}])")
                        .get<std::vector<ci::RobotMsg>>();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].level, ci::FATAL);
  EXPECT_EQ(list[0].timestamp, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(list[0].code, 1);
  EXPECT_EQ(list[0].source, "joint");
  EXPECT_EQ(list[0].args, (std::vector<std::string>{"1", "x"}));
  EXPECT_EQ(list[1].level, ci::DEBUG);
  EXPECT_EQ(list[1].timestamp, 7u);
  EXPECT_EQ(list[1].code, -2);
}

// Floating-point numbers outside an integer field's range saturate instead of
// being cast with undefined behaviour.
TEST(RecordJson, RobotMsgIntegerFieldsRefuseFloatsOutOfRange) {
  // ok says whether reading must succeed; the want fields hold the values expected when it does.
  struct Case {
    json timestamp, code;
    bool ok;
    uint64_t wantTimestamp;
    int wantCode;
  };
  const Case cases[] = {
      {42.9, -5.5, true, 42, -5},
      {9007199254740992.0, -2147483648.9, true, 9007199254740992u, INT_MIN},
      {1e300, 0, false, 0, 0},
      {-5.5, 0, false, 0, 0},
      {18446744073709551616.0, 0, false, 0, 0},
      {1, 2147483648.0, false, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, false, 0, 0},
      {1, std::numeric_limits<double>::infinity(), false, 0, 0},
  };
  for (const auto& c : cases) {
    const json j = {{"level", "INFO"}, {"timestamp", c.timestamp}, {"code", c.code}, {"source", ""}, {"args", json::array()}};
    if (!c.ok) {
      EXPECT_THROW(j.get<ci::RobotMsg>(), std::out_of_range) << j.dump();
      continue;
    }
    const auto msg = j.get<ci::RobotMsg>();
    EXPECT_EQ(msg.timestamp, c.wantTimestamp) << j.dump();
    EXPECT_EQ(msg.code, c.wantCode) << j.dump();
  }
}

// Ids 403 mean a missing key, 304 means at() used on a non-object, and 302 means a wrong type. The
// cases show level is looked up before timestamp, and timestamp before source.
TEST(RecordJson, RobotMsgFailuresNameTheFirstBadKey) {
  struct Case {
    const char* input;
    int id;
    const char* what;
  };
  const Case cases[] = {
      {R"({"level":"INFO","timestamp":1,"code":1,"source":""})", 403,
       "[json.exception.out_of_range.403] key 'args' not found"},
      {R"({"timestamp":1,"code":1,"source":""})", 403, "[json.exception.out_of_range.403] key 'level' not found"},
      {R"({"level":"INFO","code":1})", 403, "[json.exception.out_of_range.403] key 'timestamp' not found"},
      {R"({})", 403, "[json.exception.out_of_range.403] key 'level' not found"},
      {R"([1,2])", 304, "[json.exception.type_error.304] cannot use at() with array"},
      {R"("msg")", 304, "[json.exception.type_error.304] cannot use at() with string"},
      {R"(null)", 304, "[json.exception.type_error.304] cannot use at() with null"},
      {R"({"level":"INFO","timestamp":"1","code":1,"source":"","args":[]})", 302,
       "[json.exception.type_error.302] type must be number, but is string"},
      {R"({"level":"INFO","timestamp":true,"code":1,"source":"","args":[]})", 302,
       "[json.exception.type_error.302] type must be number, but is boolean"},
      {R"({"level":"INFO","timestamp":1,"code":null,"source":"","args":[]})", 302,
       "[json.exception.type_error.302] type must be number, but is null"},
      {R"({"level":"INFO","timestamp":1,"code":1,"source":5,"args":[]})", 302,
       "[json.exception.type_error.302] type must be string, but is number"},
      {R"({"level":"INFO","timestamp":1,"code":1,"source":"","args":"a"})", 302,
       "[json.exception.type_error.302] type must be array, but is string"},
      {R"({"level":"INFO","timestamp":1,"code":1,"source":"","args":["a",1]})", 302,
       "[json.exception.type_error.302] type must be string, but is number"},
      {R"({"level":"INFO","timestamp":{},"code":1,"source":[],"args":[]})", 302,
       "[json.exception.type_error.302] type must be number, but is object"},
  };
  for (const auto& c : cases) {
    try {
      json::parse(c.input).get<ci::RobotMsg>();
      ADD_FAILURE() << "no exception for " << c.input;
    } catch (const json::exception& e) {
      EXPECT_EQ(e.id, c.id) << c.input;
      // The full library message is compared, so any change in its wording fails here.
      EXPECT_STREQ(e.what(), c.what) << c.input;
    }
  }
}
