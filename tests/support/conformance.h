// Conformance tables for the interface classes: each case calls one method
// with arguments given as JSON, and checks the exact request the stand-in
// received and the conversion of a sample result.
//
// The cases live in tests/conformance/<Class>.json so that the Python suite
// runs the same table through the bindings. A case:
//   {"method": "setPayload", "args": [2.0, [0, 0, 0.1], ...],
//    "params": {"aom": [...], "cog": [...], "m": 2.0, ...}   // null: no "params"
//    "result": 0,                                             // the stand-in's answer
//    "expected": 0}                                           // the return value as JSON
// Enum arguments are {"enum": "TaskFrameType", "value": 1} (or a plain
// integer); enum results compare as their integer values, tuples as arrays.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "controller.h"
#include "core/json_forms.h"
#include "morv/core/error.h"

namespace conformance {

using json = nlohmann::json;

// ---- arguments from JSON -------------------------------------------------
/// While set (on this thread), the readers below replace every floating
/// point argument by NaN or an infinity, or make every string argument
/// invalid UTF-8, and count what they replaced: one case then checks how a
/// method treats such values.
enum class Poison { None, Numbers, Text };
struct PoisonState {
  Poison mode = Poison::None;
  int replaced = 0;
};
inline PoisonState& poison() {
  static thread_local PoisonState state;
  return state;
}
/// Sets the mode for its lifetime.
struct PoisonScope {
  explicit PoisonScope(Poison mode) { poison() = {mode, 0}; }
  ~PoisonScope() { poison() = {}; }
  PoisonScope(const PoisonScope&) = delete;
  PoisonScope& operator=(const PoisonScope&) = delete;
};

template <typename T, typename Enable = void>
struct Arg {
  static T from(const json& j) { return j.get<T>(); }
};
template <typename T>
struct Arg<T, std::enable_if_t<std::is_floating_point<T>::value>> {
  static T from(const json& j) {
    if (poison().mode != Poison::Numbers) return j.get<T>();
    switch (poison().replaced++ % 3) {
      case 0: return std::numeric_limits<T>::quiet_NaN();
      case 1: return std::numeric_limits<T>::infinity();
      default: return -std::numeric_limits<T>::infinity();
    }
  }
};
template <>
struct Arg<std::string> {
  static std::string from(const json& j) {
    if (poison().mode != Poison::Text) return j.get<std::string>();
    // A byte that is never UTF-8, or a sequence cut short.
    return j.get<std::string>() + (poison().replaced++ % 2 == 0 ? "\xff" : "\xe4\xbd");
  }
};
template <typename T>
struct Arg<T, std::enable_if_t<std::is_enum<T>::value>> {
  static T from(const json& j) { return static_cast<T>(j.is_object() ? j.at("value").get<int>() : j.get<int>()); }
};
template <typename T>
struct Arg<std::vector<T>> {
  static std::vector<T> from(const json& j) {
    std::vector<T> out;
    for (const auto& e : j) out.push_back(Arg<T>::from(e));
    return out;
  }
};

// ---- results to JSON -----------------------------------------------------
template <typename T>
json out(const T& value);

template <typename T, typename Enable = void>
struct Out {
  static json to(const T& v) { return json(v); }
};
template <typename T>
struct Out<T, std::enable_if_t<std::is_enum<T>::value>> {
  static json to(const T& v) { return static_cast<int>(v); }
};
template <typename T>
struct Out<std::vector<T>> {
  static json to(const std::vector<T>& v) {
    json a = json::array();
    for (const auto& e : v) a.push_back(out(e));
    return a;
  }
};
template <typename T>
struct Out<std::unordered_map<std::string, T>> {
  static json to(const std::unordered_map<std::string, T>& v) {
    json o = json::object();
    for (const auto& e : v) o[e.first] = out(e.second);
    return o;
  }
};
template <typename... Ts>
struct Out<std::tuple<Ts...>> {
  static json to(const std::tuple<Ts...>& v) {
    json a = json::array();
    std::apply([&](const auto&... e) { (a.push_back(out(e)), ...); }, v);
    return a;
  }
};
template <typename T>
json out(const T& value) {
  return Out<T>::to(value);
}

// ---- the method registry -------------------------------------------------
template <typename Obj>
using Invoker = std::function<json(Obj&, const json& args)>;

template <typename Obj, typename R, typename... Args, std::size_t... I>
json call(Obj& obj, R (Obj::*method)(Args...), const json& args, std::index_sequence<I...>) {
  if constexpr (std::is_void<R>::value) {
    (obj.*method)(Arg<std::decay_t<Args>>::from(args.at(I))...);
    return nullptr;
  } else {
    return out((obj.*method)(Arg<std::decay_t<Args>>::from(args.at(I))...));
  }
}

/// Wraps a member function: arguments are read from the JSON array by
/// position into the parameter types, the result is written as JSON (null
/// for void).
template <typename Obj, typename R, typename... Args>
Invoker<Obj> invoker(R (Obj::*method)(Args...)) {
  return [method](Obj& obj, const json& args) -> json {
    if (args.size() != sizeof...(Args)) throw std::invalid_argument("wrong number of arguments");
    return call(obj, method, args, std::index_sequence_for<Args...>{});
  };
}

template <typename Obj>
using Registry = std::vector<std::pair<std::string, Invoker<Obj>>>;

inline json loadCases(const std::string& name) {
  const std::string path = std::string(MORV_TESTS_DIR) + "/conformance/" + name + ".json";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  return json::parse(in);
}

/// Runs every case of `cases` on `obj`, whose remote names start with
/// `prefix` ("rob1.RobotConfig" or "Math"). Every method of the registry
/// must have at least one case, and every case must name a registered method.
template <typename Obj>
void runCases(morv_standin::RpcService& service, Obj& obj, const std::string& prefix, const Registry<Obj>& registry,
              const json& cases) {
  std::map<std::string, const Invoker<Obj>*> by_name;
  for (const auto& entry : registry) by_name[entry.first] = &entry.second;
  std::map<std::string, int> covered;
  for (const auto& c : cases) {
    const std::string method = c.at("method").get<std::string>();
    SCOPED_TRACE(method + " " + c.dump());
    const auto it = by_name.find(method);
    if (it == by_name.end()) {
      ADD_FAILURE() << "no such method in the registry";
      continue;
    }
    ++covered[method];
    const std::string remote = prefix + "." + method;
    service.setResult(remote, c.value("result", json()));
    const std::size_t before = service.requestCount();
    json got;
    try {
      got = (*it->second)(obj, c.value("args", json::array()));
    } catch (const quor::common_interface::MorvException& e) {
      ADD_FAILURE() << "MorvException " << e.code() << ": " << e.what();
      continue;
    }
    ASSERT_EQ(service.requestCount(), before + 1);
    const std::string text = service.requests().back();
    const json request = json::parse(text);
    // The exact text: compact, keys sorted, "params" only with parameters.
    json expected_request = {{"id", request.at("id")}, {"jsonrpc", "2.0"}, {"method", remote}};
    const json& params = c.contains("params") ? c.at("params") : json();
    if (!params.is_null()) expected_request["params"] = params;
    EXPECT_EQ(text, expected_request.dump());
    if (c.contains("expected")) {
      EXPECT_EQ(got, c.at("expected")) << got.dump();
    }
  }
  for (const auto& entry : registry) EXPECT_GT(covered[entry.first], 0) << "no case for " << entry.first;
}

}  // namespace conformance
