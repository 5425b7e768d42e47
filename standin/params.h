// How every method of the stand-in reads its parameters: JSON values as the
// controller takes them. An integer is accepted where a double belongs (a
// JSON number is a number), null is the client's form of NaN and infinities
// and reads as NaN; an integer must be a JSON integer within its type's
// range, a boolean a JSON boolean, a string a JSON string. A missing key or
// a value of the wrong form throws BadParams, which checked() turns into the
// error object -32602 "Invalid params" with the reason as its data. Whether
// a well-formed value is usable (a finite distance, an index the bank has)
// is the method's own rule, usually answered with a status.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rpc_service.h"

namespace morv_standin {
namespace params {

using Rows = std::vector<std::vector<double>>;

struct BadParams : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

inline std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

/// The member `key` of an object of parameters.
inline const json& member(const json& p, const char* key) {
  if (!p.is_object()) throw BadParams("the parameters are not an object");
  const auto it = p.find(key);
  if (it == p.end()) throw BadParams("missing " + quoted(key));
  return *it;
}

/// A JSON integer in [lo, hi]; `key` names it in the reason.
inline int64_t integerValue(const json& v, const char* key, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) throw BadParams(quoted(key) + " is not an integer");
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (hi < 0 || u > static_cast<uint64_t>(hi)) throw BadParams(quoted(key) + " is out of range");
    return static_cast<int64_t>(u);
  }
  const int64_t x = v.get<int64_t>();
  if (x < lo || x > hi) throw BadParams(quoted(key) + " is out of range");
  return x;
}

/// An integer that fits `int`.
inline int integer(const json& p, const char* key) {
  return static_cast<int>(
      integerValue(member(p, key), key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline int64_t integer(const json& p, const char* key, int64_t lo, int64_t hi) {
  return integerValue(member(p, key), key, lo, hi);
}

/// A non-negative integer over the whole unsigned 64-bit range.
inline uint64_t unsigned64(const json& p, const char* key) {
  const json& v = member(p, key);
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
  throw BadParams(quoted(key) + " is not a non-negative integer");
}

/// A non-negative integer that fits `unsigned int`.
inline unsigned int address(const json& p, const char* key) {
  return static_cast<unsigned int>(integer(p, key, 0, std::numeric_limits<unsigned int>::max()));
}

/// Any JSON number (null: NaN).
inline double numberValue(const json& v, const char* key) {
  if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (!v.is_number()) throw BadParams(quoted(key) + " is not a number");
  return v.get<double>();
}

inline double number(const json& p, const char* key) { return numberValue(member(p, key), key); }

/// A number that a computation can use: NaN and infinities are refused.
inline double finite(const json& p, const char* key) {
  const double x = number(p, key);
  if (!std::isfinite(x)) throw BadParams(quoted(key) + " is not finite");
  return x;
}

/// Checks that each key holds a finite number.
inline void finiteEach(const json& p, std::initializer_list<const char*> keys) {
  for (const char* key : keys) finite(p, key);
}

inline const json& array(const json& p, const char* key) {
  const json& v = member(p, key);
  if (!v.is_array()) throw BadParams(quoted(key) + " is not an array");
  return v;
}

/// An array whose every element `read(element, key)` accepts.
template <typename Read>
auto arrayOf(const json& p, const char* key, Read read) {
  const json& v = array(p, key);
  std::vector<decltype(read(v, key))> out;
  out.reserve(v.size());
  for (const auto& e : v) out.push_back(read(e, key));
  return out;
}

inline std::vector<double> numbers(const json& p, const char* key) { return arrayOf(p, key, numberValue); }

/// Numbers a computation can use: NaN and infinities are refused.
inline std::vector<double> finiteNumbersValue(const json& v, const char* key) {
  if (!v.is_array()) throw BadParams(quoted(key) + " is not an array");
  std::vector<double> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    const double x = numberValue(e, key);
    if (!std::isfinite(x)) throw BadParams(quoted(key) + " holds a value that is not finite");
    out.push_back(x);
  }
  return out;
}

inline std::vector<double> finiteNumbers(const json& p, const char* key) {
  return finiteNumbersValue(member(p, key), key);
}

/// An array of arrays of finite numbers.
inline Rows rows(const json& p, const char* key) { return arrayOf(p, key, finiteNumbersValue); }

inline std::string textValue(const json& v, const char* key) {
  if (!v.is_string()) throw BadParams(quoted(key) + " is not a string");
  return v.get<std::string>();
}

inline std::string text(const json& p, const char* key) { return textValue(member(p, key), key); }

inline std::vector<std::string> texts(const json& p, const char* key) { return arrayOf(p, key, textValue); }

inline bool flagValue(const json& v, const char* key) {
  if (!v.is_boolean()) throw BadParams(quoted(key) + " is not a boolean");
  return v.get<bool>();
}

inline bool flag(const json& p, const char* key) { return flagValue(member(p, key), key); }

inline std::vector<int> integers(const json& p, const char* key) {
  return arrayOf(p, key, [](const json& v, const char* k) {
    return static_cast<int>(integerValue(v, k, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  });
}

/// Bytes sent as signed values -128..127.
inline std::vector<unsigned char> signedBytes(const json& p, const char* key) {
  return arrayOf(p, key, [](const json& v, const char* k) {
    return static_cast<unsigned char>(integerValue(v, k, -128, 127));
  });
}

/// The object `key` (nested parameters).
inline const json& object(const json& p, const char* key) {
  const json& v = member(p, key);
  if (!v.is_object()) throw BadParams(quoted(key) + " is not an object");
  return v;
}

/// The error object of a refused parameter.
inline RpcError invalidParams(const std::string& why) { return RpcError{-32602, "Invalid params", json(why)}; }

/// Wraps a handler (json or MethodResult from the parameters) so that a
/// refused parameter answers -32602 instead of throwing on a server thread.
template <typename Handler>
MethodHandler checked(Handler handler) {
  return [handler = std::move(handler)](const json& p) -> MethodResult {
    try {
      return MethodResult(handler(p));
    } catch (const std::invalid_argument& e) {  // BadParams, or a computation's refusal
      return invalidParams(e.what());
    } catch (const std::out_of_range& e) {
      return invalidParams(e.what());
    } catch (const json::exception& e) {
      return invalidParams(e.what());
    }
  };
}

}  // namespace params
}  // namespace morv_standin
