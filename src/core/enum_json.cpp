// Name tables of the enumerations that cross the wire.
//
// Each table is a constant array, initialised at compile time, so concurrent
// first use needs no locking. Only the first entry (the fallback in both
// directions) and the order among entries sharing a value matter.
#include "core/json_forms.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quor {
namespace common_interface {
namespace {

// One row of a name table: the enumerator and the exact text that stands for it in JSON. The names
// view string literals, so the constexpr tables below own no memory and need no construction at
// run time.
template <typename E>
struct WireName {
  E value;
  std::string_view name;
};

/// Name of the first entry holding `v`; the first entry's name otherwise.
template <typename E, std::size_t N>
void writeByName(nlohmann::json& j, E v, const WireName<E> (&table)[N]) {
  // With no rows there would be no fallback, so an empty table is refused at compile time rather
  // than read out of bounds at table[0].
  static_assert(N > 0, "a name table needs a fallback entry");
  // Linear scan, since no table holds more than fifteen rows; where two rows share a value, the
  // earlier name is the one written.
  for (const auto& entry : table) {
    if (entry.value == v) {
      j = entry.name;
      return;
    }
  }
  // A value missing from the table, such as an integer cast to the enum, is written under the
  // first name, so the output is always a listed name.
  j = table[0].name;
}

/// Value of the first entry whose name equals `j` exactly; the first entry's
/// value otherwise (also for anything that is not a string).
template <typename E, std::size_t N>
void readByName(const nlohmann::json& j, E& v, const WireName<E> (&table)[N]) {
  static_assert(N > 0, "a name table needs a fallback entry");
  // Checking is_string first keeps get_ref from throwing on numbers, null or objects; those skip
  // the loop and take the fallback.
  if (j.is_string()) {
    const std::string& text = j.get_ref<const std::string&>();
    for (const auto& entry : table) {
      // Case-sensitive: reading "normal" with kSafetyMode matches no row and yields Undefined, not
      // Normal.
      if (text == entry.name) {
        v = entry.value;
        return;
      }
    }
  }
  v = table[0].value;
}

using ROB = RobotModeType;
// NoController is first, so an unknown or non-string robot mode reads as NoController.
constexpr WireName<ROB> kRobotMode[] = {
    {ROB::NoController, "NoController"},
    {ROB::Disconnected, "Disconnected"},
    {ROB::ConfirmSafety, "ConfirmSafety"},
    {ROB::Booting, "Booting"},
    {ROB::PowerOff, "PowerOff"},
    {ROB::PowerOn, "PowerOn"},
    {ROB::Idle, "Idle"},
    {ROB::BrakeReleasing, "BrakeReleasing"},
    {ROB::BackDrive, "BackDrive"},
    {ROB::Running, "Running"},
    {ROB::Maintaince, "Maintaince"},
    {ROB::Error, "Error"},
};

using SAF = SafetyModeType;
// Undefined is first, so any unknown safety mode name reads as Undefined.
constexpr WireName<SAF> kSafetyMode[] = {
    {SAF::Undefined, "Undefined"},
    {SAF::Normal, "Normal"},
    {SAF::ReducedMode, "ReducedMode"},
    {SAF::Recovery, "Recovery"},
    {SAF::Violation, "Violation"},
    {SAF::ProtectiveStop, "ProtectiveStop"},
    {SAF::SafeguardStop, "SafeguardStop"},
    {SAF::SystemEmergencyStop, "SystemEmergencyStop"},
    {SAF::RobotEmergencyStop, "RobotEmergencyStop"},
    {SAF::Fault, "Fault"},
};

using OPM = OperationalModeType;
constexpr WireName<OPM> kOperationalMode[] = {
    {OPM::Disabled, "Disabled"},
    {OPM::Automatic, "Automatic"},
    {OPM::Manual, "Manual"},
};

using RCM = RobotControlModeType;
// Unknown is first and also takes every name that is not listed.
constexpr WireName<RCM> kControlMode[] = {
    {RCM::Unknown, "Unknown"},
    {RCM::Position, "Position"},
    {RCM::Speed, "Speed"},
    {RCM::Servo, "Servo"},
    {RCM::Freedrive, "Freedrive"},
    {RCM::Force, "Force"},
    {RCM::Torque, "Torque"},
    {RCM::Collision, "Collision"},
};

// The controller never reports "Stepping"; it reads like any unknown name.
using RTS = RuntimeState;
// Running is first, so "Stepping" and any other unknown state read as Running, and an unlisted
// RuntimeState is never written here because this table is only read.
constexpr WireName<RTS> kRuntimeState[] = {
    {RTS::Running, "Running"},
    {RTS::Retracting, "Retracting"},
    {RTS::Pausing, "Pausing"},
    {RTS::Paused, "Paused"},
    {RTS::Stopping, "Stopping"},
    {RTS::Stopped, "Stopped"},
    {RTS::Aborting, "Aborting"},
};

using JST = JointStateType;
// Poweroff is first, so an unknown joint state reads as Poweroff and raises no error.
constexpr WireName<JST> kJointState[] = {
    {JST::Poweroff, "Poweroff"},
    {JST::Idle, "Idle"},
    {JST::Fault, "Fault"},
    {JST::Running, "Running"},
    {JST::Bootload, "Bootload"},
};

using JSM = JointServoModeType;
constexpr WireName<JSM> kJointServoMode[] = {
    {JSM::Unknown, "Unknown"},
    {JSM::Open, "Open"},
    {JSM::Current, "Current"},
    {JSM::Velocity, "Velocity"},
    {JSM::Position, "Position"},
    {JSM::Torque, "Torque"},
};

using SIA = StandardInputAction;
// Default is first, so an unrecognised action name reads as Default and an unlisted action is
// written as "Default".
constexpr WireName<SIA> kInputAction[] = {
    {SIA::Default, "Default"},
    {SIA::Handguide, "Handguide"},
    {SIA::PowerOn, "PowerOn"},
    {SIA::StartProgram, "StartProgram"},
    {SIA::StopProgram, "StopProgram"},
    {SIA::PauseProgram, "PauseProgram"},
    {SIA::ResumeProgram, "ResumeProgram"},
    {SIA::SlowDown1, "SlowDown1"},
    {SIA::SlowDown2, "SlowDown2"},
    {SIA::SafeStop, "SafeStop"},
    {SIA::RunningGuard, "RunningGuard"},
    {SIA::PowerOff, "PowerOff"},
    {SIA::MoveToFirstPoint, "MoveToFirstPoint"},
    {SIA::PopupDismiss, "PopupDismiss"},
    {SIA::GoHome, "GoHome"},
};

// 8 and 9 have two names each: the Internal/External names come first, so
// they are the ones written; all four are read.
using SOR = StandardOutputRunState;
constexpr WireName<SOR> kOutputRunState[] = {
    {SOR::None, "None"},
    {SOR::Handguiding, "Handguiding"},
    {SOR::PowerOn, "PowerOn"},
    {SOR::StopLow, "StopLow"},
    {SOR::StopHigh, "StopHigh"},
    {SOR::RunningHigh, "RunningHigh"},
    {SOR::PausedHigh, "PausedHigh"},
    {SOR::AtHome, "AtHome"},
    {SOR::InternalEmergencyStop, "InternalEmergencyStop"},
    {SOR::ExternalEmergencyStop, "ExternalEmergencyStop"},
    {SOR::RobotEmergencyStop, "RobotEmergencyStop"},
    {SOR::SystemEmergencyStop, "SystemEmergencyStop"},
};

// Unscoped enumerators; this table is only written, so an unlisted value becomes "NONE".
constexpr WireName<TaskFrameType> kTaskFrame[] = {
    {NONE, "NONE"},
    {FRAME_FORCE, "FRAME_FORCE"},
    {POINT_FORCE, "POINT_FORCE"},
    {MOTION_FORCE, "MOTION_FORCE"},
    {TOOL_FORCE, "TOOL_FORCE"},
};

constexpr WireName<TraceLevel> kTraceLevel[] = {
    {FATAL, "FATAL"},
    {ERROR, "ERROR"},
    {WARNING, "WARNING"},
    {INFO, "INFO"},
    {DEBUG, "DEBUG"},
};

constexpr WireName<EnvelopingShape> kEnvelopingShape[] = {
    {EnvelopingShape::Cube, "Cube"},
    {EnvelopingShape::Column, "Column"},
    {EnvelopingShape::Stl, "Stl"},
};

// Only written, so an unlisted axis value becomes "Joint_2_6".
constexpr WireName<MoveAxis> kMoveAxis[] = {
    {MoveAxis::Joint_2_6, "Joint_2_6"},
    {MoveAxis::Joint_3_6, "Joint_3_6"},
    {MoveAxis::Joint_4_6, "Joint_4_6"},
    {MoveAxis::Joint_4_5_6, "Joint_4_5_6"},
};

}  // namespace

// These four enums convert both ways. nlohmann::json finds to_json and from_json through
// argument-dependent lookup, which searches the namespace of the enum type.
void to_json(nlohmann::json& j, OperationalModeType v) { writeByName(j, v, kOperationalMode); }
void from_json(const nlohmann::json& j, OperationalModeType& v) { readByName(j, v, kOperationalMode); }
void to_json(nlohmann::json& j, StandardInputAction v) { writeByName(j, v, kInputAction); }
void from_json(const nlohmann::json& j, StandardInputAction& v) { readByName(j, v, kInputAction); }
void to_json(nlohmann::json& j, StandardOutputRunState v) { writeByName(j, v, kOutputRunState); }
void from_json(const nlohmann::json& j, StandardOutputRunState& v) { readByName(j, v, kOutputRunState); }
void to_json(nlohmann::json& j, TraceLevel v) { writeByName(j, v, kTraceLevel); }
void from_json(const nlohmann::json& j, TraceLevel& v) { readByName(j, v, kTraceLevel); }

// This file defines only from_json for these six, so they are parsed here and never written.
void from_json(const nlohmann::json& j, RobotModeType& v) { readByName(j, v, kRobotMode); }
void from_json(const nlohmann::json& j, SafetyModeType& v) { readByName(j, v, kSafetyMode); }
void from_json(const nlohmann::json& j, RobotControlModeType& v) { readByName(j, v, kControlMode); }
void from_json(const nlohmann::json& j, RuntimeState& v) { readByName(j, v, kRuntimeState); }
void from_json(const nlohmann::json& j, JointStateType& v) { readByName(j, v, kJointState); }
void from_json(const nlohmann::json& j, JointServoModeType& v) { readByName(j, v, kJointServoMode); }

// This file defines only to_json for these three, so they are written here and never parsed.
void to_json(nlohmann::json& j, TaskFrameType v) { writeByName(j, v, kTaskFrame); }
void to_json(nlohmann::json& j, EnvelopingShape v) { writeByName(j, v, kEnvelopingShape); }
void to_json(nlohmann::json& j, MoveAxis v) { writeByName(j, v, kMoveAxis); }

}  // namespace common_interface
}  // namespace quor
