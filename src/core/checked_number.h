// Floating-point numbers from the network cut to an integer type without
// undefined behaviour: NaN, infinities and values the type cannot hold are
// refused, and each caller reports the refusal in its own way.
#pragma once

#include <cmath>
#include <limits>

namespace quor {

/// Truncates `value` toward zero into `out`; false (and `out` unchanged)
/// when the result does not fit Int.
template <typename Int>
bool truncateInto(double value, Int& out) noexcept {
  const double cut = std::trunc(value);
  const double past_max = std::ldexp(1.0, std::numeric_limits<Int>::digits);  // max + 1, exact
  const double lowest = std::numeric_limits<Int>::is_signed ? -past_max : 0.0;
  if (!(cut >= lowest && cut < past_max)) return false;
  out = static_cast<Int>(cut);
  return true;
}

}  // namespace quor
