// RegisterControl of the stand-in, part one: typed registers and named
// variables, kept controller-wide so that what any client writes reads back.
// (The Modbus signals are in register_modbus.cpp.)
//
// - Registers: 256 of each kind (bool, int32, float and double inputs and
//   outputs, and int16 registers), all 0 at first; addresses 0 to 255. A
//   setter outside that range, or given a NaN, an infinity or (for a float)
//   a number beyond float's range, answers 5 (invalid argument) and changes
//   nothing; a getter outside it answers the error -32602 ("address N is
//   out of range").
// - Named variables: a value and a type name ("bool", "int32", "float",
//   "double", "string", "vec_char", "vec_int32", "vec_float",
//   "vec_double") per key. A writer stores its value under that type
//   (replacing whatever was there) and stamps it with the stand-in's clock
//   in milliseconds since the epoch, the clock of
//   SystemInfo.getControlSystemTime; variableUpdated(key, since) is true
//   when the key was written at or after `since`. A reader answers the
//   stored value when the key holds one of its type, else its default (a
//   default holding NaN or an infinity answers -32602: it has no JSON form).
//   getNamedVariableType answers "" for an unknown key; clearNamedVariable
//   answers 5 for one. An empty key, or a NaN or infinity in a value,
//   answers 5 from a writer.
// - Char vectors travel as signed bytes: an element outside -128 to 127 is
//   a parameter of the wrong form.
//
// Parameters of the wrong JSON form (a fraction where an integer belongs, a
// value outside its C++ type) answer -32602 (params.h).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalog.h"
#include "register_model.h"
#include "params.h"

namespace morv_standin {

namespace {

using namespace params;

constexpr int kOk = 0;
constexpr int kInvalidArgument = 5;
constexpr std::size_t kRegisterCount = 256;

/// Reads one value of a register or variable kind: its JSON form as stored
/// and answered, and whether it is acceptable (finite numbers only).
struct ValueForm {
  std::function<json(const json& v, const char* key)> read;  // throws BadParams on a wrong form
  std::function<bool(const json& v)> acceptable;
};

bool allFinite(const json& v) {
  if (v.is_array()) {
    for (const auto& e : v) {
      if (!allFinite(e)) return false;
    }
    return true;
  }
  return !v.is_number_float() || std::isfinite(v.get<double>());
}
bool anyValue(const json&) { return true; }

json readBool(const json& v, const char* key) { return flagValue(v, key); }
json readInt32(const json& v, const char* key) {
  return integerValue(v, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
json readInt16(const json& v, const char* key) {
  return integerValue(v, key, std::numeric_limits<short>::min(), std::numeric_limits<short>::max());
}
json readChar(const json& v, const char* key) { return integerValue(v, key, -128, 127); }
// NaN and infinities come as null; they are kept as NaN and refused later.
json readDouble(const json& v, const char* key) { return numberValue(v, key); }
// A value beyond float's range is refused like NaN.
json readFloat(const json& v, const char* key) {
  const double d = numberValue(v, key);
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(static_cast<float>(d));
}
json readString(const json& v, const char* key) { return textValue(v, key); }
std::function<json(const json&, const char*)> vectorOf(json (*element)(const json&, const char*)) {
  return [element](const json& v, const char* key) {
    if (!v.is_array()) throw BadParams(std::string("\"") + key + "\" is not an array");
    json out = json::array();
    for (const auto& e : v) out.push_back(element(e, key));
    return out;
  };
}

uint64_t nowMilliseconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

class RegisterTable {
 public:
  RegisterTable(RpcService& service, std::shared_ptr<RegisterModel> model)
      : service_(service), model_(std::move(model)) {}

  void add(const std::string& method, std::function<json(RegisterModel&, const json&)> body) {
    service_.addMethod("RegisterControl." + method, checked([model = model_, body = std::move(body)](const json& p) {
                         std::lock_guard<std::mutex> guard(model->mutex);
                         return MethodResult(body(*model, p));
                       }));
  }

  /// get<name>(address) and set<name>(address, value) over a new bank of
  /// registers holding `zero`.
  void addRegister(const std::string& get, const std::string& set, const ValueForm& form, const json& zero) {
    std::size_t bank = 0;
    {
      std::lock_guard<std::mutex> guard(model_->mutex);
      bank = model_->banks.size();
      model_->banks.emplace_back(kRegisterCount, zero);
    }
    add(get, [bank](RegisterModel& m, const json& p) {
      const unsigned int at = address(p, "address");
      const std::vector<json>& cells = m.banks[bank];
      if (at >= cells.size()) throw BadParams("address " + std::to_string(at) + " is out of range");
      return cells[at];
    });
    add(set, [bank, form](RegisterModel& m, const json& p) {
      const unsigned int at = address(p, "address");
      const json value = form.read(member(p, "value"), "value");
      std::vector<json>& cells = m.banks[bank];
      if (at >= cells.size() || !form.acceptable(value)) return json(kInvalidArgument);
      cells[at] = value;
      return json(kOk);
    });
  }

  /// get<name>(key, default_value) and set<name>(key, value) of one type.
  void addVariable(const std::string& name, const std::string& type, const ValueForm& form) {
    add("get" + name, [type, form](RegisterModel& m, const json& p) {
      const std::string key = text(p, "key");
      const json fallback = form.read(member(p, "default_value"), "default_value");
      const auto it = m.variables.find(key);
      if (it != m.variables.end() && it->second.type == type) return it->second.value;
      // NaN has no JSON form to answer with.
      if (!form.acceptable(fallback)) throw BadParams("\"default_value\" is not finite");
      return fallback;
    });
    add("set" + name, [type, form](RegisterModel& m, const json& p) {
      const std::string key = text(p, "key");
      const json value = form.read(member(p, "value"), "value");
      if (key.empty() || !form.acceptable(value)) return json(kInvalidArgument);
      m.variables[key] = RegisterModel::Variable{type, value, nowMilliseconds()};
      return json(kOk);
    });
  }

 private:
  RpcService& service_;
  std::shared_ptr<RegisterModel> model_;
};

void addRegisters(RegisterTable& table) {
  const ValueForm boolean{readBool, anyValue};
  const ValueForm int32{readInt32, anyValue};
  const ValueForm float32{readFloat, allFinite};
  const ValueForm float64{readDouble, allFinite};
  for (const std::string side : {"Input", "Output"}) {
    table.addRegister("getBool" + side, "setBool" + side, boolean, false);
    table.addRegister("getInt32" + side, "setInt32" + side, int32, 0);
    table.addRegister("getFloat" + side, "setFloat" + side, float32, 0.0);
    table.addRegister("getDouble" + side, "setDouble" + side, float64, 0.0);
  }
  table.addRegister("getInt16Register", "setInt16Register", ValueForm{readInt16, anyValue}, 0);
}

void addNamedVariables(RegisterTable& table) {
  table.addVariable("Bool", "bool", ValueForm{readBool, anyValue});
  table.addVariable("VecChar", "vec_char", ValueForm{vectorOf(readChar), anyValue});
  table.addVariable("Int32", "int32", ValueForm{readInt32, anyValue});
  table.addVariable("VecInt32", "vec_int32", ValueForm{vectorOf(readInt32), anyValue});
  table.addVariable("Float", "float", ValueForm{readFloat, allFinite});
  table.addVariable("VecFloat", "vec_float", ValueForm{vectorOf(readFloat), allFinite});
  table.addVariable("Double", "double", ValueForm{readDouble, allFinite});
  table.addVariable("VecDouble", "vec_double", ValueForm{vectorOf(readDouble), allFinite});
  table.addVariable("String", "string", ValueForm{readString, anyValue});

  table.add("variableUpdated", [](RegisterModel& m, const json& p) {
    const std::string key = text(p, "key");
    const uint64_t since = unsigned64(p, "since");
    const auto it = m.variables.find(key);
    return json(it != m.variables.end() && it->second.written_ms >= since);
  });
  table.add("hasNamedVariable", [](RegisterModel& m, const json& p) { return json(m.variables.count(text(p, "key")) != 0); });
  table.add("getNamedVariableType", [](RegisterModel& m, const json& p) {
    const auto it = m.variables.find(text(p, "key"));
    return json(it == m.variables.end() ? std::string() : it->second.type);
  });
  table.add("clearNamedVariable", [](RegisterModel& m, const json& p) {
    return json(m.variables.erase(text(p, "key")) != 0 ? kOk : kInvalidArgument);
  });
}

}  // namespace

void addRegisterControlMethods(RpcService& service) {
  const auto model = std::make_shared<RegisterModel>();
  RegisterTable table(service, model);
  addRegisters(table);
  addNamedVariables(table);
  addModbusSignalMethods(service, model);
}

}  // namespace morv_standin
