// Conversions of the controller's doubles into the legacy records' integer
// and float fields. A plain cast of a value outside the target's range (or
// of NaN to an integer) is undefined behaviour, and the controller's numbers
// are not ours to trust.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace quor {
namespace legacy {

/// Truncates toward zero, clamped to T's range; NaN gives 0.
template <typename T>
T truncateClamped(double value) noexcept {
  static_assert(std::is_integral<T>::value, "an integer type");
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

/// A double as a float: beyond the float range it becomes an infinity of
/// its sign; NaN stays NaN.
inline float narrowToFloat(double value) noexcept {
  if (value > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
  if (value < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

/// The low 16 bits of a value, read as a signed 16-bit number.
inline std::int16_t low16Bits(std::int32_t value) noexcept {
  const auto bits = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
  return static_cast<std::int16_t>(bits <= 0x7FFF ? bits : static_cast<int>(bits) - 0x10000);
}

}  // namespace legacy
}  // namespace quor
