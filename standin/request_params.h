// Strict readers of request parameters for the stand-in's controller-wide
// tables (runtime machine, registers). A missing key or a value of the
// wrong JSON form (a fraction where an integer belongs, 1 where a boolean
// belongs, an integer where the client must write a floating-point number)
// answers "Invalid params" (-32602) instead of being coerced, so the
// stand-in shows what a client sent wrongly.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rpc_service.h"

namespace morv_standin {
namespace request_params {

struct BadParams : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const json& member(const json& params, const char* key) {
  if (!params.is_object() || !params.contains(key)) throw BadParams(std::string("missing \"") + key + "\"");
  return params[key];
}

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

inline int integer(const json& params, const char* key) {
  return static_cast<int>(
      integerIn(member(params, key), key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// A non-negative integer that fits `unsigned int`.
inline unsigned int address(const json& params, const char* key) {
  return static_cast<unsigned int>(integerIn(member(params, key), key, 0, std::numeric_limits<unsigned int>::max()));
}

/// A non-negative integer over the whole unsigned 64-bit range.
inline uint64_t unsigned64(const json& params, const char* key) {
  const json& v = member(params, key);
  if (!v.is_number_unsigned()) {
    if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
    throw BadParams(std::string("\"") + key + "\" is not an unsigned integer");
  }
  return v.get<uint64_t>();
}

inline bool boolean(const json& params, const char* key) {
  const json& v = member(params, key);
  if (!v.is_boolean()) throw BadParams(std::string("\"") + key + "\" is not a boolean");
  return v.get<bool>();
}

/// A floating-point number; the client writes every double with a point,
/// and NaN or an infinity as null (read as NaN).
inline double numberOf(const json& v, const char* key) {
  if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (!v.is_number_float()) throw BadParams(std::string("\"") + key + "\" is not a floating-point number");
  return v.get<double>();
}

inline double number(const json& params, const char* key) { return numberOf(member(params, key), key); }

inline std::string text(const json& params, const char* key) {
  const json& v = member(params, key);
  if (!v.is_string()) throw BadParams(std::string("\"") + key + "\" is not a string");
  return v.get<std::string>();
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

/// Wraps a handler so that a BadParams becomes the JSON-RPC error -32602.
template <typename Handler>
MethodHandler checked(Handler handler) {
  return [handler = std::move(handler)](const json& params) -> MethodResult {
    try {
      return handler(params);
    } catch (const BadParams& e) {
      return RpcError{-32602, "Invalid params", json(e.what())};
    } catch (const json::exception& e) {
      return RpcError{-32602, "Invalid params", json(e.what())};
    }
  };
}

}  // namespace request_params
}  // namespace morv_standin
