// Conversions of the legacy parameter calls.
#include "parameter_forms.h"

#include <cmath>
#include <iterator>

#include "morv/legacy/rs_error.h"
#include "narrow.h"

namespace quor {
namespace legacy {

using common_interface::OperationalModeType;
using common_interface::RobotSafetyParameterRange;

// Only the first entry of params is filled. The joint speed limits are copied in full into qdmax.
RobotSafetyParameterRange safetyParametersOf(const morv_robot_namespace::RobotSafetyConfig& config) {
  // Value-initialised, never memset: the record holds vectors.
  RobotSafetyParameterRange range{};
  range.tp_3pe_for_handguide = 0;
  auto& limits = range.params[0];
  limits.power = narrowToFloat(config.powerLimit);
  limits.momentum = narrowToFloat(config.momentumLimit);
  limits.tcp_speed = narrowToFloat(config.tcpSpeedLimit);
  limits.tcp_force = narrowToFloat(config.tcpForceLimit);
  limits.qdmax.assign(std::begin(config.jointSpeedLimit), std::end(config.jointSpeedLimit));
  return range;
}

// Only bytes 0, 1 and 2 are mapped. Any other byte returns false and leaves `mode` unchanged.
bool operationalModeOf(std::uint8_t byte, OperationalModeType& mode) noexcept {
  switch (byte) {
    case 0: mode = OperationalModeType::Disabled; return true;
    case 1: mode = OperationalModeType::Automatic; return true;
    case 2: mode = OperationalModeType::Manual; return true;
    default: return false;
  }
}

std::int32_t jointDataInt32(double value) noexcept { return truncateClamped<std::int32_t>(value); }

// Example: 70000 stays 70000 as int32, and its low 16 bits give 4464. 40000 gives -25536.
std::int16_t jointDataInt16(double value) noexcept { return low16Bits(jointDataInt32(value)); }

// Example: speed -50 with reference 200 gives 0.25. On any ErrParam return, `fraction` is left
// unchanged; success returns 0.
int regulateSpeedFraction(double speed, double reference, double& fraction) noexcept {
  if (!std::isfinite(reference) || reference <= 0.0 || !std::isfinite(speed)) return morv_robot_namespace::ErrParam;
  const double magnitude = std::fabs(speed);
  if (magnitude > reference) return morv_robot_namespace::ErrParam;
  fraction = magnitude / reference;
  return 0;
}

// The code is written as plain decimal text.
std::string versionText(int versionCode) { return std::to_string(versionCode); }

}  // namespace legacy
}  // namespace quor
