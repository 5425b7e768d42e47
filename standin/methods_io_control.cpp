// IoControl of the stand-in: a small model of one robot's I/O (see
// RobotModel). Outputs, input actions, output run states, analogue domains,
// the tool I/O direction, the tool voltage and the encoder settings read
// back what was set; inputs read what a test put into the model. A pulse
// sets its output and leaves it set (its end is not modelled).
//
// A setter given an index outside its bank, an unknown action or run-state
// name, a voltage other than 0, 12 or 24, a non-finite analogue value or a
// negative pulse duration answers the status 5 (invalid argument) and
// changes nothing; a getter given an index outside its bank, and any
// request whose parameters have the wrong JSON form, answers the error
// -32602.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "catalog.h"
#include "params.h"

namespace morv_standin {

namespace {

using namespace params;
using Model = RobotModel;
using Digital = RobotModel::DigitalBank;
using Analog = RobotModel::AnalogBank;
using Body = std::function<json(Model&, const json&)>;

// Setter statuses come back as the method's ordinary result value. Getters instead report a bad
// index as an RPC error through BadParams.
constexpr int kOk = 0;
constexpr int kInvalidArgument = 5;  // the controller's "invalid argument"

// The wire names the controller accepts (every name of each value).
const std::set<std::string> kInputActions = {
    "Default", "Handguide", "GoHome", "StartProgram", "StopProgram", "PauseProgram", "PopupDismiss",
    "PowerOn", "PowerOff", "ResumeProgram", "SlowDown1", "SlowDown2", "SafeStop", "RunningGuard",
    "MoveToFirstPoint"};
// The digital and the analogue output run-state setters share this one set of names.
const std::set<std::string> kOutputRunStates = {
    "None", "StopLow", "StopHigh", "RunningHigh", "PausedHigh", "AtHome",
    "Handguiding", "PowerOn", "RobotEmergencyStop", "SystemEmergencyStop", "InternalEmergencyStop",
    "ExternalEmergencyStop"};

// The cast to size_t happens only after index >= 0 has passed, so a negative index such as -1 is
// refused directly and is never turned into a huge unsigned value.
template <typename Points>
bool inBank(const Points& points, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < points.size();
}

/// The index of a getter: one the bank has, else -32602.
template <typename Points>
std::size_t readIndex(const json& p, const Points& points) {
  // For a bank of 8 points, index 8 throws "index 8 is out of range", which becomes -32602,
  // whereas the matching setter answers status 5.
  const int index = integer(p, "index");
  if (!inBank(points, index)) throw BadParams("index " + std::to_string(index) + " is out of range");
  return static_cast<std::size_t>(index);
}

/// Bit i is the state of point i (points beyond 32 do not fit).
unsigned int bitSet(const std::vector<bool>& states) {
  // For example, the states {true, false, true} give 0b101 = 5. The i < 32 bound keeps 1u << i
  // defined and drops every point from 32 onwards.
  unsigned int bits = 0;
  for (std::size_t i = 0; i < states.size() && i < 32; ++i) {
    if (states[i]) bits |= 1u << i;
  }
  return bits;
}

/// Sets `names[index]` to `name` if both are valid.
json setName(std::vector<std::string>& names, int index, const std::string& name, const std::set<std::string>& valid) {
  // The name match is exact and case-sensitive, so "default" is refused while "Default" is
  // accepted. On either failure the vector is left as it was.
  if (!inBank(names, index) || valid.count(name) == 0) return kInvalidArgument;
  names[static_cast<std::size_t>(index)] = name;
  return kOk;
}

// Binds the service, the robot and the "<robot name>.IoControl." prefix once, so each family of
// methods is registered by a single call.
class IoTable {
 public:
  IoTable(RpcService& service, std::shared_ptr<Model> robot)
      : service_(service), robot_(std::move(robot)), prefix_(robot_->name + ".IoControl.") {}

  /// Runs `body` under the robot's lock; a parameter of the wrong form
  /// answers -32602.
  void add(const std::string& method, Body body) {
    // The lambda copies the robot's shared_ptr, so the model stays alive as long as the registered
    // method does, even after the IoTable is gone.
    service_.addMethod(prefix_ + method, checked([robot = robot_, body = std::move(body)](const json& p) {
                         std::lock_guard<std::mutex> guard(robot->mutex);
                         return MethodResult(body(*robot, p));
                       }));
  }

  // The pointers to members pick which of the model's banks a family uses. `m.*in` is evaluated on
  // each call against the model passed in, so one body serves the Standard, Tool and Configurable
  // families.
  void addDigital(const std::string& family, Digital Model::*in, Digital Model::*out) {
    add("get" + family + "DigitalInputNum", [in](Model& m, const json&) { return json((m.*in).state.size()); });
    add("get" + family + "DigitalOutputNum", [out](Model& m, const json&) { return json((m.*out).state.size()); });
    add("set" + family + "DigitalInputAction", [in](Model& m, const json& p) {
      return setName((m.*in).setting, integer(p, "index"), text(p, "action"), kInputActions);
    });
    add("get" + family + "DigitalInputAction",
        [in](Model& m, const json& p) { return json((m.*in).setting[readIndex(p, (m.*in).setting)]); });
    add("set" + family + "DigitalOutputRunstate", [out](Model& m, const json& p) {
      return setName((m.*out).setting, integer(p, "index"), text(p, "runstate"), kOutputRunStates);
    });
    add("get" + family + "DigitalOutputRunstate",
        [out](Model& m, const json& p) { return json((m.*out).setting[readIndex(p, (m.*out).setting)]); });
    add("set" + family + "DigitalOutput", [out](Model& m, const json& p) {
      // Both parameters are read before the bank check. A request with a bad index and a missing
      // "value" therefore answers -32602, not status 5.
      const int index = integer(p, "index");
      const bool value = flag(p, "value");
      if (!inBank((m.*out).state, index)) return json(kInvalidArgument);
      (m.*out).state[static_cast<std::size_t>(index)] = value;
      return json(kOk);
    });
    add("set" + family + "DigitalOutputPulse", [out](Model& m, const json& p) {
      const int index = integer(p, "index");
      const bool value = flag(p, "value");
      const double duration = number(p, "duration");
      // The negated form also refuses NaN, because NaN >= 0.0 is false. It also refuses infinity,
      // while 0.0 and -0.0 are accepted. The duration is used only for this check.
      if (!inBank((m.*out).state, index) || !(duration >= 0.0 && std::isfinite(duration))) {
        return json(kInvalidArgument);
      }
      (m.*out).state[static_cast<std::size_t>(index)] = value;
      return json(kOk);
    });
    add("get" + family + "DigitalInput",
        [in](Model& m, const json& p) { return json(bool((m.*in).state[readIndex(p, (m.*in).state)])); });
    add("get" + family + "DigitalOutput",
        [out](Model& m, const json& p) { return json(bool((m.*out).state[readIndex(p, (m.*out).state)])); });
    add("get" + family + "DigitalInputs", [in](Model& m, const json&) { return json(bitSet((m.*in).state)); });
    add("get" + family + "DigitalOutputs", [out](Model& m, const json&) { return json(bitSet((m.*out).state)); });
  }

  void addAnalog(const std::string& family, Analog Model::*in, Analog Model::*out) {
    add("get" + family + "AnalogInputNum", [in](Model& m, const json&) { return json((m.*in).value.size()); });
    add("get" + family + "AnalogOutputNum", [out](Model& m, const json&) { return json((m.*out).value.size()); });
    add("set" + family + "AnalogOutputRunstate", [out](Model& m, const json& p) {
      return setName((m.*out).setting, integer(p, "index"), text(p, "runstate"), kOutputRunStates);
    });
    add("get" + family + "AnalogOutputRunstate",
        [out](Model& m, const json& p) { return json((m.*out).setting[readIndex(p, (m.*out).setting)]); });
    // Inputs and outputs each get a domain setter, a domain getter and a value getter. Only
    // outputs get a value setter, because input values come from the test.
    for (const auto& bank : {std::make_pair(std::string("Input"), in), std::make_pair(std::string("Output"), out)}) {
      // The member pointer is copied into a local so the lambda captures it by value; `bank` is
      // only a loop temporary.
      Analog Model::*points = bank.second;
      add("set" + family + "Analog" + bank.first + "Domain", [points](Model& m, const json& p) {
        Analog& a = m.*points;
        const int index = integer(p, "index");
        const int domain = integer(p, "domain");
        // Any integer is accepted as a domain; only the index is checked.
        if (!inBank(a.domain, index)) return json(kInvalidArgument);
        a.domain[static_cast<std::size_t>(index)] = domain;
        return json(kOk);
      });
      add("get" + family + "Analog" + bank.first + "Domain",
          [points](Model& m, const json& p) { return json((m.*points).domain[readIndex(p, (m.*points).domain)]); });
      add("get" + family + "Analog" + bank.first,
          [points](Model& m, const json& p) { return json((m.*points).value[readIndex(p, (m.*points).value)]); });
    }
    add("set" + family + "AnalogOutput", [out](Model& m, const json& p) {
      const int index = integer(p, "index");
      const double value = number(p, "value");
      if (!inBank((m.*out).value, index) || !std::isfinite(value)) return json(kInvalidArgument);
      (m.*out).value[static_cast<std::size_t>(index)] = value;
      return json(kOk);
    });
  }

 private:
  RpcService& service_;
  std::shared_ptr<Model> robot_;
  std::string prefix_;
};

}  // namespace

void addIoControlMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  // `t` can be destroyed when this function returns, because every registered lambda holds its own
  // shared_ptr to the robot and its own body.
  IoTable t(service, robot);
  t.addDigital("Standard", &Model::standard_digital_in, &Model::standard_digital_out);
  t.addDigital("Tool", &Model::tool_digital_in, &Model::tool_digital_out);
  t.addDigital("Configurable", &Model::configurable_digital_in, &Model::configurable_digital_out);
  t.addAnalog("Standard", &Model::standard_analog_in, &Model::standard_analog_out);
  t.addAnalog("Tool", &Model::tool_analog_in, &Model::tool_analog_out);

  t.add("setToolIoInput", [](Model& m, const json& p) {
    const int index = integer(p, "index");
    const bool input = flag(p, "input");
    if (!inBank(m.tool_io_is_input, index)) return json(kInvalidArgument);
    m.tool_io_is_input[static_cast<std::size_t>(index)] = input;
    return json(kOk);
  });
  t.add("isToolIoInput",
        [](Model& m, const json& p) { return json(bool(m.tool_io_is_input[readIndex(p, m.tool_io_is_input)])); });
  t.add("setDigitalInputActionDefault", [](Model& m, const json&) {
    // Every action is reset to "Default", and each bank keeps its size.
    for (Digital* bank : {&m.standard_digital_in, &m.tool_digital_in, &m.configurable_digital_in}) {
      bank->setting.assign(bank->setting.size(), "Default");
    }
    return json(kOk);
  });
  t.add("setDigitalOutputRunstateDefault", [](Model& m, const json&) {
    // Every run state is reset to "None", and each bank keeps its size.
    for (Digital* bank : {&m.standard_digital_out, &m.tool_digital_out, &m.configurable_digital_out}) {
      bank->setting.assign(bank->setting.size(), "None");
    }
    return json(kOk);
  });
  t.add("setToolVoltageOutputDomain", [](Model& m, const json& p) {
    const int volts = integer(p, "domain");
    // For example, a domain of 5 answers status 5 and leaves tool_voltage unchanged.
    if (volts != 0 && volts != 12 && volts != 24) return json(kInvalidArgument);
    m.tool_voltage = volts;
    return json(kOk);
  });
  t.add("getToolVoltageOutputDomain", [](Model& m, const json&) { return json(m.tool_voltage); });

  // The static-link banks only have count and bit-set getters here; no method reads or writes a
  // single point.
  t.add("getStaticLinkInputNum", [](Model& m, const json&) { return json(m.static_link_in.state.size()); });
  t.add("getStaticLinkOutputNum", [](Model& m, const json&) { return json(m.static_link_out.state.size()); });
  t.add("getStaticLinkInputs", [](Model& m, const json&) { return json(bitSet(m.static_link_in.state)); });
  t.add("getStaticLinkOutputs", [](Model& m, const json&) { return json(bitSet(m.static_link_out.state)); });

  t.add("hasEncoderSensor", [](Model&, const json&) { return json(true); });
  // Both values are read before either one is stored, so a missing range_id leaves the decoder
  // type unchanged as well. Neither value is range-checked.
  t.add("setEncDecoderType", [](Model& m, const json& p) {
    const int type = integer(p, "type");
    const int range_id = integer(p, "range_id");
    m.encoder_decoder_type = type;
    m.encoder_range_id = range_id;
    return json(kOk);
  });
  t.add("setEncTickCount", [](Model& m, const json& p) {
    m.encoder_tick_count = integer(p, "tick");
    return json(kOk);
  });
  t.add("getEncDecoderType", [](Model& m, const json&) { return json(m.encoder_decoder_type); });
  t.add("getEncTickCount", [](Model& m, const json&) { return json(m.encoder_tick_count); });
  // delta_count is read only to check its form; the model is not touched.
  t.add("unwindEncDeltaTickCount", [](Model&, const json& p) {
    integer(p, "delta_count");
    return json(kOk);
  });
}

}  // namespace morv_standin
