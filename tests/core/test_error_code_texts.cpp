/*
 * Pins the error-code text table: which codes exist and in what order, exact texts, placeholder
 * counts, allowed non-ASCII bytes and shared templates. Expected data comes from
 * expectedControllerCodes, expectedCodeSet and exactTexts. exactTexts builds two generated
 * families: joint error causes and safety-mode refusals. Results are checked through errorCode2Str
 * and by walking errorCodeTable directly, and every code without an entry must give kFallback.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/error_code_table.h"
#include "morv/core/error.h"

using quor::common_interface::errorCode2Str;
using quor::common_interface::detail::errorCodeTable;

namespace {

// The three non-ASCII characters, spelled as bytes so the checks do not
// depend on how this file is encoded.
#define RSQUO "\xE2\x80\x99"
#define NDASH "\xE2\x80\x93"
#define CELSIUS "\xE2\x84\x83"

// Code -1 carries this same text, so through errorCode2Str a listed -1 looks just like an unlisted
// code. The fallback test lists -1 for that reason.
constexpr const char* kFallback = "Max error code";

// Every code the controller may send, by range.
std::vector<int> expectedControllerCodes() {
  // The ranges are inclusive and add up to 215 codes. Band 3 alone has 109 + 2 + 6 = 117.
  const std::vector<std::pair<int, int>> ranges = {
      {1, 4},         {10001, 10025}, {20001, 20020}, {30001, 30109}, {30200, 30201}, {30301, 30306},
      {40001, 40007}, {40011, 40016}, {40021, 40022}, {40031, 40032}, {50001, 50001}, {60001, 60009},
      {60011, 60014}, {60021, 60026}, {60030, 60030}, {60040, 60040}, {60050, 60050}, {60060, 60060},
      {60071, 60078}};
  std::vector<int> codes;
  for (const auto& r : ranges)
    for (int c = r.first; c <= r.second; ++c) codes.push_back(c);
  return codes;
}

// Adds 0 and -1, which the table holds in addition to the controller codes.
std::set<int> expectedCodeSet() {
  const std::vector<int> controller = expectedControllerCodes();
  std::set<int> all(controller.begin(), controller.end());
  all.insert(0);
  all.insert(-1);
  return all;
}

// Counts "{}" pairs that do not overlap, moving on by two after each. Thus "{}{}" counts 2 and
// "{{}" counts 1.
int placeholderCount(const std::string& text) {
  int n = 0;
  for (std::size_t pos = text.find("{}"); pos != std::string::npos; pos = text.find("{}", pos + 2)) ++n;
  return n;
}

// Gives "<action> because the robot safety mode is in <mode>", the template shared by all refusal
// texts.
std::string ruleText(const std::string& action, const std::string& mode) {
  return action + " because the robot safety mode is in " + mode;
}

// Expected texts of the quoted entries and of every rule-made entry.
std::map<int, std::string> exactTexts() {
  // Quoted entries, 34 in all, come first. Codes 30097 and 30098 to 30103 follow; the last six use
  // ruleText with a "{}" mode placeholder.
  std::map<int, std::string> t = {
      {0, "Debug message {}"},
      {1, "{}"},
      {2, "{}"},
      {3, "{}"},
      {4, "Invalid arguments."},
      {20001, "Robot error type!"},
      {20017, "Robot system error: mcu communication error!"},
      {20019, "Interface board may be disconnected. Please check connection between IPC and Interface board."},
      {20020, "Payload error."},
      {30001, "Something is pulling the robot."},
      {30005, "Protective Stop: Danger of clamping between the Robot" RSQUO "s lower arm and tool."},
      {30010,
       "Joint {}: Check payload, center of gravity and acceleration settings. Log screen may contain "
       "additional information."},
      {30022, "Robot approaching singularity " NDASH " Acceleration threshold failed."},
      {30042, "Joint {} temperature too high(>{}" CELSIUS ")"},
      {30050, "{} axis exceeds the safety plane limit (Move_type:{} id:{})."},
      {30085,
       "Inverse kinematics solution failed. The reference angle [{}] and the target angle [{}] are used as "
       "parameters. there is no solution in the calculation of the inverse solution process."},
      {30091,
       "The state of the running machine is {}, not {}. {} function execution failed because the state is "
       "wrong."},
      {30092, "Cannot resume from joint position [{}].\\nToo far away from paused point [{}]."},
      {30104, "Failed to backdrive because the robot safety mode is in system emergency stop"},
      {30105, "Switch sim mode failed because the robot safety mode is in violation"},
      {30106, "Enable handguide mode failed because the robot safety mode is in wrong safety mode: {}"},
      {30108, "Run program {} failed."},
      {30109, "Enable handguide mode failed because the running machine state is {}(not stopped or paused)."},
      {30200, "Robot type changed to '{}', and robot subtype changed to '{}'"},
      {40001, "Flash write verify failed"},
      {40013, "10 second Average tool IO Current of {} A is outside of the allowed range."},
      {40031, "48V input is too low"},
      {50001, "Lost package from pedstral"},
      {60001, "Setup of Interface Board failed"},
      {60006, "Lost package from joint  {}"},
      {60011, "{} joint entered the Fault State"},
      {60072, "Poweron robot timeout"},
      {60078, "Poweron robot timeout"},
      {-1, "Max error code"},
      {30097, "Switch servo mode failed because the robot safety mode is in {}."},
      {30098, ruleText("Set persistent parameter failed", "{}")},
      {30099, ruleText("Set Kinematics Compensate parameters failed", "{}")},
      {30100, ruleText("Set current joint angles to zero failed", "{}")},
      {30101, ruleText("Firmware update failed", "{}")},
      {30102, ruleText("Failed to power on", "{}")},
      {30103, ruleText("Failed to startup", "{}")},
  };

  const char* const causes[] = {"over current",
                                "over voltage",
                                "low voltage",
                                "over temperature",
                                "hall",
                                "encoder",
                                "abs encoder",
                                "detect current",
                                "encoder pollustion",
                                "enocder z signal",
                                "encoder calibrate",
                                "IMU sensor",
                                "TEMP sensor",
                                "can bus error",
                                "system current error",
                                "system position error",
                                "over speed",
                                "over accelerate",
                                "trace accuracy",
                                "target position out of range",
                                "target speed out of range",
                                "collision",
                                "unkown error. Check communication with joint.",
                                "switch servo mode timeout.",
                                "motor stucked."};
  // The 25 causes fill 10001 through 10025 in array order, so "motor stucked." lands on 10025.
  int code = 10001;
  for (const char* cause : causes) t[code++] = std::string("joint{} error: ") + cause;

  // Each refusal takes four codes in a row, one per mode in modes order. Backdrive at 30059 puts
  // "system emergency stop" on 30060, which is why 30060 matches 30104, and 30063 matches 30105.
  const std::pair<const char*, int> refusals[] = {
      {"Failed to power on", 30051},         {"Failed to startup", 30055},
      {"Failed to backdrive", 30059},        {"Switch sim mode failed", 30063},
      {"Enable handguide mode failed", 30067}, {"Firmware update failed", 30071},
      {"Set persistent parameter failed", 30075}, {"Switch servo mode failed", 30086}};
  const char* const modes[] = {"violation", "system emergency stop", "robot emergency stop", "fault"};
  for (const auto& r : refusals)
    for (int m = 0; m < 4; ++m) t[r.second + m] = ruleText(r.first, modes[m]);
  return t;
}

TEST(ErrorCode2Str, QuotedAndRuleMadeTextsExact) {
  const std::map<int, std::string> expected = exactTexts();
  // 34 quoted, 25 causes, 8 refusals × 4 modes, and 7 more rule texts give 98 entries.
  EXPECT_EQ(expected.size(), 34u + 25u + 32u + 7u);
  for (const auto& e : expected) EXPECT_EQ(std::string(errorCode2Str(e.first)), e.second) << e.first;

  // The shared templates agree with the refusal rule.
  EXPECT_EQ(expected.at(30060), expected.at(30104));
  EXPECT_EQ(expected.at(30063), expected.at(30105));
}

// 30092 holds a backslash followed by n, not a newline. 60006 keeps two spaces before its
// placeholder.
TEST(ErrorCode2Str, LiteralBackslashNAndDoubleSpace) {
  const std::string resume = errorCode2Str(30092);
  EXPECT_EQ(resume.find('\n'), std::string::npos);
  EXPECT_NE(resume.find("].\\nToo"), std::string::npos);
  EXPECT_NE(std::string(errorCode2Str(60006)).find("joint  {}"), std::string::npos);
}

TEST(ErrorCode2Str, UnlistedCodesGiveMaxErrorCode) {
  for (int code : {-1, 5, 10026, 30110, -2, 10000, 20021, 30199, 30202, 30300, 30307, 40008, 40017, 40033,
                   50002, 60010, 60079, 99999, INT_MIN, INT_MAX})
    EXPECT_STREQ(errorCode2Str(code), kFallback) << code;

  // Every code of the whole band either has its own entry or falls back.
  const std::set<int> listed = expectedCodeSet();
  // ASSERT stops at the first wrong code, so one bug does not report tens of thousands of
  // failures.
  for (int code = -100; code <= 70000; ++code) {
    if (listed.count(code) != 0) continue;
    ASSERT_STREQ(errorCode2Str(code), kFallback) << code;
  }
}

TEST(ErrorCodeTable, CodeSetOrderAndLookupAgree) {
  const auto table = errorCodeTable();
  // 217 is 215 controller codes plus 0 and -1.
  ASSERT_EQ(table.size, 217u);

  std::vector<int> codes;
  for (const auto& e : table) codes.push_back(e.code);
  std::vector<int> expected = {0};
  const std::vector<int> controller = expectedControllerCodes();
  EXPECT_EQ(controller.size(), 215u);
  expected.insert(expected.end(), controller.begin(), controller.end());
  expected.push_back(-1);
  // The table order is 0 first, then the controller codes ascending, then -1 last, out of numeric
  // order.
  EXPECT_EQ(codes, expected);  // sorted, -1 last

  // Per range: 4, 25, 20, 117, 17, 1, 31.
  std::map<int, int> perBand;
  // Integer division by 10000 gives the band, so codes 1 to 4 count in band 0.
  for (int c : controller) ++perBand[c / 10000];
  EXPECT_EQ(perBand, (std::map<int, int>{{0, 4}, {1, 25}, {2, 20}, {3, 117}, {4, 17}, {5, 1}, {6, 31}}));

  // The lookup hands out the table's own static texts.
  for (const auto& e : table) EXPECT_EQ(errorCode2Str(e.code), e.text) << e.code;
}

// Each of the 217 entries goes into the histogram by its placeholder count, and the codes with
// three are collected.
TEST(ErrorCodeTable, PlaceholderCounts) {
  std::map<int, int> histogram;
  std::vector<int> three;
  for (const auto& e : errorCodeTable()) {
    const std::string text = e.text;
    const int n = placeholderCount(text);
    ++histogram[n];
    if (n == 3) three.push_back(e.code);
    // Braces only ever appear as "{}" pairs, so a formatter sees no stray field.
    std::string rest = text;
    // Removes every "{}" pair; any brace still left would be a stray single brace.
    for (std::size_t pos; (pos = rest.find("{}")) != std::string::npos;) rest.erase(pos, 2);
    EXPECT_EQ(rest.find_first_of("{}"), std::string::npos) << e.code;
    EXPECT_FALSE(text.empty()) << e.code;
  }
  // 145 + 65 + 5 + 2 = 217, so every entry is counted once.
  EXPECT_EQ(histogram, (std::map<int, int>{{0, 145}, {1, 65}, {2, 5}, {3, 2}}));
  EXPECT_EQ(three, (std::vector<int>{30050, 30091}));
}

// Only five entries may hold non-ASCII bytes, each a single one of the three named sequences.
TEST(ErrorCodeTable, NonAsciiOnlyTheThreeCharactersWhereListed) {
  const std::map<int, std::string> allowed = {
      {30005, RSQUO}, {30022, NDASH}, {30025, NDASH}, {30042, CELSIUS}, {30043, CELSIUS}};
  for (const auto& e : errorCodeTable()) {
    const std::string text = e.text;
    std::set<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // ASCII bytes are skipped one at a time.
      if (static_cast<unsigned char>(text[i]) < 0x80) continue;
      // Any high byte is taken as the start of a three-byte sequence, compared with the three
      // macros, and then passed over by skipping two more bytes.
      const std::string seq = text.substr(i, 3);
      EXPECT_TRUE(seq == RSQUO || seq == NDASH || seq == CELSIUS) << e.code << " at byte " << i;
      found.insert(seq);
      i += 2;
    }
    const auto it = allowed.find(e.code);
    if (it == allowed.end()) {
      EXPECT_TRUE(found.empty()) << e.code;
    } else {
      EXPECT_EQ(found, std::set<std::string>{it->second}) << e.code;
    }
  }
}

// Groups codes by identical text. Only the listed four groups may have more than one code.
TEST(ErrorCodeTable, OnlyTheFourGroupsShareATemplate) {
  std::map<std::string, std::vector<int>> byText;
  for (const auto& e : errorCodeTable()) byText[e.text].push_back(e.code);
  std::set<std::vector<int>> shared;
  for (const auto& g : byText)
    if (g.second.size() > 1) shared.insert(g.second);
  // Each group's codes follow table order, which is why they appear ascending.
  EXPECT_EQ(shared, (std::set<std::vector<int>>{{1, 2, 3}, {30060, 30104}, {30063, 30105}, {60072, 60078}}));
}

}  // namespace
