// Strict readers of request parameters for the stand-in's I/O and force
// tables. A missing key or a value of the wrong JSON type (a fraction where
// an integer belongs, 1 where a boolean belongs) answers "Invalid params"
// instead of being coerced: the stand-in shows what a client sent wrongly.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rpc_service.h"

namespace morv_standin {
namespace io_params {

struct BadParams : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const json& member(const json& params, const char* key) {
  if (!params.is_object() || !params.contains(key)) throw BadParams(std::string("missing \"") + key + "\"");
  return params[key];
}

inline int integer(const json& params, const char* key) {
  const json& v = member(params, key);
  if (!v.is_number_integer()) throw BadParams(std::string("\"") + key + "\" is not an integer");
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) throw BadParams("out of range");
    return static_cast<int>(v.get<uint64_t>());
  }
  const int64_t x = v.get<int64_t>();
  if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) throw BadParams("out of range");
  return static_cast<int>(x);
}

inline bool boolean(const json& params, const char* key) {
  const json& v = member(params, key);
  if (!v.is_boolean()) throw BadParams(std::string("\"") + key + "\" is not a boolean");
  return v.get<bool>();
}

/// A floating-point number; the client writes every double with a point,
/// and NaN or an infinity as null (read back as NaN).
inline double number(const json& params, const char* key) {
  const json& v = member(params, key);
  if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (!v.is_number_float()) throw BadParams(std::string("\"") + key + "\" is not a floating-point number");
  return v.get<double>();
}

inline std::string text(const json& params, const char* key) {
  const json& v = member(params, key);
  if (!v.is_string()) throw BadParams(std::string("\"") + key + "\" is not a string");
  return v.get<std::string>();
}

/// An array of floating-point numbers (null stands for NaN/inf).
inline std::vector<double> numbers(const json& params, const char* key) {
  const json& v = member(params, key);
  if (!v.is_array()) throw BadParams(std::string("\"") + key + "\" is not an array");
  std::vector<double> out;
  for (const auto& e : v) {
    if (e.is_null()) {
      out.push_back(std::numeric_limits<double>::quiet_NaN());
    } else if (e.is_number_float()) {
      out.push_back(e.get<double>());
    } else {
      throw BadParams(std::string("\"") + key + "\" holds a value that is not a floating-point number");
    }
  }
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

}  // namespace io_params
}  // namespace morv_standin
