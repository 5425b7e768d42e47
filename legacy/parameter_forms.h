// Conversions of the legacy parameter calls: the safety configuration into
// the controller's safety record, controller numbers into the integer fields
// of the joint data table, the regulated speed fraction. Pure: no
// controller call, no state.
#pragma once

#include <cstdint>
#include <string>

#include "morv/core/enums.h"
#include "morv/core/safety_parameters.h"
#include "morv/legacy/rs_types.h"

namespace quor {
namespace legacy {

/// The controller's safety record of a legacy configuration: the first
/// parameter block gets power, momentum, tool speed, tool force and the six
/// joint speed limits (as floats, unscaled). Every other limit of the
/// record is 0 and every list empty, tp_3pe_for_handguide included (0, not
/// the record's default 1): the older interface sent those as zeros.
common_interface::RobotSafetyParameterRange safetyParametersOf(const morv_robot_namespace::RobotSafetyConfig& config);

/// The operational mode of the configuration's mode byte; false for a byte
/// other than 0 (Disabled), 1 (Automatic) and 2 (Manual).
bool operationalModeOf(std::uint8_t byte, common_interface::OperationalModeType& mode) noexcept;

/// A controller number as a 32-bit field of the joint data: truncated
/// towards zero, clamped to the int32 range, NaN as 0.
std::int32_t jointDataInt32(double value) noexcept;

/// A 16-bit field of the joint data: the low 16 bits of jointDataInt32.
std::int16_t jointDataInt16(double value) noexcept;

/// The speed fraction of the regulated speed mode: |speed| / reference.
/// Returns 0 and sets `fraction`, or 10002 (fraction unchanged) when the
/// reference is not a finite number above 0, the speed is not finite, or
/// |speed| exceeds the reference.
int regulateSpeedFraction(double speed, double reference, double& fraction) noexcept;

/// The controller software's version code as decimal text ("23000").
std::string versionText(int versionCode);

}  // namespace legacy
}  // namespace quor
