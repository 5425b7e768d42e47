// Conversion of a JSON result to a stub's result type: the JSON library's
// standard conversion, except that a fraction too large for an integer
// type is an error instead of an undefined cast.
#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/checked_number.h"

namespace quor {
namespace jsonrpc_client {

/// A number that the target type cannot hold.
class ResultRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

template <typename T, typename Enable = void>
struct ResultConverter {
  static T convert(const nlohmann::json& j) { return j.get<T>(); }
};

template <typename T>
T convertResult(const nlohmann::json& j) {
  return ResultConverter<T>::convert(j);
}

/// Integers (not bool): any JSON number, a fraction cut toward zero, and
/// true/false as 1/0. A fraction outside the type's range throws.
template <typename T>
struct ResultConverter<T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value>> {
  static T convert(const nlohmann::json& j) {
    if (j.is_number_float()) {
      T out{};
      if (!truncateInto(j.get<double>(), out)) {
        throw ResultRangeError("number " + j.dump() + " is out of range for the result type");
      }
      return out;
    }
    return j.get<T>();
  }
};

/// float: true/false as 1/0 (as for the narrow integers; a double refuses
/// them); a double beyond float's range becomes the signed infinity, as
/// IEEE rounding gives, without relying on an undefined cast.
template <>
struct ResultConverter<float> {
  static float convert(const nlohmann::json& j) {
    if (j.is_boolean()) return j.get<bool>() ? 1.0f : 0.0f;
    const double value = j.get<double>();
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < std::numeric_limits<float>::lowest()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
  }
};

template <typename T>
struct ResultConverter<std::vector<T>> {
  static std::vector<T> convert(const nlohmann::json& j) {
    if (!j.is_array()) return j.get<std::vector<T>>();  // the library's type error
    std::vector<T> out;
    out.reserve(j.size());
    for (const auto& element : j) out.push_back(convertResult<T>(element));
    return out;
  }
};

template <typename T>
struct ResultConverter<std::unordered_map<std::string, T>> {
  static std::unordered_map<std::string, T> convert(const nlohmann::json& j) {
    if (!j.is_object()) return j.get<std::unordered_map<std::string, T>>();  // the library's type error
    std::unordered_map<std::string, T> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.emplace(it.key(), convertResult<T>(it.value()));
    return out;
  }
};

/// A tuple from an array by position; a missing element is the library's
/// out-of-range error, a non-array its type error (both from at()).
template <typename... Ts>
struct ResultConverter<std::tuple<Ts...>> {
  static std::tuple<Ts...> convert(const nlohmann::json& j) { return build(j, std::index_sequence_for<Ts...>{}); }

 private:
  template <std::size_t... I>
  static std::tuple<Ts...> build(const nlohmann::json& j, std::index_sequence<I...>) {
    return std::tuple<Ts...>{convertResult<Ts>(j.at(I))...};
  }
};

template <>
struct ResultConverter<nlohmann::json> {
  static nlohmann::json convert(const nlohmann::json& j) { return j; }
};

}  // namespace jsonrpc_client
}  // namespace quor
