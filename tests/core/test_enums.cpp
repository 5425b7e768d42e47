/*
 * Checks at compile time which enumerations and records the JSON layer can write, read, both or
 * neither. It then checks at run time every enumeration's name table against its wire names. Each
 * enumeration becomes an EnumCase holding function pointers made by writeAs and readAs, its name
 * table, and the inputs whose result differs from a plain name lookup. A missing direction is
 * stored as a null pointer by readOnly or writeOnly. One loop runs every case through the same
 * checks and skips the null directions.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json_forms.h"

using nlohmann::json;
namespace ci = quor::common_interface;

namespace {

// Whether the JSON library can write / read a type at all (SFINAE on its
// serializer, which is how every conversion reaches the hooks).
template <typename T, typename = void>
struct HasWriter : std::false_type {};
// This specialisation is picked only when calling adl_serializer<T>::to_json with a json& and a
// const T& is well-formed. Otherwise void_t fails to substitute and the primary false_type stays
// in force.
template <typename T>
struct HasWriter<T, std::void_t<decltype(nlohmann::adl_serializer<T>::to_json(std::declval<json&>(),
                                                                               std::declval<const T&>()))>>
    : std::true_type {};
// Mirrors HasWriter for from_json, taking a const json& and a T& to fill.
template <typename T, typename = void>
struct HasReader : std::false_type {};
template <typename T>
struct HasReader<T, std::void_t<decltype(nlohmann::adl_serializer<T>::from_json(std::declval<const json&>(),
                                                                                 std::declval<T&>()))>>
    : std::true_type {};

// True only when both detected directions equal the expected pair, so one static_assert fails if a
// type gains or loses either conversion. For example, kDirections<TaskFrameType, true, false>
// needs a writer and forbids a reader.
template <typename T, bool writer, bool reader>
constexpr bool kDirections = HasWriter<T>::value == writer && HasReader<T>::value == reader;

// These enumerations are only read. The build breaks if a writer is added for any of them.
static_assert(kDirections<ci::RobotModeType, false, true>);
static_assert(kDirections<ci::SafetyModeType, false, true>);
static_assert(kDirections<ci::OperationalModeType, true, true>);
static_assert(kDirections<ci::RobotControlModeType, false, true>);
static_assert(kDirections<ci::RuntimeState, false, true>);
static_assert(kDirections<ci::JointStateType, false, true>);
static_assert(kDirections<ci::JointServoModeType, false, true>);
static_assert(kDirections<ci::StandardInputAction, true, true>);
static_assert(kDirections<ci::StandardOutputRunState, true, true>);
// TaskFrameType, EnvelopingShape and MoveAxis can only be written. The tests below therefore build
// them with writeOnly and never parse them.
static_assert(kDirections<ci::TaskFrameType, true, false>);
static_assert(kDirections<ci::TraceLevel, true, true>);
static_assert(kDirections<ci::EnvelopingShape, true, false>);
static_assert(kDirections<ci::MoveAxis, true, false>);
// These four have no conversion at all, so putting one into a json fails to compile.
static_assert(kDirections<ci::SafetyInputAction, false, false>);
static_assert(kDirections<ci::SafetyOutputRunState, false, false>);
static_assert(kDirections<ci::ForceControlState, false, false>);
static_assert(kDirections<ci::RefFrameType, false, false>);
// The records have one direction each as well.
static_assert(kDirections<ci::RobotMsg, false, true>);
// RobotMsg, checked just above, is only read, while these records are only written. This matches
// the dump-only and parse-only tests of the record file.
static_assert(kDirections<ci::RtdeRecipe, true, false>);
static_assert(kDirections<ci::CircleParameters, true, false>);
static_assert(kDirections<ci::SpiralParameters, true, false>);
static_assert(kDirections<ci::TrajConfig, true, false>);
static_assert(kDirections<ci::RobotSafetyParameterRange, true, false>);
// TraceLevel is int-based and, like TaskFrameType, converts to int implicitly. That is why the
// tests can write ci::DEBUG without a scope. RobotModeType does not convert, so writeAs and readAs
// cast explicitly.
static_assert(std::is_same_v<std::underlying_type_t<ci::TraceLevel>, int>);
static_assert(std::is_convertible_v<ci::TraceLevel, int> && std::is_convertible_v<ci::TaskFrameType, int>);
static_assert(!std::is_convertible_v<ci::RobotModeType, int>);

// Casts any int to E, even a value outside the name table, and lets json's constructor go through
// E's writer. This lets the table probe unlisted values such as 15 or -1.
template <typename E>
json writeAs(int value) {
  return json(static_cast<E>(value));
}
// Reads through E's reader, then turns the result back into int so it compares with the tables'
// plain numbers.
template <typename E>
int readAs(const json& j) {
  return static_cast<int>(j.get<E>());
}

using Names = std::vector<std::pair<int, std::string>>;

// One enumeration's full expectation, shared by all three makers below.
struct EnumCase {
  const char* type;
  json (*write)(int);        // null: the enumeration has no writer
  int (*read)(const json&);  // null: the enumeration has no reader
  Names names;               // every name of the table, with its value
  Names writtenAs;           // values written under another name, or unlisted
  std::vector<std::pair<json, int>> readsAs;  // inputs read as a value other than their own
};

// Fills both pointers. readOnly leaves writtenAs empty and writeOnly leaves readsAs empty. This
// matters because the writtenAs loop calls write with no null check.
template <typename E>
EnumCase both(const char* type, Names names, Names writtenAs, std::vector<std::pair<json, int>> readsAs) {
  return {type, &writeAs<E>, &readAs<E>, std::move(names), std::move(writtenAs), std::move(readsAs)};
}
template <typename E>
EnumCase readOnly(const char* type, Names names, std::vector<std::pair<json, int>> readsAs) {
  return {type, nullptr, &readAs<E>, std::move(names), {}, std::move(readsAs)};
}
template <typename E>
EnumCase writeOnly(const char* type, Names names, Names writtenAs) {
  return {type, &writeAs<E>, nullptr, std::move(names), std::move(writtenAs), {}};
}

}  // namespace

// For each case, every name must round-trip, listed odd inputs must give their stated values, and
// non-names must fall back to the first entry in both directions.
TEST(EnumWireNames, EveryEnumerationInEveryDirection) {
  // Readers match names exactly and ignore numbers. For RobotModeType, "idle", "Idle " and 4 all
  // read as -1 because NoController is listed first. Writers send unlisted values to the first
  // name: OperationalModeType 3 writes "Disabled", and EnvelopingShape, whose table starts at 1,
  // writes both 0 and 4 as "Cube".
  const std::vector<EnumCase> cases = {
      readOnly<ci::RobotModeType>("RobotModeType",
                                  {{-1, "NoController"}, {0, "Disconnected"}, {1, "ConfirmSafety"},
                                   {2, "Booting"}, {3, "PowerOff"}, {4, "PowerOn"}, {5, "Idle"},
                                   {6, "BrakeReleasing"}, {7, "BackDrive"}, {8, "Running"},
                                   {9, "Maintaince"}, {10, "Error"}},
                                  {{"Maintenance", -1}, {"idle", -1}, {"IDLE", -1}, {4, -1}, {"Idle ", -1}}),
      readOnly<ci::SafetyModeType>("SafetyModeType",
                                   {{0, "Undefined"}, {1, "Normal"}, {2, "ReducedMode"}, {3, "Recovery"},
                                    {4, "Violation"}, {5, "ProtectiveStop"}, {6, "SafeguardStop"},
                                    {7, "SystemEmergencyStop"}, {8, "RobotEmergencyStop"}, {9, "Fault"}},
                                   {{"normal", 0}, {5, 0}}),
      both<ci::OperationalModeType>("OperationalModeType", {{0, "Disabled"}, {1, "Automatic"}, {2, "Manual"}},
                                    {{3, "Disabled"}, {-1, "Disabled"}}, {{"manual", 0}, {2, 0}}),
      readOnly<ci::RobotControlModeType>("RobotControlModeType",
                                         {{0, "Unknown"}, {1, "Position"}, {2, "Speed"}, {3, "Servo"},
                                          {4, "Freedrive"}, {5, "Force"}, {6, "Torque"}, {7, "Collision"}},
                                         {{"FreeDrive", 0}}),
      readOnly<ci::RuntimeState>("RuntimeState",
                                 {{0, "Running"}, {1, "Retracting"}, {2, "Pausing"}, {3, "Paused"},
                                  {5, "Stopping"}, {6, "Stopped"}, {7, "Aborting"}},
                                 {{"Stepping", 0}, {"stopped", 0}, {6, 0}}),
      readOnly<ci::JointStateType>("JointStateType",
                                   {{0, "Poweroff"}, {2, "Idle"}, {3, "Fault"}, {4, "Running"}, {5, "Bootload"}},
                                   {{"PowerOff", 0}, {1, 0}}),
      readOnly<ci::JointServoModeType>("JointServoModeType",
                                       {{-1, "Unknown"}, {0, "Open"}, {1, "Current"}, {2, "Velocity"},
                                        {3, "Position"}, {4, "Torque"}},
                                       {{"open", -1}, {0, -1}}),
      both<ci::StandardInputAction>(
          "StandardInputAction",
          {{0, "Default"}, {1, "Handguide"}, {2, "GoHome"}, {3, "StartProgram"}, {4, "StopProgram"},
           {5, "PauseProgram"}, {6, "PopupDismiss"}, {7, "PowerOn"}, {8, "PowerOff"}, {9, "ResumeProgram"},
           {10, "SlowDown1"}, {11, "SlowDown2"}, {12, "SafeStop"}, {13, "RunningGuard"},
           {14, "MoveToFirstPoint"}},
          {{15, "Default"}, {-1, "Default"}}, {{"HandGuide", 0}, {7, 0}}),
      both<ci::StandardOutputRunState>(
          "StandardOutputRunState",
          {{0, "None"}, {1, "StopLow"}, {2, "StopHigh"}, {3, "RunningHigh"}, {4, "PausedHigh"}, {5, "AtHome"},
           {6, "Handguiding"}, {7, "PowerOn"}, {8, "InternalEmergencyStop"}, {9, "ExternalEmergencyStop"}},
          {{10, "None"}, {-1, "None"}},
          {{"RobotEmergencyStop", 8}, {"SystemEmergencyStop", 9}, {"none", 0}, {8, 0}}),
      writeOnly<ci::TaskFrameType>("TaskFrameType",
                                   {{0, "NONE"}, {1, "POINT_FORCE"}, {2, "FRAME_FORCE"}, {3, "MOTION_FORCE"},
                                    {4, "TOOL_FORCE"}},
                                   {{7, "NONE"}, {-1, "NONE"}}),
      both<ci::TraceLevel>("TraceLevel",
                           {{0, "FATAL"}, {1, "ERROR"}, {2, "WARNING"}, {3, "INFO"}, {4, "DEBUG"}},
                           {{9, "FATAL"}, {-1, "FATAL"}}, {{"Warning", 0}, {"NONE", 0}, {2, 0}}),
      writeOnly<ci::EnvelopingShape>("EnvelopingShape", {{1, "Cube"}, {2, "Column"}, {3, "Stl"}},
                                     {{0, "Cube"}, {4, "Cube"}}),
      writeOnly<ci::MoveAxis>("MoveAxis",
                              {{0, "Joint_2_6"}, {1, "Joint_3_6"}, {2, "Joint_4_6"}, {3, "Joint_4_5_6"}},
                              {{4, "Joint_2_6"}, {-1, "Joint_2_6"}}),
  };
  // Values no string can match: every reader falls back to its first entry.
  const std::vector<json> nonNames = {nullptr,        true,         false,         json::array({"Idle"}),
                                      json::object(), 0,            -1,            1.0,
                                      "",             std::string("Running\0", 8), "Error\n"};

  // SCOPED_TRACE tags each failure with the enumeration's name, since all cases share one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The first entry is the fallback for both reading and writing, so table order matters. Moving
    // another entry to the front would change every fallback expectation.
    const int firstValue = c.names.front().first;
    const std::string& firstName = c.names.front().second;
    for (const auto& [value, name] : c.names) {
      if (c.write) {
        // Each value is written under exactly its listed name.
        EXPECT_EQ(c.write(value), json(name)) << value;
      }
      if (c.read) {
        // Each listed name is read back as its value; the name as a json string is the input.
        EXPECT_EQ(c.read(json(name)), value) << name;
      }
    }
    // Only cases made by both or writeOnly have entries here, so c.write is never null when
    // called.
    for (const auto& [value, name] : c.writtenAs) EXPECT_EQ(c.write(value), json(name)) << value;
    if (c.read) {
      for (const auto& [input, value] : c.readsAs) EXPECT_EQ(c.read(input), value) << input.dump();
      // Each non-name must give the first value. Null, booleans, arrays, objects, numbers, the
      // empty string, an embedded NUL and a trailing newline must fall back rather than throw.
      for (const auto& input : nonNames) EXPECT_EQ(c.read(input), firstValue) << input.dump();
    }
    if (c.write) {
      // Confirms the fallback a writer uses is the first listed name itself. For MoveAxis, 0
      // writes "Joint_2_6".
      EXPECT_EQ(c.write(firstValue), json(firstName));
    }
  }

  // The aliases of 8 and 9 are written under the Internal/External names.
  EXPECT_EQ(json(ci::StandardOutputRunState::RobotEmergencyStop), "InternalEmergencyStop");
  // These enumerators share the values 8 and 9 with the Internal and External names, so the writer
  // cannot tell them apart. The reader still accepts the alias spelling, as readsAs shows.
  EXPECT_EQ(json(ci::StandardOutputRunState::SystemEmergencyStop), "ExternalEmergencyStop");
  // Lists convert element by element, as the state queries use them.
  EXPECT_EQ(json::parse(R"(["Idle","Fault","x"])").get<std::vector<ci::JointStateType>>(),
            (std::vector<ci::JointStateType>{ci::JointStateType::Idle, ci::JointStateType::Fault,
                                             ci::JointStateType::Poweroff}));
  // A vector writes as an array of names in element order. In the vector read just above, "x"
  // becomes Poweroff, the first JointStateType entry.
  EXPECT_EQ(json(std::vector<ci::TraceLevel>{ci::DEBUG, ci::ERROR}).dump(), R"(["DEBUG","ERROR"])");
}
