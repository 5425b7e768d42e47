// Package values in and out, payload decoding and the greeting.
#include <gtest/gtest.h>

#include <type_traits>

#include "morv/rtde/rtde_client.h"
#include "rtde/greeting.h"
#include "rtde/package_access.h"
#include "rtde/package_codec.h"

using namespace quor::morv_sdk;
using nlohmann::json;
namespace ci = quor::common_interface;

namespace {
struct Loaded {
  // The parser gets its own copy of the package, so the caller's json is left untouched.
  explicit Loaded(const json& package) { PackageAccess::load(parser, json(package)); }
  InputParser parser;
};

// Returns the what() text of a json::type_error, or "no type error" if f returns normally. Any
// other exception passes through.
std::string typeError(const std::function<void()>& f) {
  try {
    f();
  } catch (const json::type_error& e) {
    return e.what();
  }
  return "no type error";
}

// The package starts as [channel], and the builder appends to it through the pointer
// PackageAccess::target hands over.
json build(const std::function<void(OutputBuilder&)>& fill, int channel = 7) {
  json package = json::array({channel});
  OutputBuilder builder;
  PackageAccess::target(builder, &package);
  fill(builder);
  return package;
}
}  // namespace

// Index 0 is the channel, so pops start at the second element. Popping past the end returns 0.
TEST(InputParser, PopsConvertAndAdvanceEvenWhenTheyFail) {
  Loaded a(json::parse("[3, true, 7]"));
  EXPECT_TRUE(a.parser.popBool());
  EXPECT_EQ(a.parser.popInt32(), 7);
  EXPECT_EQ(a.parser.popInt32(), 0);  // past the end

  Loaded b(json::parse(R"([0, 1, 1, "x", 4.5, 2.9, -2.9, 5, true, true])"));
  // A failed pop still advances. After popBool throws on 1 and popInt32 throws on "x", the next
  // popDouble reads 4.5.
  EXPECT_EQ(b.parser.popInt32(), 1);
  EXPECT_EQ(typeError([&] { b.parser.popBool(); }), "[json.exception.type_error.302] type must be boolean, but is number");
  EXPECT_EQ(typeError([&] { b.parser.popInt32(); }), "[json.exception.type_error.302] type must be number, but is string");
  EXPECT_EQ(b.parser.popDouble(), 4.5);
  // Doubles truncate toward zero: 2.9 gives 2 and -2.9 gives -2.
  EXPECT_EQ(b.parser.popInt64(), 2);
  EXPECT_EQ(b.parser.popInt64(), -2);
  EXPECT_EQ(b.parser.popDouble(), 5.0);
  // popInt32 reads true as 1, yet popInt64 on true throws.
  EXPECT_EQ(b.parser.popInt32(), 1);
  EXPECT_EQ(typeError([&] { b.parser.popInt64(); }), "[json.exception.type_error.302] type must be number, but is boolean");
}

TEST(InputParser, IntegerPopsKeepLowBitsAndRefuseFloatsOutOfRange) {
  Loaded a(json::parse("[0, 4294967297, 65537, 200, 1e30, -1e300, 1e19, 2147483647.9]"));
  // 4294967297 is 2^32 + 1, and its low 32 bits give 1. Likewise 65537 is 2^16 + 1, and popInt16
  // gives 1.
  EXPECT_EQ(a.parser.popInt32(), 1);
  EXPECT_EQ(a.parser.popInt16(), 1);
  EXPECT_EQ(a.parser.popChar(), static_cast<char>(200));
  // 1e30, -1e300 and 1e19 are beyond the target type (1e19 exceeds the int64 maximum of about
  // 9.22e18), so they throw type_error rather than wrap.
  EXPECT_NE(typeError([&] { a.parser.popInt32(); }).find("out of the integer range"), std::string::npos);
  EXPECT_NE(typeError([&] { a.parser.popInt16(); }).find("out of the integer range"), std::string::npos);
  EXPECT_NE(typeError([&] { a.parser.popInt64(); }).find("out of the integer range"), std::string::npos);
  // 2147483647.9 truncates to INT32_MAX, which is still in range.
  EXPECT_EQ(a.parser.popInt32(), 2147483647);
}

TEST(InputParser, VectorsEnumsAndMessages) {
  Loaded a(json::parse(R"([0, [1.5, 2], [[1], [2, 3]], 3, [], [1, true], ["Idle", "Nope"], "Running", 5, "Stepping",
      [{"level": "ERROR", "timestamp": 9, "code": 1, "source": "s", "args": ["x"]}], [{"level": "INFO"}]])"));
  EXPECT_EQ(a.parser.popVectorDouble(), (std::vector<double>{1.5, 2}));
  EXPECT_EQ(a.parser.popVectorVectorDouble(), (std::vector<std::vector<double>>{{1}, {2, 3}}));
  EXPECT_EQ(typeError([&] { a.parser.popVectorDouble(); }), "[json.exception.type_error.302] type must be array, but is number");
  EXPECT_TRUE(a.parser.popVectorDouble().empty());
  // Integer vectors convert booleans too: [1, true] gives {1, 1}.
  EXPECT_EQ(a.parser.popVectorInt16(), (std::vector<short>{1, 1}));
  // "Nope" is not a joint state name and comes out as Poweroff.
  EXPECT_EQ(a.parser.popVectorJointStateType(), (std::vector<ci::JointStateType>{ci::JointStateType::Idle, ci::JointStateType::Poweroff}));
  EXPECT_EQ(a.parser.popRobotModeType(), ci::RobotModeType::Running);
  // The number 5 as a robot mode gives NoController, and "Stepping" gives RuntimeState::Running.
  EXPECT_EQ(a.parser.popRobotModeType(), ci::RobotModeType::NoController);
  EXPECT_EQ(a.parser.popRuntimeState(), ci::RuntimeState::Running);
  const auto messages = a.parser.popRobotMsgVector();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].timestamp, 9u);
  EXPECT_EQ(messages[0].args, std::vector<std::string>{"x"});
  // A message object with only "level" throws out_of_range, not type_error.
  EXPECT_THROW(a.parser.popRobotMsgVector(), json::out_of_range);
  EXPECT_TRUE(a.parser.popVectorDouble().empty());  // past the end

  // A parser with nothing loaded returns zero values and empty vectors instead of throwing.
  InputParser empty;
  EXPECT_EQ(empty.popInt32(), 0);
  EXPECT_EQ(empty.popSafetyModeType(), static_cast<ci::SafetyModeType>(0));
  EXPECT_TRUE(empty.popVectorInt().empty());
}

TEST(OutputBuilder, PushesAppendInCallOrder) {
  short s = -3;
  const json package = build([&](OutputBuilder& b) {
    // Each push returns the builder, so calls chain. A tuple becomes a nested array, and chars
    // become numbers ('A' → 65).
    b.push(1).push(2.5).push(std::tuple<int, bool>(5, true)).push('A').push(static_cast<char>(-56));
    b.push(std::vector<short>{1, -2}).push(s).push(std::string("t")).push(std::vector<double>{0.5});
    b.push(ci::RtdeRecipe{true, 3, 50.0, 0, {"a"}});
  });
  EXPECT_EQ(package, json::parse(R"([7, 1, 2.5, [5, true], 65, -56, [1, -2], -3, "t", [0.5],
      {"chanel": 3, "frequency": 50.0, "segments": ["a"], "to_server": true, "trigger": 0}])"));
  // A builder not pointed at any package throws std::logic_error on its first push.
  OutputBuilder detached;
  EXPECT_THROW(detached.push(1), std::logic_error);
}

TEST(Handles, AreNotCopyable) {
  // Parsers, builders and clients can only be moved or referenced, never copied.
  static_assert(!std::is_copy_constructible<InputParser>::value && !std::is_copy_assignable<InputParser>::value, "");
  static_assert(!std::is_copy_constructible<OutputBuilder>::value && !std::is_copy_assignable<OutputBuilder>::value, "");
  static_assert(!std::is_copy_constructible<RtdeClient>::value && !std::is_copy_assignable<RtdeClient>::value, "");
}

struct DecodeCase {
  const char* name;
  std::string payload;
  bool ok;
  const char* expected;  // the package, or a fragment of the error
};

TEST(PackageCodec, DecodesCborOrJsonTextAndRefusesTheRest) {
  const DecodeCase cases[] = {
      {"cbor", std::string("\x82\x05\xFA\x3F\xC0\x00\x00", 7), true, "[5,1.5]"},
      {"json text", "[3,1.5]", true, "[3,1.5]"},
      {"cbor with trailing byte", std::string("\x82\x05\x01\x00", 4), false, "parse_error"},
      {"cbor tag", std::string("\xC1\x82\x05\x01", 4), false, "parse_error"},
      {"huge array header", std::string("\x9B\x10\x00\x00\x00\x00\x00\x00\x00", 9), false, "parse_error"},
      {"deep cbor", std::string(100000, '\x81') + std::string(1, '\0'), false, "nested deeper than 32"},
      {"deep text", std::string(100000, '['), false, "nested deeper than 32"},
      {"deep map", std::string(40, '\xA1'), false, "nested deeper"},
      {"empty", "", false, "parse_error"},
  };
  for (const auto& c : cases) {
    json value;
    std::string error;
    // decodePackage either fills value and returns true, or fills error and returns false.
    const bool ok = decodePackage(c.payload.data(), c.payload.size(), value, error);
    EXPECT_EQ(ok, c.ok) << c.name;
    if (ok) {
      EXPECT_EQ(value.dump(), c.expected) << c.name;
    } else {
      // For failures, only a fragment of the error text is checked, since the full message comes
      // from the JSON library.
      EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
  }
  // Nesting at the limit still decodes.
  const std::string nested = std::string(31, '\x81') + std::string(1, '\x80');
  json value;
  std::string error;
  // This 32-byte payload sits exactly at the limit named in the "nested deeper than 32" errors
  // above, so it must still decode.
  EXPECT_TRUE(decodePackage(nested.data(), nested.size(), value, error)) << error;
}

TEST(PackageCodec, TextsForLogRecords) {
  // dumpBytes gives the length, then each byte in lowercase hex without zero padding: 0x05 → "5",
  // 0x0a → "a".
  EXPECT_EQ(dumpBytes("\x83\x05\x0a", 3), "len: 3 data: 83 5 a");
  // packageText replaces invalid UTF-8 instead of throwing, so bad strings can still be logged.
  EXPECT_EQ(packageText(json::array({1, std::string("\xFF")})), "[1,\"\xEF\xBF\xBD\"]");
}

TEST(Greeting, ReadsUpToTheTerminatorAcrossPiecesAndKeepsWhatFollows) {
  GreetingAccumulator acc;
  // One newline does not end the greeting. "}\n" followed by "x" is still incomplete.
  EXPECT_EQ(acc.feed("{\"a\":1}\n", 8), GreetingAccumulator::State::Incomplete);
  EXPECT_EQ(acc.feed("x", 1), GreetingAccumulator::State::Incomplete);  // "}\n" then not "\n"
  GreetingAccumulator split;
  split.feed("{\"a\":1}", 7);
  split.feed("\n", 1);
  // The terminator may arrive split across feeds. text() keeps both newlines, and the bytes after
  // them are kept as leftover().
  EXPECT_EQ(split.feed("\nSOF", 4), GreetingAccumulator::State::Complete);
  EXPECT_EQ(split.text(), "{\"a\":1}\n\n");
  EXPECT_EQ(split.leftover(), "SOF");
  GreetingAccumulator capped(16);
  // With a cap of 16, 32 bytes without a terminator give TooLong instead of growing the buffer.
  EXPECT_EQ(capped.feed(std::string(32, ' ').data(), 32), GreetingAccumulator::State::TooLong);
}

TEST(Greeting, ParsesMapsAndRaisesTheLibraryErrors) {
  const auto info = parseGreeting(R"({"protocol":"p","version":3,"input":{"i":1},"output":{"o":2,"p":3}})");
  EXPECT_EQ(info.version, 3);
  EXPECT_EQ(info.input, (std::map<std::string, int>{{"i", 1}}));
  EXPECT_EQ(info.output.size(), 2u);
  EXPECT_THROW(parseGreeting("{nope"), json::parse_error);
  // A missing "protocol" raises the library's type_error for a null string, not a
  // greeting-specific error.
  EXPECT_EQ(typeError([] { parseGreeting(R"({"version":1,"input":{},"output":{}})"); }),
            "[json.exception.type_error.302] type must be string, but is null");
  // A version of 1e99 does not fit an int, an array for "input" is not a map, and a top-level
  // array has no keys. Each raises json::type_error.
  EXPECT_THROW(parseGreeting(R"({"protocol":"p","version":1e99,"input":{},"output":{}})"), json::type_error);
  EXPECT_THROW(parseGreeting(R"({"protocol":"p","version":1,"input":[],"output":{}})"), json::type_error);
  EXPECT_THROW(parseGreeting(R"([1])"), json::type_error);
}
