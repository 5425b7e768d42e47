// Every method of RobotConfig, by name, callable with its arguments as JSON
// (which also proves each exact signature exists).
#pragma once

#include "conformance.h"
#include "morv/interfaces/robot_config.h"

namespace conformance {

// A safety record from its own JSON form; keys left out keep their defaults.
template <>
struct Arg<quor::common_interface::RobotSafetyParameterRange> {
  using Range = quor::common_interface::RobotSafetyParameterRange;

  // Fills a C array from a JSON array up to the shorter of the two lengths. For example, N = 7
  // with a three-element JSON array sets indices 0 to 2 and leaves 3 to 6 at their defaults, and
  // extra JSON elements are ignored.
  template <typename T, std::size_t N>
  static void fill(const json& j, T (&array)[N]) {
    for (std::size_t i = 0; i < N && i < j.size(); ++i) read(j.at(i), array[i]);
  }
  // C arrays, including arrays of arrays, recurse through fill one element at a time; any other T
  // goes through get<T>(). The record overloads below take part in overload resolution for arrays
  // of records, such as params.
  template <typename T>
  static void read(const json& j, T& value) {
    if constexpr (std::is_array<T>::value) {
      fill(j, value);
    } else {
      value = j.get<T>();
    }
  }
  // A missing key leaves the member as it was, so an absent key keeps the default that Range gave
  // it. A present key must convert, or it throws.
  template <typename T>
  static void field(const json& j, const char* key, T& value) {
    if (j.contains(key)) read(j.at(key), value);
  }
  // Reads the sixteen keys of a parameter set. Members not named here, such as reserved1, are
  // never read from JSON.
  static void read(const json& j, quor::common_interface::SafetyParameterSet& s) {
    field(j, "power", s.power);
    field(j, "momentum", s.momentum);
    field(j, "stop_time", s.stop_time);
    field(j, "stop_distance", s.stop_distance);
    field(j, "tcp_speed", s.tcp_speed);
    field(j, "elbow_speed", s.elbow_speed);
    field(j, "tcp_force", s.tcp_force);
    field(j, "elbow_force", s.elbow_force);
    field(j, "qmin", s.qmin);
    field(j, "qmax", s.qmax);
    field(j, "qdmax", s.qdmax);
    field(j, "joint_torque", s.joint_torque);
    field(j, "tool_orientation", s.tool_orientation);
    field(j, "tool_deviation", s.tool_deviation);
    field(j, "planes", s.planes);
    field(j, "restrict_elbow", s.restrict_elbow);
  }
  // A trigger plane takes only its plane and restrict_elbow keys.
  static void read(const json& j, quor::common_interface::SafetyTriggerPlane& p) {
    field(j, "plane", p.plane);
    field(j, "restrict_elbow", p.restrict_elbow);
  }
  // A cubic zone takes its origin, size and restrict_elbow; each is optional like every other key.
  static void read(const json& j, quor::common_interface::SafetyCubic& c) {
    field(j, "orig", c.orig);
    field(j, "size", c.size);
    field(j, "restrict_elbow", c.restrict_elbow);
  }

  // Starts from a default-constructed Range and overlays only the keys present, so an empty object
  // yields an all-default record. That adds up to 28 keys: 8 here, the 18 assignments and the 2
  // settings.
  static Range from(const json& j) {
    Range r;
    field(j, "crc32", r.crc32);
    field(j, "params", r.params);
    field(j, "trigger_planes", r.trigger_planes);
    field(j, "cubic", r.cubic);
    field(j, "tools", r.tools);
    field(j, "tool_inclination", r.tool_inclination);
    field(j, "tool_azimuth", r.tool_azimuth);
    field(j, "safety_home", r.safety_home);
    // The eighteen input and output assignments and the two integer settings.
    static const std::pair<const char*, uint32_t Range::*> assignments[] = {
        {"safety_input_emergency_stop", &Range::safety_input_emergency_stop},
        {"safety_input_safeguard_stop", &Range::safety_input_safeguard_stop},
        {"safety_input_safeguard_reset", &Range::safety_input_safeguard_reset},
        {"safety_input_auto_safeguard_stop", &Range::safety_input_auto_safeguard_stop},
        {"safety_input_auto_safeguard_reset", &Range::safety_input_auto_safeguard_reset},
        {"safety_input_three_position_switch", &Range::safety_input_three_position_switch},
        {"safety_input_operational_mode", &Range::safety_input_operational_mode},
        {"safety_input_reduced_mode", &Range::safety_input_reduced_mode},
        {"safety_input_handguide", &Range::safety_input_handguide},
        {"safety_output_emergency_stop", &Range::safety_output_emergency_stop},
        {"safety_output_not_emergency_stop", &Range::safety_output_not_emergency_stop},
        {"safety_output_robot_moving", &Range::safety_output_robot_moving},
        {"safety_output_robot_steady", &Range::safety_output_robot_steady},
        {"safety_output_reduced_mode", &Range::safety_output_reduced_mode},
        {"safety_output_not_reduced_mode", &Range::safety_output_not_reduced_mode},
        {"safety_output_safe_home", &Range::safety_output_safe_home},
        {"safety_output_robot_not_stopping", &Range::safety_output_robot_not_stopping},
        {"safety_output_safetyguard_stop", &Range::safety_output_safetyguard_stop},
    };
    // Each entry pairs a key with a pointer to a uint32_t member, and r.*a.second selects that
    // member of r for field to fill.
    for (const auto& a : assignments) field(j, a.first, r.*a.second);
    // These two integer settings are read by name after the eighteen assignments.
    field(j, "tp_3pe_for_handguide", r.tp_3pe_for_handguide);
    field(j, "allow_manual_high_speed", r.allow_manual_high_speed);
    return r;
  }
};

}  // namespace conformance

namespace robot_config_registry {

using quor::common_interface::RobotConfig;
using conformance::invoker;

// Stringizing the name makes each table key match the member pointer it is paired with.
#define METHOD(name) \
  { #name, invoker(&RobotConfig::name) }

// In the declared order.
inline const conformance::Registry<RobotConfig> kRobotConfig = {
    METHOD(getDof),
    METHOD(getName),
    METHOD(getCycletime),
    METHOD(setSlowDownFraction),
    METHOD(getSlowDownFraction),
    METHOD(getRobotType),
    METHOD(getRobotSubType),
    METHOD(getControlBoxType),
    METHOD(getDefaultToolAcc),
    METHOD(getDefaultToolSpeed),
    METHOD(getDefaultJointAcc),
    METHOD(getDefaultJointSpeed),
    METHOD(setMountingPose),
    METHOD(getMountingPose),
    METHOD(setCollisionLevel),
    METHOD(getCollisionLevel),
    METHOD(setCollisionStopType),
    METHOD(getCollisionStopType),
    METHOD(setHomePosition),
    METHOD(getHomePosition),
    METHOD(setFreedriveDamp),
    METHOD(getFreedriveDamp),
    METHOD(getTcpForceSensorNames),
    METHOD(selectTcpForceSensor),
    METHOD(hasTcpForceSensor),
    METHOD(setTcpForceOffset),
    METHOD(getTcpForceOffset),
    METHOD(getBaseForceSensorNames),
    METHOD(selectBaseForceSensor),
    METHOD(hasBaseForceSensor),
    METHOD(setBaseForceOffset),
    METHOD(getBaseForceOffset),
    METHOD(setPersistentParameters),
    METHOD(setKinematicsCompensate),
    METHOD(setHardwareCustomParameters),
    METHOD(getHardwareCustomParameters),
    METHOD(setRobotZero),
    METHOD(getKinematicsParam),
    METHOD(getKinematicsCompensate),
    METHOD(getSafetyParametersCheckSum),
    METHOD(confirmSafetyParameters),
    METHOD(calcSafetyParametersCheckSum),
    METHOD(getJointMaxPositions),
    METHOD(getJointMinPositions),
    METHOD(getJointMaxSpeeds),
    METHOD(getJointMaxAccelerations),
    METHOD(getTcpMaxSpeeds),
    METHOD(getTcpMaxAccelerations),
    METHOD(toolSpaceInRange),
    METHOD(setPayload),
    METHOD(getPayload),
    METHOD(getTcpOffset),
    METHOD(getGravity),
    METHOD(setGravity),
    METHOD(setTcpOffset),
    METHOD(setToolInertial),
    METHOD(firmwareUpdate),
    METHOD(getFirmwareUpdateProcess),
    METHOD(setTcpForceSensorPose),
    METHOD(getTcpForceSensorPose),
};

#undef METHOD

}  // namespace robot_config_registry
