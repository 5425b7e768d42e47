// JSON forms of the enumerations and records (internal to the library).
//
// These are nlohmann's conversion hooks, found by argument-dependent lookup:
// `json j = value;`, `j.get<T>()` and element-wise list conversion work for
// every type and direction declared here. Enumerations travel by name:
// writing a value no table lists gives the table's first name, reading a
// name no table lists (or anything that is not a string) gives the first
// entry's value; enum conversion never throws.
//
// Directions that do not exist on the wire are deleted, so that a stray
// conversion fails to compile instead of silently sending a number (the
// JSON library would otherwise write and read enumerations as integers).
#pragma once

#include <nlohmann/json.hpp>

#include "morv/core/enums.h"
#include "morv/core/records.h"
#include "morv/core/safety_parameters.h"

namespace quor {
namespace common_interface {

// --- enumerations: written and read --------------------------------------
void to_json(nlohmann::json& j, OperationalModeType v);
void from_json(const nlohmann::json& j, OperationalModeType& v);
void to_json(nlohmann::json& j, StandardInputAction v);
void from_json(const nlohmann::json& j, StandardInputAction& v);
void to_json(nlohmann::json& j, StandardOutputRunState v);
void from_json(const nlohmann::json& j, StandardOutputRunState& v);
void to_json(nlohmann::json& j, TraceLevel v);
void from_json(const nlohmann::json& j, TraceLevel& v);

// --- enumerations: only read ----------------------------------------------
void from_json(const nlohmann::json& j, RobotModeType& v);
void from_json(const nlohmann::json& j, SafetyModeType& v);
void from_json(const nlohmann::json& j, RobotControlModeType& v);
void from_json(const nlohmann::json& j, RuntimeState& v);  // "Stepping" is not read
void from_json(const nlohmann::json& j, JointStateType& v);
void from_json(const nlohmann::json& j, JointServoModeType& v);
void to_json(nlohmann::json& j, RobotModeType v) = delete;
void to_json(nlohmann::json& j, SafetyModeType v) = delete;
void to_json(nlohmann::json& j, RobotControlModeType v) = delete;
void to_json(nlohmann::json& j, RuntimeState v) = delete;
void to_json(nlohmann::json& j, JointStateType v) = delete;
void to_json(nlohmann::json& j, JointServoModeType v) = delete;

// --- enumerations: only written -------------------------------------------
void to_json(nlohmann::json& j, TaskFrameType v);
void to_json(nlohmann::json& j, EnvelopingShape v);
void to_json(nlohmann::json& j, MoveAxis v);
void from_json(const nlohmann::json& j, TaskFrameType& v) = delete;
void from_json(const nlohmann::json& j, EnvelopingShape& v) = delete;
void from_json(const nlohmann::json& j, MoveAxis& v) = delete;

// --- enumerations without a JSON form (Python only) ----------------------
void to_json(nlohmann::json& j, SafetyInputAction v) = delete;
void from_json(const nlohmann::json& j, SafetyInputAction& v) = delete;
void to_json(nlohmann::json& j, SafetyOutputRunState v) = delete;
void from_json(const nlohmann::json& j, SafetyOutputRunState& v) = delete;
void to_json(nlohmann::json& j, ForceControlState v) = delete;
void from_json(const nlohmann::json& j, ForceControlState& v) = delete;
void to_json(nlohmann::json& j, RefFrameType v) = delete;
void from_json(const nlohmann::json& j, RefFrameType& v) = delete;

// --- records ----------------------------------------------------------------
/// Reads the keys "level", "timestamp", "code", "source", "args" in that
/// order, each required; throws the JSON library's exception of the first
/// failing key (403 missing key, 304 not an object, 302 wrong type). After a
/// throw the record is incomplete and must not be used.
void from_json(const nlohmann::json& j, RobotMsg& msg);

void to_json(nlohmann::json& j, const RtdeRecipe& recipe);
void to_json(nlohmann::json& j, const CircleParameters& params);
void to_json(nlohmann::json& j, const SpiralParameters& params);
void to_json(nlohmann::json& j, const Enveloping& body);
void to_json(nlohmann::json& j, const TrajConfig& config);

void to_json(nlohmann::json& j, const SafetyParameterSet& set);
void to_json(nlohmann::json& j, const SafetyTriggerPlane& plane);
void to_json(nlohmann::json& j, const SafetyCubic& cubic);
void to_json(nlohmann::json& j, const RobotSafetyParameterRange& range);

}  // namespace common_interface
}  // namespace quor
