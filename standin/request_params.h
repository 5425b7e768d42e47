// Strict readers of request parameters for the stand-in's controller-wide
// tables (runtime machine, registers): the readers of io_params.h, plus
// ranged integers, unsigned addresses and 64-bit values, and arrays of any
// element. A wrong form answers "Invalid params" (-32602) through
// io_params::checked.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "io_params.h"

namespace morv_standin {
namespace request_params {

using namespace io_params;

/// Any JSON integer in [lo, hi]; `key` names it in the error.
inline int64_t integerIn(const json& v, const char* key, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) throw BadParams(std::string("\"") + key + "\" is not an integer");
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (hi < 0 || u > static_cast<uint64_t>(hi)) throw BadParams(std::string("\"") + key + "\" is out of range");
    return static_cast<int64_t>(u);
  }
  const int64_t x = v.get<int64_t>();
  if (x < lo || x > hi) throw BadParams(std::string("\"") + key + "\" is out of range");
  return x;
}

/// A non-negative integer that fits `unsigned int`.
inline unsigned int address(const json& params, const char* key) {
  return static_cast<unsigned int>(integerIn(member(params, key), key, 0, std::numeric_limits<unsigned int>::max()));
}

/// A non-negative integer over the whole unsigned 64-bit range.
inline uint64_t unsigned64(const json& params, const char* key) {
  const json& v = member(params, key);
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
  throw BadParams(std::string("\"") + key + "\" is not an unsigned integer");
}

/// A floating-point value (null, for NaN or an infinity, reads as NaN).
inline double numberOf(const json& v, const char* key) {
  if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (!v.is_number_float()) throw BadParams(std::string("\"") + key + "\" is not a floating-point number");
  return v.get<double>();
}

/// An array whose every element `read(element, key)` accepts.
template <typename Read>
auto arrayOf(const json& params, const char* key, Read read) {
  const json& v = member(params, key);
  if (!v.is_array()) throw BadParams(std::string("\"") + key + "\" is not an array");
  std::vector<decltype(read(v, key))> out;
  out.reserve(v.size());
  for (const auto& e : v) out.push_back(read(e, key));
  return out;
}

}  // namespace request_params
}  // namespace morv_standin
