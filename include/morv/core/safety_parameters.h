// The robot's complete safety parameters as the client hands them to the
// controller (RobotConfig::confirmSafetyParameters and
// RobotConfig::calcSafetyParametersCheckSum). The library only writes this
// record to JSON; it never reads one back.
#pragma once

#include <cstdint>
#include <vector>

namespace quor {
namespace common_interface {

/// One of the two safety parameter sets (normal and reduced limits).
struct SafetyParameterSet {
  float power = 0.0f;
  float momentum = 0.0f;
  float stop_time = 0.0f;
  float stop_distance = 0.0f;
  /// Unused by the library and left out of the JSON form.
  float reserved1 = 0.0f;
  float reserved2 = 0.0f;
  float tcp_speed = 0.0f;
  float elbow_speed = 0.0f;
  float tcp_force = 0.0f;
  float elbow_force = 0.0f;
  std::vector<float> qmin;
  std::vector<float> qmax;
  std::vector<float> qdmax;
  std::vector<float> joint_torque;
  float tool_orientation[3] = {};
  float tool_deviation = 0.0f;
  float planes[8][4] = {};
  int restrict_elbow[8] = {};
};

/// A plane that triggers the reduced limits.
struct SafetyTriggerPlane {
  float plane[4] = {};
  int restrict_elbow = 0;
};

/// A box (origin pose and size) of the safety configuration.
struct SafetyCubic {
  float orig[6] = {};
  float size[3] = {};
  int restrict_elbow = 0;
};

/// The whole safety configuration. A default-made record is all zeros with
/// empty lists, except tp_3pe_for_handguide, which is 1. `crc32` is sent as
/// the caller set it.
struct RobotSafetyParameterRange {
  uint32_t crc32 = 0;
  SafetyParameterSet params[2];
  SafetyTriggerPlane trigger_planes[8];
  SafetyCubic cubic[10];
  float tools[3][4] = {};
  float tool_inclination = 0.0f;
  float tool_azimuth = 0.0f;
  std::vector<float> safety_home;
  uint32_t safety_input_emergency_stop = 0;
  uint32_t safety_input_safeguard_stop = 0;
  uint32_t safety_input_safeguard_reset = 0;
  uint32_t safety_input_auto_safeguard_stop = 0;
  uint32_t safety_input_auto_safeguard_reset = 0;
  uint32_t safety_input_three_position_switch = 0;
  uint32_t safety_input_operational_mode = 0;
  uint32_t safety_input_reduced_mode = 0;
  uint32_t safety_input_handguide = 0;
  uint32_t safety_output_emergency_stop = 0;
  uint32_t safety_output_not_emergency_stop = 0;
  uint32_t safety_output_robot_moving = 0;
  uint32_t safety_output_robot_steady = 0;
  uint32_t safety_output_reduced_mode = 0;
  uint32_t safety_output_not_reduced_mode = 0;
  uint32_t safety_output_safe_home = 0;
  uint32_t safety_output_robot_not_stopping = 0;
  uint32_t safety_output_safetyguard_stop = 0;
  int tp_3pe_for_handguide = 1;
  int allow_manual_high_speed = 0;
};

}  // namespace common_interface
}  // namespace quor
