// JSON form of the safety parameter record. Floats are widened to double
// exactly (0.1f is written 0.10000000149011612); fixed arrays are written
// whole; the two reserved floats of a parameter set never reach the wire.
#include "core/json_forms.h"

namespace quor {
namespace common_interface {

// Each key is the member's own name, and `j` is replaced whole rather than merged into. A default
// nlohmann::json keeps object keys in a sorted map, so the order listed here is not the order a
// dump writes them in. A member whose type has its own to_json in this namespace, such as the
// records below, is converted through that overload by argument-dependent lookup.
void to_json(nlohmann::json& j, const SafetyParameterSet& set) {
  j = nlohmann::json{
      {"power", set.power},
      {"momentum", set.momentum},
      {"stop_time", set.stop_time},
      {"stop_distance", set.stop_distance},
      {"tcp_speed", set.tcp_speed},
      {"elbow_speed", set.elbow_speed},
      {"tcp_force", set.tcp_force},
      {"elbow_force", set.elbow_force},
      {"qmin", set.qmin},
      {"qmax", set.qmax},
      {"qdmax", set.qdmax},
      {"joint_torque", set.joint_torque},
      {"tool_orientation", set.tool_orientation},
      {"tool_deviation", set.tool_deviation},
      {"planes", set.planes},
      {"restrict_elbow", set.restrict_elbow},
  };
}

// Found by nlohmann whenever a SafetyTriggerPlane is assigned to a json, whether on its own or as
// an element of a container being converted. Nothing is checked or normalised here: both members
// go out as stored.
void to_json(nlohmann::json& j, const SafetyTriggerPlane& plane) {
  j = nlohmann::json{{"plane", plane.plane}, {"restrict_elbow", plane.restrict_elbow}};
}

// Like the plane form, this writes three keys with no check: orig and size go as stored, whatever
// their values.
void to_json(nlohmann::json& j, const SafetyCubic& cubic) {
  j = nlohmann::json{{"orig", cubic.orig}, {"size", cubic.size}, {"restrict_elbow", cubic.restrict_elbow}};
}

// A field added to RobotSafetyParameterRange reaches the wire only once it gets an entry here,
// because nothing compares this list with the struct. The safety_input_* and safety_output_*
// entries are written as stored, with no check that they are consistent with one another. crc32 is
// sent as a plain number next to the fields it goes with and is not computed here.
void to_json(nlohmann::json& j, const RobotSafetyParameterRange& range) {
  j = nlohmann::json{
      {"crc32", range.crc32},
      {"params", range.params},
      {"trigger_planes", range.trigger_planes},
      {"cubic", range.cubic},
      {"tools", range.tools},
      {"tool_inclination", range.tool_inclination},
      {"tool_azimuth", range.tool_azimuth},
      {"safety_home", range.safety_home},
      {"safety_input_emergency_stop", range.safety_input_emergency_stop},
      {"safety_input_safeguard_stop", range.safety_input_safeguard_stop},
      {"safety_input_safeguard_reset", range.safety_input_safeguard_reset},
      {"safety_input_auto_safeguard_stop", range.safety_input_auto_safeguard_stop},
      {"safety_input_auto_safeguard_reset", range.safety_input_auto_safeguard_reset},
      {"safety_input_three_position_switch", range.safety_input_three_position_switch},
      {"safety_input_operational_mode", range.safety_input_operational_mode},
      {"safety_input_reduced_mode", range.safety_input_reduced_mode},
      {"safety_input_handguide", range.safety_input_handguide},
      {"safety_output_emergency_stop", range.safety_output_emergency_stop},
      {"safety_output_not_emergency_stop", range.safety_output_not_emergency_stop},
      {"safety_output_robot_moving", range.safety_output_robot_moving},
      {"safety_output_robot_steady", range.safety_output_robot_steady},
      {"safety_output_reduced_mode", range.safety_output_reduced_mode},
      {"safety_output_not_reduced_mode", range.safety_output_not_reduced_mode},
      {"safety_output_safe_home", range.safety_output_safe_home},
      {"safety_output_robot_not_stopping", range.safety_output_robot_not_stopping},
      {"safety_output_safetyguard_stop", range.safety_output_safetyguard_stop},
      {"tp_3pe_for_handguide", range.tp_3pe_for_handguide},
      {"allow_manual_high_speed", range.allow_manual_high_speed},
  };
}

}  // namespace common_interface
}  // namespace quor
