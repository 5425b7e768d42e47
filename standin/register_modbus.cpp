// RegisterControl of the stand-in, part two: Modbus signals. No device is
// reached; the signals are a list kept in the order they were added, and
// the four list methods answer their names, types, values and errors (0)
// in that order.
//
// - Types: 0 coil and 2 holding register (outputs), 1 discrete input and 3
//   input register (inputs). modbusAddSignal needs a new non-empty name, a
//   non-empty device, a slave 0 to 247, an address 0 to 65535 and a known
//   type. modbusGetSignalStatus answers 0 for a known signal, -1 otherwise.
// - Outputs take values through modbusSetOutputSignal (a coil 0 or 1, a
//   holding register 0 to 65535) and read them back in the value list; a
//   pulse sets its value and leaves it set (its end is not modelled). Input
//   values stay 0.
// - Input actions go to discrete inputs and run states to coils, by their
//   wire names; update frequencies must be positive.
// - modbusSendCustomCommand needs an address, a slave 0 to 247 and a
//   function code 1 to 127; its data are bytes, 0 to 255 each.
//
// A command the model refuses answers 5 (invalid argument) and changes
// nothing; a parameter of the wrong JSON form, a data byte outside 0 to
// 255 or a value outside 0 to 65535 answers -32602.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "register_model.h"
#include "params.h"

namespace morv_standin {

namespace {

using namespace params;
using Signal = RegisterModel::Signal;

constexpr int kOk = 0;
constexpr int kInvalidArgument = 5;

// Every wire name of each value.
const std::set<std::string> kInputActions = {
    "Default", "Handguide", "GoHome", "StartProgram", "StopProgram", "PauseProgram", "PopupDismiss", "PowerOn",
    "PowerOff", "ResumeProgram", "SlowDown1", "SlowDown2", "SafeStop", "RunningGuard", "MoveToFirstPoint"};
const std::set<std::string> kOutputRunStates = {
    "None", "StopLow", "StopHigh", "RunningHigh", "PausedHigh", "AtHome", "Handguiding", "PowerOn",
    "RobotEmergencyStop", "SystemEmergencyStop", "InternalEmergencyStop", "ExternalEmergencyStop"};

enum SignalType { kCoil = 0, kDiscreteInput = 1, kHoldingRegister = 2, kInputRegister = 3 };

bool isOutput(const Signal& s) { return s.type == kCoil || s.type == kHoldingRegister; }
bool validSlave(int slave) { return slave >= 0 && slave <= 247; }

Signal* find(RegisterModel& m, const std::string& name) {
  const auto it = std::find_if(m.signals.begin(), m.signals.end(), [&](const Signal& s) { return s.name == name; });
  return it == m.signals.end() ? nullptr : &*it;
}

template <typename Field>
json column(const RegisterModel& m, Field Signal::*field) {
  json out = json::array();
  for (const auto& s : m.signals) out.push_back(s.*field);
  return out;
}

/// Writes `value` to an output signal if it can hold it.
int writeOutput(Signal* s, int value) {
  if (s == nullptr || !isOutput(*s) || (s->type == kCoil && value > 1)) return kInvalidArgument;
  s->value = value;
  return kOk;
}

using Add = std::function<void(const std::string&, std::function<json(RegisterModel&, const json&)>)>;

void addSignalList(const Add& add) {
  add("modbusAddSignal", [](RegisterModel& m, const json& p) {
    Signal s;
    s.device_info = text(p, "device_info");
    s.slave_number = integer(p, "slave_number");
    s.signal_address = integer(p, "signal_address");
    s.type = integer(p, "signal_type");
    s.name = text(p, "signal_name");
    s.sequential_mode = flag(p, "sequential_mode");
    const bool valid = !s.name.empty() && find(m, s.name) == nullptr && !s.device_info.empty() &&
                       validSlave(s.slave_number) && s.signal_address >= 0 && s.signal_address <= 65535 &&
                       s.type >= kCoil && s.type <= kInputRegister;
    if (!valid) return json(kInvalidArgument);
    m.signals.push_back(std::move(s));
    return json(kOk);
  });
  add("modbusDeleteSignal", [](RegisterModel& m, const json& p) {
    const Signal* s = find(m, text(p, "signal_name"));
    if (s == nullptr) return json(kInvalidArgument);
    m.signals.erase(m.signals.begin() + (s - m.signals.data()));
    return json(kOk);
  });
  add("modbusDeleteAllSignals", [](RegisterModel& m, const json&) {
    m.signals.clear();
    return json(kOk);
  });
  add("modbusGetSignalStatus",
      [](RegisterModel& m, const json& p) { return json(find(m, text(p, "signal_name")) != nullptr ? 0 : -1); });
  add("modbusGetSignalNames", [](RegisterModel& m, const json&) { return column(m, &Signal::name); });
  add("modbusGetSignalTypes", [](RegisterModel& m, const json&) { return column(m, &Signal::type); });
  add("modbusGetSignalValues", [](RegisterModel& m, const json&) { return column(m, &Signal::value); });
  add("modbusGetSignalErrors", [](RegisterModel& m, const json&) { return column(m, &Signal::error); });
}

void addSignalSettings(const Add& add) {
  add("modbusSendCustomCommand", [](RegisterModel&, const json& p) {
    const std::string ip = text(p, "IP");
    const int slave = integer(p, "slave_number");
    const int function_code = integer(p, "function_code");
    arrayOf(p, "data", [](const json& v, const char* key) { return integerValue(v, key, 0, 255); });
    const bool valid = !ip.empty() && validSlave(slave) && function_code >= 1 && function_code <= 127;
    return json(valid ? kOk : kInvalidArgument);
  });
  add("modbusSetDigitalInputAction", [](RegisterModel& m, const json& p) {
    const std::string robot = text(p, "robot_name");
    Signal* s = find(m, text(p, "signal_name"));
    const std::string action = text(p, "action");
    if (robot.empty() || s == nullptr || s->type != kDiscreteInput || kInputActions.count(action) == 0) {
      return json(kInvalidArgument);
    }
    s->robot_name = robot;
    s->input_action = action;
    return json(kOk);
  });
  add("modbusSetOutputRunstate", [](RegisterModel& m, const json& p) {
    const std::string robot = text(p, "robot_name");
    Signal* s = find(m, text(p, "signal_name"));
    const std::string runstate = text(p, "runstate");
    if (robot.empty() || s == nullptr || s->type != kCoil || kOutputRunStates.count(runstate) == 0) {
      return json(kInvalidArgument);
    }
    s->robot_name = robot;
    s->output_runstate = runstate;
    return json(kOk);
  });
  add("modbusSetOutputSignal", [](RegisterModel& m, const json& p) {
    Signal* s = find(m, text(p, "signal_name"));
    return json(writeOutput(s, static_cast<int>(integerValue(member(p, "value"), "value", 0, 65535))));
  });
  add("modbusSetOutputSignalPulse", [](RegisterModel& m, const json& p) {
    Signal* s = find(m, text(p, "signal_name"));
    const int value = static_cast<int>(integerValue(member(p, "value"), "value", 0, 65535));
    const double duration = number(p, "duration");
    if (!(std::isfinite(duration) && duration >= 0.0)) return json(kInvalidArgument);
    return json(writeOutput(s, value));
  });
  add("modbusSetSignalUpdateFrequency", [](RegisterModel& m, const json& p) {
    Signal* s = find(m, text(p, "signal_name"));
    const int frequency = integer(p, "update_frequency");
    if (s == nullptr || frequency <= 0) return json(kInvalidArgument);
    s->update_frequency = frequency;
    return json(kOk);
  });
}

}  // namespace

void addModbusSignalMethods(RpcService& service, const std::shared_ptr<RegisterModel>& model) {
  const Add add = [&service, model](const std::string& method, std::function<json(RegisterModel&, const json&)> body) {
    service.addMethod("RegisterControl." + method, checked([model, body = std::move(body)](const json& p) {
                        std::lock_guard<std::mutex> guard(model->mutex);
                        return MethodResult(body(*model, p));
                      }));
  };
  addSignalList(add);
  addSignalSettings(add);
}

}  // namespace morv_standin
