// Conversions of peer numbers to integers with the JSON library's rules,
// except that a floating-point value outside the target's range is a type
// error instead of undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "core/checked_number.h"

namespace quor {
namespace morv_sdk {

[[noreturn]] inline void throwTypeError(const nlohmann::json& j, const char* expected) {
  throw nlohmann::json::type_error::create(302, std::string("type must be ") + expected + ", but is " + j.type_name(), &j);
}

/// Truncates toward zero; NaN and values outside Int's range throw.
template <typename Int>
Int truncateChecked(const nlohmann::json& j, double d) {
  Int out{};
  if (!truncateInto(d, out)) {
    throw nlohmann::json::type_error::create(
        302, "number " + nlohmann::json(d).dump() + " is out of the integer range", &j);
  }
  return out;
}

/// Numbers and booleans, as the library's conversion to int: integers keep
/// their low 32 bits, floats are truncated, booleans give 0 or 1.
inline int toInt32(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::number_integer:
      return static_cast<int>(j.get_ref<const nlohmann::json::number_integer_t&>());
    case nlohmann::json::value_t::number_unsigned:
      return static_cast<int>(j.get_ref<const nlohmann::json::number_unsigned_t&>());
    case nlohmann::json::value_t::number_float:
      return truncateChecked<int>(j, j.get_ref<const nlohmann::json::number_float_t&>());
    case nlohmann::json::value_t::boolean:
      return j.get_ref<const nlohmann::json::boolean_t&>() ? 1 : 0;
    default:
      throwTypeError(j, "number");
  }
}

/// Numbers only (no booleans), as the library's conversion to int64.
inline int64_t toInt64(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::number_integer:
      return j.get_ref<const nlohmann::json::number_integer_t&>();
    case nlohmann::json::value_t::number_unsigned:
      return static_cast<int64_t>(j.get_ref<const nlohmann::json::number_unsigned_t&>());
    case nlohmann::json::value_t::number_float:
      return truncateChecked<int64_t>(j, j.get_ref<const nlohmann::json::number_float_t&>());
    default:
      throwTypeError(j, "number");
  }
}

}  // namespace morv_sdk
}  // namespace quor
