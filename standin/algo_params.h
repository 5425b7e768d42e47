// Parameter reading for the stand-in's algorithm and service tables. A
// request whose parameters are missing or of the wrong form is answered
// with the error -32602 instead of letting an exception reach the server.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "rpc_service.h"

namespace morv_standin {
namespace params {

using Rows = std::vector<std::vector<double>>;

/// Wraps a handler body; std::exception (the JSON library's included)
/// becomes the answer "Invalid params: " + what().
inline MethodHandler guarded(std::function<json(const json& p)> body) {
  return [body = std::move(body)](const json& p) -> MethodResult {
    try {
      return MethodResult(body(p));
    } catch (const std::exception& e) {
      return RpcError{-32602, std::string("Invalid params: ") + e.what(), std::nullopt};
    }
  };
}

/// A JSON integer within [lo, hi]; fractions and other types are refused.
inline std::int64_t integer(const json& p, const char* key, std::int64_t lo = std::numeric_limits<int>::min(),
                            std::int64_t hi = std::numeric_limits<int>::max()) {
  const json& v = p.at(key);
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
      throw std::out_of_range(std::string(key) + " too large");
    }
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  }
  if (!v.is_number_integer()) throw std::invalid_argument(std::string(key) + " must be an integer");
  const std::int64_t value = v.get<std::int64_t>();
  if (value < lo || value > hi) throw std::out_of_range(std::string(key) + " out of range");
  return value;
}

/// A non-negative JSON integer over the full unsigned 64-bit range.
inline std::uint64_t unsignedInteger(const json& p, const char* key) {
  const json& v = p.at(key);
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  throw std::invalid_argument(std::string(key) + " must be a non-negative integer");
}

inline double number(const json& p, const char* key) {
  const json& v = p.at(key);
  if (!v.is_number()) throw std::invalid_argument(std::string(key) + " must be a number");
  return v.get<double>();
}

inline std::vector<double> numbers(const json& p, const char* key) {
  const json& v = p.at(key);
  if (!v.is_array()) throw std::invalid_argument(std::string(key) + " must be an array");
  std::vector<double> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    if (!e.is_number()) throw std::invalid_argument(std::string(key) + " must hold numbers");
    out.push_back(e.get<double>());
  }
  return out;
}

inline Rows rows(const json& p, const char* key) {
  const json& v = p.at(key);
  if (!v.is_array()) throw std::invalid_argument(std::string(key) + " must be an array of arrays");
  Rows out;
  out.reserve(v.size());
  for (const auto& row : v) out.push_back(numbers(json{{"row", row}}, "row"));
  return out;
}

inline std::string text(const json& p, const char* key) { return p.at(key).get<std::string>(); }
inline bool flag(const json& p, const char* key) { return p.at(key).get<bool>(); }

/// Bytes sent as signed values -128..127.
inline std::vector<unsigned char> signedBytes(const json& p, const char* key) {
  const json& v = p.at(key);
  if (!v.is_array()) throw std::invalid_argument(std::string(key) + " must be an array of bytes");
  std::vector<unsigned char> out;
  out.reserve(v.size());
  for (const auto& e : v) out.push_back(static_cast<unsigned char>(integer(json{{"byte", e}}, "byte", -128, 127)));
  return out;
}

}  // namespace params
}  // namespace morv_standin
