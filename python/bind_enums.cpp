// The sixteen enums, in their fixed order. Plain library enums (MorvErrorCodes,
// TaskFrameType, TraceLevel) compare equal to numbers; scoped ones only to
// members of their own class. None is arithmetic. The first fourteen also put
// their members into the module namespace, a later enum overwriting a name an
// earlier one set (module-level "Running" ends as JointStateType.Running).
#include <initializer_list>
#include <utility>

#include "bindings.h"
#include "morv/core/enums.h"
#include "morv/core/error.h"

namespace pymorv {
namespace {

namespace ci = quor::common_interface;

// Decides whether bindEnum also copies an enum's members into the module namespace. Members is the
// default, so only an explicit None keeps an enum's members inside its class.
enum class Export { Members, None };

// Registers an enum under `name` with the Python names given, in list order. With Export::Members,
// export_values sets each member as a module attribute of the same name, replacing any attribute
// of that name already there, including a member exported by an earlier bindEnum call.
template <typename E>
void bindEnum(py::module_& m, const char* name, std::initializer_list<std::pair<const char*, E>> members,
              Export exported = Export::Members) {
  // Constructing the enum_ object adds the class to `m` under `name`.
  py::enum_<E> cls(m, name);
  for (const auto& member : members) cls.value(member.first, member.second);
  if (exported == Export::Members) cls.export_values();
}

// The error codes are plain enumerators named through ci:: rather than through E::. Each Python
// name equals its C++ name, so after export they also appear at module level as MORV_OK, MORV_BUSY
// and so on. No other enum reuses a MORV_ name.
void bindErrorCodes(py::module_& m) {
  using E = ci::MorvErrorCodes;
  bindEnum<E>(m, "MorvErrorCodes",
              {{"MORV_OK", ci::MORV_OK},
               {"MORV_BAD_STATE", ci::MORV_BAD_STATE},
               {"MORV_QUEUE_FULL", ci::MORV_QUEUE_FULL},
               {"MORV_BUSY", ci::MORV_BUSY},
               {"MORV_TIMEOUT", ci::MORV_TIMEOUT},
               {"MORV_INVL_ARGUMENT", ci::MORV_INVL_ARGUMENT},
               {"MORV_NOT_IMPLETEMENT", ci::MORV_NOT_IMPLETEMENT},
               {"MORV_NO_ACCESS", ci::MORV_NO_ACCESS},
               {"MORV_CONN_REFUSED", ci::MORV_CONN_REFUSED},
               {"MORV_CONN_RESET", ci::MORV_CONN_RESET},
               {"MORV_INPROGRESS", ci::MORV_INPROGRESS},
               {"MORV_EIO", ci::MORV_EIO},
               {"MORV_NOBUFFS", ci::MORV_NOBUFFS},
               {"MORV_REQUEST_IGNORE", ci::MORV_REQUEST_IGNORE},
               {"MORV_ALGORITHM_PLAN_FAILED", ci::MORV_ALGORITHM_PLAN_FAILED},
               {"MORV_VERSION_INCOMPAT", ci::MORV_VERSION_INCOMPAT},
               {"MORV_DIMENSION_ERR", ci::MORV_DIMENSION_ERR},
               {"MORV_SINGULAR_ERR", ci::MORV_SINGULAR_ERR},
               {"MORV_POS_BOUND_ERR", ci::MORV_POS_BOUND_ERR},
               {"MORV_INIT_POS_ERR", ci::MORV_INIT_POS_ERR},
               {"MORV_ELP_SETTING_ERR", ci::MORV_ELP_SETTING_ERR},
               {"MORV_TRAJ_GEN_FAIL", ci::MORV_TRAJ_GEN_FAIL},
               {"MORV_TRAJ_SELF_COLLISION", ci::MORV_TRAJ_SELF_COLLISION},
               {"MORV_IK_NO_CONVERGE", ci::MORV_IK_NO_CONVERGE},
               {"MORV_IK_OUT_OF_RANGE", ci::MORV_IK_OUT_OF_RANGE},
               {"MORV_IK_CONFIG_DISMATCH", ci::MORV_IK_CONFIG_DISMATCH},
               {"MORV_IK_JACOBIAN_FAILED", ci::MORV_IK_JACOBIAN_FAILED},
               {"MORV_IK_NO_SOLU", ci::MORV_IK_NO_SOLU},
               {"MORV_IK_UNKOWN_ERROR", ci::MORV_IK_UNKOWN_ERROR},
               {"MORV_ERR_UNKOWN", ci::MORV_ERR_UNKOWN}});
}

// Seven state enums are bound in this order, and a later export wins a shared name. Idle and Fault
// end as JointStateType members, and Unknown, Position and Torque as JointServoModeType members.
void bindStateEnums(py::module_& m) {
  {
    using E = ci::RuntimeState;
    // Retracting, Pausing, Paused, Stepping, Stopping, Stopped and Aborting are reused by no later
    // exported enum, so at module level they keep pointing at RuntimeState. Running is replaced
    // twice.
    bindEnum<E>(m, "RuntimeState",
                {{"Running", E::Running},
                 {"Retracting", E::Retracting},
                 {"Pausing", E::Pausing},
                 {"Paused", E::Paused},
                 {"Stepping", E::Stepping},
                 {"Stopping", E::Stopping},
                 {"Stopped", E::Stopped},
                 {"Aborting", E::Aborting}});
  }
  {
    using E = ci::RobotModeType;
    // PowerOn and PowerOff are later replaced by the I/O enums. Error stays distinct from
    // TraceLevel's ERROR because attribute names are case-sensitive.
    bindEnum<E>(m, "RobotModeType",
                {{"NoController", E::NoController},
                 {"Disconnected", E::Disconnected},
                 {"ConfirmSafety", E::ConfirmSafety},
                 {"Booting", E::Booting},
                 {"PowerOff", E::PowerOff},
                 {"PowerOn", E::PowerOn},
                 {"Idle", E::Idle},
                 {"BrakeReleasing", E::BrakeReleasing},
                 {"BackDrive", E::BackDrive},
                 {"Running", E::Running},
                 {"Maintaince", E::Maintaince},
                 {"Error", E::Error}});
  }
  {
    using E = ci::SafetyModeType;
    // Several names here are taken over later. ReducedMode and SystemEmergencyStop end as
    // SafetyOutputRunState members, RobotEmergencyStop as a StandardOutputRunState member,
    // SafeguardStop as a SafetyInputAction member, and Fault as a JointStateType member.
    bindEnum<E>(m, "SafetyModeType",
                {{"Undefined", E::Undefined},
                 {"Normal", E::Normal},
                 {"ReducedMode", E::ReducedMode},
                 {"Recovery", E::Recovery},
                 {"Violation", E::Violation},
                 {"ProtectiveStop", E::ProtectiveStop},
                 {"SafeguardStop", E::SafeguardStop},
                 {"SystemEmergencyStop", E::SystemEmergencyStop},
                 {"RobotEmergencyStop", E::RobotEmergencyStop},
                 {"Fault", E::Fault}});
  }
  {
    using E = ci::OperationalModeType;
    // Disabled, Automatic and Manual appear in no other enum, so their module-level names stay
    // with this class.
    bindEnum<E>(m, "OperationalModeType",
                {{"Disabled", E::Disabled}, {"Automatic", E::Automatic}, {"Manual", E::Manual}});
  }
  {
    using E = ci::RobotControlModeType;
    // Unknown, Position and Torque are overwritten at module level by JointServoModeType, which is
    // bound next.
    bindEnum<E>(m, "RobotControlModeType",
                {{"Unknown", E::Unknown},
                 {"Position", E::Position},
                 {"Speed", E::Speed},
                 {"Servo", E::Servo},
                 {"Freedrive", E::Freedrive},
                 {"Force", E::Force},
                 {"Torque", E::Torque},
                 {"Collision", E::Collision}});
  }
  {
    using E = ci::JointServoModeType;
    bindEnum<E>(m, "JointServoModeType",
                {{"Unknown", E::Unknown},
                 {"Open", E::Open},
                 {"Current", E::Current},
                 {"Velocity", E::Velocity},
                 {"Position", E::Position},
                 {"Torque", E::Torque}});
  }
  {
    using E = ci::JointStateType;
    bindEnum<E>(m, "JointStateType",
                {{"Poweroff", E::Poweroff},
                 {"Idle", E::Idle},
                 {"Fault", E::Fault},
                 {"Running", E::Running},
                 {"Bootload", E::Bootload}});
  }
}

// The I/O enums are bound after the state enums, so their PowerOn, PowerOff, emergency-stop,
// ReducedMode and SafeguardStop members replace the state enums' module-level names.
void bindIoEnums(py::module_& m) {
  {
    using E = ci::StandardOutputRunState;
    // Its member None is exported like the others and becomes the module attribute "None".
    // RefFrameType's None is not exported later, so it leaves this attribute in place.
    bindEnum<E>(m, "StandardOutputRunState",
                {{"None", E::None},
                 {"StopLow", E::StopLow},
                 {"StopHigh", E::StopHigh},
                 {"RunningHigh", E::RunningHigh},
                 {"PausedHigh", E::PausedHigh},
                 {"AtHome", E::AtHome},
                 {"Handguiding", E::Handguiding},
                 {"PowerOn", E::PowerOn},
                 {"RobotEmergencyStop", E::RobotEmergencyStop},
                 {"SystemEmergencyStop", E::SystemEmergencyStop},
                 {"InternalEmergencyStop", E::InternalEmergencyStop},
                 {"ExternalEmergencyStop", E::ExternalEmergencyStop}});
  }
  {
    using E = ci::StandardInputAction;
    // It is bound after StandardOutputRunState, so the module-level PowerOn ends as this enum's
    // member.
    bindEnum<E>(m, "StandardInputAction",
                {{"Default", E::Default},
                 {"Handguide", E::Handguide},
                 {"GoHome", E::GoHome},
                 {"StartProgram", E::StartProgram},
                 {"StopProgram", E::StopProgram},
                 {"PauseProgram", E::PauseProgram},
                 {"PopupDismiss", E::PopupDismiss},
                 {"PowerOn", E::PowerOn},
                 {"PowerOff", E::PowerOff},
                 {"ResumeProgram", E::ResumeProgram},
                 {"SlowDown1", E::SlowDown1},
                 {"SlowDown2", E::SlowDown2},
                 {"SafeStop", E::SafeStop},
                 {"RunningGuard", E::RunningGuard},
                 {"MoveToFirstPoint", E::MoveToFirstPoint}});
  }
  {
    using E = ci::SafetyInputAction;
    // SafeguardStop ends here at module level, but ReducedMode and Unassigned are replaced by
    // SafetyOutputRunState, which is bound next.
    bindEnum<E>(m, "SafetyInputAction",
                {{"Unassigned", E::Unassigned},
                 {"EmergencyStop", E::EmergencyStop},
                 {"SafeguardStop", E::SafeguardStop},
                 {"SafeguardReset", E::SafeguardReset},
                 {"ThreePositionSwitch", E::ThreePositionSwitch},
                 {"OperationalMode", E::OperationalMode},
                 {"HandGuide", E::HandGuide},
                 {"ReducedMode", E::ReducedMode},
                 {"AutomaticModeSafeguardStop", E::AutomaticModeSafeguardStop},
                 {"AutomaticModeSafeguardReset", E::AutomaticModeSafeguardReset}});
  }
  {
    using E = ci::SafetyOutputRunState;
    // This is the last exported enum to set Unassigned, ReducedMode and SystemEmergencyStop, so
    // those module-level names keep its members.
    bindEnum<E>(m, "SafetyOutputRunState",
                {{"Unassigned", E::Unassigned},
                 {"SystemEmergencyStop", E::SystemEmergencyStop},
                 {"NotSystemEmergencyStop", E::NotSystemEmergencyStop},
                 {"RobotMoving", E::RobotMoving},
                 {"RobotNotMoving", E::RobotNotMoving},
                 {"ReducedMode", E::ReducedMode},
                 {"NotReducedMode", E::NotReducedMode},
                 {"SafeHome", E::SafeHome},
                 {"RobotNotStopping", E::RobotNotStopping}});
  }
}

void bindForceAndTraceEnums(py::module_& m) {
  // TaskFrameType and TraceLevel are plain enums whose enumerators are named through ci::. Their
  // upper-case names (NONE, FATAL, ERROR, WARNING, INFO, DEBUG) clash with no mixed-case name
  // exported before.
  bindEnum<ci::TaskFrameType>(m, "TaskFrameType",
                              {{"NONE", ci::NONE},
                               {"POINT_FORCE", ci::POINT_FORCE},
                               {"FRAME_FORCE", ci::FRAME_FORCE},
                               {"MOTION_FORCE", ci::MOTION_FORCE},
                               {"TOOL_FORCE", ci::TOOL_FORCE}});
  bindEnum<ci::TraceLevel>(
      m, "TraceLevel",
      {{"FATAL", ci::FATAL}, {"ERROR", ci::ERROR}, {"WARNING", ci::WARNING}, {"INFO", ci::INFO}, {"DEBUG", ci::DEBUG}});
  {
    using E = ci::ForceControlState;
    // Not exported, so Stopped and Running at module level stay as earlier enums set them, and
    // Starting and Stropping exist only as ForceControlState attributes.
    bindEnum<E>(m, "ForceControlState",
                {{"Stopped", E::Stopped}, {"Starting", E::Starting}, {"Stropping", E::Stropping}, {"Running", E::Running}},
                Export::None);
  }
  {
    using E = ci::RefFrameType;
    // Not exported either: Tool, Path and Base are reachable only through RefFrameType, and the
    // module's "None" stays StandardOutputRunState's member.
    bindEnum<E>(m, "RefFrameType", {{"None", E::None}, {"Tool", E::Tool}, {"Path", E::Path}, {"Base", E::Base}},
                Export::None);
  }
}

}  // namespace

// The call order decides which enum each shared exported name ends with. Moving a call changes
// what module-level names such as Running, PowerOn or ReducedMode refer to.
void bindEnums(py::module_& m) {
  bindErrorCodes(m);
  bindStateEnums(m);
  bindIoEnums(m);
  bindForceAndTraceEnums(m);
}

}  // namespace pymorv
