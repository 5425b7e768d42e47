// Legacy records next to the modern interface, and their initialisers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "morv/core/enums.h"
#include "morv/core/error.h"
#include "morv/interfaces/morv_api.h"
#include "morv/rpc/rpc_client.h"
#include "morv/core/log.h"
#include "morv/legacy/rs_error.h"
#include "morv/legacy/rs_types.h"
#include "record_init.h"

using namespace morv_robot_namespace;

namespace {

// The legacy state enum and the interface class have the same short name but are different types,
// so one translation unit can name both when each is qualified.
static_assert(!std::is_same<morv_robot_namespace::RobotState, quor::common_interface::RobotState>::value,
              "the legacy enum and the interface class are distinct types");
// bytesOf fills and copies records with memset and memcpy, which is only defined for trivially
// copyable types.
static_assert(std::is_trivially_copyable<wayPoint_S>::value && std::is_standard_layout<wayPoint_S>::value,
              "records are plain aggregates");
// Brace initialisation by field order, as the tests below use it, needs an aggregate with no user
// constructors.
static_assert(std::is_aggregate<MoveProfile_t>::value, "records have no constructors");

TEST(LegacyRecords, LegacyAndModernNamesCoexist) {
  // A program using both: the legacy state enum and a handle to the class.
  morv_robot_namespace::RobotState state = RobotPaused;
  std::shared_ptr<quor::common_interface::RobotState> modern;
  // RobotPaused has the value 2 in the legacy enum.
  EXPECT_EQ(state, 2);
  EXPECT_EQ(modern, nullptr);
  // The success codes of the two interfaces share one value, so results can be compared across
  // them.
  EXPECT_EQ(static_cast<int>(quor::common_interface::MORV_OK), static_cast<int>(ErrSuccess));
}

TEST(LegacyRecords, JointStatusArrayIsDense) {
  JointStatus joints[6];
  // Six records take 204 bytes, that is 34 bytes each with no padding between elements.
  EXPECT_EQ(sizeof joints, 204u);
  // errorCode of the second element lies 66 bytes from the array start: 34 for the first record
  // plus an offset of 32 within the record.
  EXPECT_EQ(reinterpret_cast<char*>(&joints[1].errorCode) - reinterpret_cast<char*>(joints), 34 + 32);
}

TEST(LegacyRecords, AggregateInitialisationFollowsFieldOrder) {
  // Programs of the older interface brace-initialise records by field order.
  const MoveRelative relative = {true, {1.0f, 2.0f, 3.0f}, {1.0, 0.0, 0.0, 0.0}};
  EXPECT_FLOAT_EQ(relative.relativePosition[2], 3.0f);
  // wayPoint_S lists its fields as position, orientation quaternion and six joint angles, in that
  // order.
  const wayPoint_S waypoint = {{1, 2, 3}, {1, 0, 0, 0}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}};
  EXPECT_DOUBLE_EQ(waypoint.jointAngles[5], 0.6);
}

// Each initialiser runs on a record whose bytes are all 0x5A; the result is
// compared bytewise with the same garbage record changed only as expected,
// so that both written and untouched bytes are checked.
constexpr unsigned char kGarbage = 0x5A;

// Returns every byte of the record, padding included, after it is filled with kGarbage and passed
// to `change`.
template <typename T>
std::vector<unsigned char> bytesOf(const std::function<void(T&)>& change) {
  T record;
  // Without this fill, bytes the change leaves alone would be indeterminate and the comparison
  // meaningless.
  std::memset(static_cast<void*>(&record), kGarbage, sizeof record);
  change(record);
  std::vector<unsigned char> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

struct InitCase {
  const char* name;
  std::vector<unsigned char> actual;
  std::vector<unsigned char> expected;
};

template <typename T>
InitCase initCase(const char* name, void (*init)(T&), const std::function<void(T&)>& expected) {
  // Both records start from the same garbage, so a byte the initialiser skips must also be skipped
  // by `expected`, and a byte it writes must be written to the same value.
  return {name, bytesOf<T>(init), bytesOf<T>(expected)};
}

// Identity quaternion with w as the first field.
const Ori kIdentity = {1.0, 0.0, 0.0, 0.0};

TEST(LegacyRecords, InitialisersWriteTheirStartingValues) {
  const InitCase cases[] = {
      initCase<Pos>("Pos", initPosDataType, [](Pos& p) { p = {0, 0, 0}; }),
      initCase<Ori>("Ori", initOriDataType, [](Ori& o) { o = kIdentity; }),
      initCase<MoveRelative>("MoveRelative", initMoveRelativeDataType,
                             [](MoveRelative& r) {
                               // The MoveRelative initialiser clears the whole record, padding
                               // too, and then sets the identity orientation.
                               std::memset(static_cast<void*>(&r), 0, sizeof r);
                               r.relativeOrientation = kIdentity;
                             }),
      initCase<wayPoint_S>("wayPoint_S", initWayPointDataType,
                           [](wayPoint_S& w) {
                             // The wayPoint_S initialiser clears only the joint angles; position
                             // and orientation keep their garbage bytes.
                             for (double& q : w.jointAngles) q = 0.0;
                           }),
      initCase<ToolInEndDesc>("ToolInEndDesc", initToolInEndDescDataType,
                              [](ToolInEndDesc& t) {
                                // Only these two fields are written, so any padding in
                                // ToolInEndDesc must stay 0x5A.
                                t.toolPosition = {0, 0, 0};
                                t.toolOrientation = kIdentity;
                              }),
      initCase<CoordCalibrateByJointAngleAndTool>(
          "CoordCalibrateByJointAngleAndTool", initCoordCalibrateByJointAngleAndToolDataType,
          [](CoordCalibrateByJointAngleAndTool& c) {
            std::memset(static_cast<void*>(&c), 0, sizeof c);
            // After clearing the whole record, only w of the tool orientation becomes 1; its
            // position and the other quaternion parts stay 0.
            c.tool.toolOrientation.w = 1.0;
          }),
      initCase<ToolInertia>("ToolInertia", initToolInertiaDataType,
                            [](ToolInertia& i) { std::memset(static_cast<void*>(&i), 0, sizeof i); }),
      initCase<ToolDynamicsParam>(
          "ToolDynamicsParam", initToolDynamicsParamDataType,
          [](ToolDynamicsParam& d) { std::memset(static_cast<void*>(&d), 0, sizeof d); }),
  };
  for (const InitCase& c : cases) {
    // Tags any failure with the record name, since the loop itself gives no hint which case
    // failed.
    SCOPED_TRACE(c.name);
    // Vector equality checks the length and then every byte, so one wrong or extra written byte
    // fails the case.
    EXPECT_EQ(c.actual, c.expected);
  }
}

}  // namespace
