/*
 * Client stubs for the controller's I/O. Each method passes impl_ a remote method name equal to
 * its own C++ name, together with a JSON object of its arguments keyed by parameter name, and
 * invoke converts the reply to the return type. Indexes, domains, durations and analogue values
 * are sent unchecked. Action and RunState values go out and come back through the name tables of
 * json_forms.h. All the plural getters share bitSet, so a change to how a bit set is read is made
 * in that one place.
 */
#include "morv/interfaces/io_control.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(IoControl)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;
using Action = StandardInputAction;
using RunState = StandardOutputRunState;

namespace {

// The bit sets of the plural getters: bit i is index i. An integer reads as
// its low 32 bits (so -1 is every bit set), true/false as 1/0, a fraction
// cut toward zero; a fraction outside 0 .. 2^32-1 is an error, never a cast.
unsigned int bitSet(const std::shared_ptr<jsonrpc_client::StubImpl>& impl, const char* method) {
  // All eight plural getters go through this one call, so they all convert their replies the same
  // way.
  return invoke<unsigned int>(impl, method);
}

}  // namespace

// --- counts of inputs and outputs, direction of the tool's I/O -------------
int IoControl::getStandardDigitalInputNum() { return invoke<int>(impl_, "getStandardDigitalInputNum"); }
// The count getters send only their method name and return the reply as an int.
int IoControl::getToolDigitalInputNum() { return invoke<int>(impl_, "getToolDigitalInputNum"); }
int IoControl::getConfigurableDigitalInputNum() { return invoke<int>(impl_, "getConfigurableDigitalInputNum"); }
int IoControl::getStandardDigitalOutputNum() { return invoke<int>(impl_, "getStandardDigitalOutputNum"); }
int IoControl::getToolDigitalOutputNum() { return invoke<int>(impl_, "getToolDigitalOutputNum"); }
// Sends the index with a boolean flag; isToolIoInput reads the same flag back for one index.
int IoControl::setToolIoInput(int index, bool input) {
  return invoke<int>(impl_, "setToolIoInput", {{"index", index}, {"input", input}});
}
bool IoControl::isToolIoInput(int index) { return invoke<bool>(impl_, "isToolIoInput", {{"index", index}}); }
int IoControl::getConfigurableDigitalOutputNum() { return invoke<int>(impl_, "getConfigurableDigitalOutputNum"); }
int IoControl::getStandardAnalogInputNum() { return invoke<int>(impl_, "getStandardAnalogInputNum"); }
int IoControl::getToolAnalogInputNum() { return invoke<int>(impl_, "getToolAnalogInputNum"); }
int IoControl::getStandardAnalogOutputNum() { return invoke<int>(impl_, "getStandardAnalogOutputNum"); }
int IoControl::getToolAnalogOutputNum() { return invoke<int>(impl_, "getToolAnalogOutputNum"); }

// --- actions of digital inputs ------------------------------------------------
int IoControl::setDigitalInputActionDefault() { return invoke<int>(impl_, "setDigitalInputActionDefault"); }
// action is written by name. A value that no table entry lists is written as the table's first
// name, so an integer cast into Action silently becomes a different action on the wire.
int IoControl::setStandardDigitalInputAction(int index, Action action) {
  return invoke<int>(impl_, "setStandardDigitalInputAction", {{"index", index}, {"action", action}});
}
int IoControl::setToolDigitalInputAction(int index, Action action) {
  return invoke<int>(impl_, "setToolDigitalInputAction", {{"index", index}, {"action", action}});
}
int IoControl::setConfigurableDigitalInputAction(int index, Action action) {
  return invoke<int>(impl_, "setConfigurableDigitalInputAction", {{"index", index}, {"action", action}});
}
// A reply naming no listed action, or one that is not a string, reads as the table's first entry
// instead of failing. This getter therefore cannot tell an unknown action apart from that entry.
Action IoControl::getStandardDigitalInputAction(int index) {
  return invoke<Action>(impl_, "getStandardDigitalInputAction", {{"index", index}});
}
Action IoControl::getToolDigitalInputAction(int index) {
  return invoke<Action>(impl_, "getToolDigitalInputAction", {{"index", index}});
}
Action IoControl::getConfigurableDigitalInputAction(int index) {
  return invoke<Action>(impl_, "getConfigurableDigitalInputAction", {{"index", index}});
}

// --- run states of outputs ------------------------------------------------------
int IoControl::setDigitalOutputRunstateDefault() { return invoke<int>(impl_, "setDigitalOutputRunstateDefault"); }
// runstate follows the same name rule as the actions: a value that no table entry lists goes out
// as the table's first name.
int IoControl::setStandardDigitalOutputRunstate(int index, RunState runstate) {
  return invoke<int>(impl_, "setStandardDigitalOutputRunstate", {{"index", index}, {"runstate", runstate}});
}
int IoControl::setToolDigitalOutputRunstate(int index, RunState runstate) {
  return invoke<int>(impl_, "setToolDigitalOutputRunstate", {{"index", index}, {"runstate", runstate}});
}
int IoControl::setConfigurableDigitalOutputRunstate(int index, RunState runstate) {
  return invoke<int>(impl_, "setConfigurableDigitalOutputRunstate", {{"index", index}, {"runstate", runstate}});
}
// As with the action getters, an unlisted or non-string reply comes back as the table's first
// RunState rather than as an error.
RunState IoControl::getStandardDigitalOutputRunstate(int index) {
  return invoke<RunState>(impl_, "getStandardDigitalOutputRunstate", {{"index", index}});
}
RunState IoControl::getToolDigitalOutputRunstate(int index) {
  return invoke<RunState>(impl_, "getToolDigitalOutputRunstate", {{"index", index}});
}
RunState IoControl::getConfigurableDigitalOutputRunstate(int index) {
  return invoke<RunState>(impl_, "getConfigurableDigitalOutputRunstate", {{"index", index}});
}
// Analogue outputs take the same RunState enumeration as the digital outputs, and the same name
// rules apply.
int IoControl::setStandardAnalogOutputRunstate(int index, RunState runstate) {
  return invoke<int>(impl_, "setStandardAnalogOutputRunstate", {{"index", index}, {"runstate", runstate}});
}
int IoControl::setToolAnalogOutputRunstate(int index, RunState runstate) {
  return invoke<int>(impl_, "setToolAnalogOutputRunstate", {{"index", index}, {"runstate", runstate}});
}
RunState IoControl::getStandardAnalogOutputRunstate(int index) {
  return invoke<RunState>(impl_, "getStandardAnalogOutputRunstate", {{"index", index}});
}
RunState IoControl::getToolAnalogOutputRunstate(int index) {
  return invoke<RunState>(impl_, "getToolAnalogOutputRunstate", {{"index", index}});
}

// --- domains of analogue I/O and the tool's voltage -----------------------------
int IoControl::setStandardAnalogInputDomain(int index, int domain) {
  // domain is a plain int sent as it is; no enumeration or range check stands between the caller
  // and the wire.
  return invoke<int>(impl_, "setStandardAnalogInputDomain", {{"index", index}, {"domain", domain}});
}
int IoControl::setToolAnalogInputDomain(int index, int domain) {
  return invoke<int>(impl_, "setToolAnalogInputDomain", {{"index", index}, {"domain", domain}});
}
int IoControl::getStandardAnalogInputDomain(int index) {
  return invoke<int>(impl_, "getStandardAnalogInputDomain", {{"index", index}});
}
int IoControl::getToolAnalogInputDomain(int index) {
  return invoke<int>(impl_, "getToolAnalogInputDomain", {{"index", index}});
}
int IoControl::setStandardAnalogOutputDomain(int index, int domain) {
  return invoke<int>(impl_, "setStandardAnalogOutputDomain", {{"index", index}, {"domain", domain}});
}
int IoControl::setToolAnalogOutputDomain(int index, int domain) {
  return invoke<int>(impl_, "setToolAnalogOutputDomain", {{"index", index}, {"domain", domain}});
}
// The tool's voltage domain has no index; there is a single value for the whole tool.
int IoControl::setToolVoltageOutputDomain(int domain) {
  return invoke<int>(impl_, "setToolVoltageOutputDomain", {{"domain", domain}});
}
int IoControl::getToolVoltageOutputDomain() { return invoke<int>(impl_, "getToolVoltageOutputDomain"); }
int IoControl::getStandardAnalogOutputDomain(int index) {
  return invoke<int>(impl_, "getStandardAnalogOutputDomain", {{"index", index}});
}
int IoControl::getToolAnalogOutputDomain(int index) {
  return invoke<int>(impl_, "getToolAnalogOutputDomain", {{"index", index}});
}

// --- setting outputs ------------------------------------------------------------
int IoControl::setStandardDigitalOutput(int index, bool value) {
  // value becomes JSON true or false; the pulse forms add duration as a floating-point number.
  return invoke<int>(impl_, "setStandardDigitalOutput", {{"index", index}, {"value", value}});
}
int IoControl::setStandardDigitalOutputPulse(int index, bool value, double duration) {
  return invoke<int>(impl_, "setStandardDigitalOutputPulse",
                     {{"index", index}, {"value", value}, {"duration", duration}});
}
int IoControl::setToolDigitalOutput(int index, bool value) {
  return invoke<int>(impl_, "setToolDigitalOutput", {{"index", index}, {"value", value}});
}
int IoControl::setToolDigitalOutputPulse(int index, bool value, double duration) {
  return invoke<int>(impl_, "setToolDigitalOutputPulse", {{"index", index}, {"value", value}, {"duration", duration}});
}
int IoControl::setConfigurableDigitalOutput(int index, bool value) {
  return invoke<int>(impl_, "setConfigurableDigitalOutput", {{"index", index}, {"value", value}});
}
int IoControl::setConfigurableDigitalOutputPulse(int index, bool value, double duration) {
  return invoke<int>(impl_, "setConfigurableDigitalOutputPulse",
                     {{"index", index}, {"value", value}, {"duration", duration}});
}
// The analogue value goes as a double with no clamping to any domain set earlier.
int IoControl::setStandardAnalogOutput(int index, double value) {
  return invoke<int>(impl_, "setStandardAnalogOutput", {{"index", index}, {"value", value}});
}
int IoControl::setToolAnalogOutput(int index, double value) {
  return invoke<int>(impl_, "setToolAnalogOutput", {{"index", index}, {"value", value}});
}

// --- reading inputs and outputs ----------------------------------------------------
bool IoControl::getStandardDigitalInput(int index) {
  // Reads one index as a bool; the plural form below returns every index at once as bits.
  return invoke<bool>(impl_, "getStandardDigitalInput", {{"index", index}});
}
// With bit i standing for index i, a reply of 5 (binary 101) means indexes 0 and 2 are set and
// every other index is clear.
unsigned int IoControl::getStandardDigitalInputs() { return bitSet(impl_, "getStandardDigitalInputs"); }
bool IoControl::getToolDigitalInput(int index) {
  return invoke<bool>(impl_, "getToolDigitalInput", {{"index", index}});
}
unsigned int IoControl::getToolDigitalInputs() { return bitSet(impl_, "getToolDigitalInputs"); }
bool IoControl::getConfigurableDigitalInput(int index) {
  return invoke<bool>(impl_, "getConfigurableDigitalInput", {{"index", index}});
}
unsigned int IoControl::getConfigurableDigitalInputs() { return bitSet(impl_, "getConfigurableDigitalInputs"); }
// Analogue readings come back as double, with no scaling applied here.
double IoControl::getStandardAnalogInput(int index) {
  return invoke<double>(impl_, "getStandardAnalogInput", {{"index", index}});
}
double IoControl::getToolAnalogInput(int index) {
  return invoke<double>(impl_, "getToolAnalogInput", {{"index", index}});
}
bool IoControl::getStandardDigitalOutput(int index) {
  return invoke<bool>(impl_, "getStandardDigitalOutput", {{"index", index}});
}
unsigned int IoControl::getStandardDigitalOutputs() { return bitSet(impl_, "getStandardDigitalOutputs"); }
bool IoControl::getToolDigitalOutput(int index) {
  return invoke<bool>(impl_, "getToolDigitalOutput", {{"index", index}});
}
unsigned int IoControl::getToolDigitalOutputs() { return bitSet(impl_, "getToolDigitalOutputs"); }
bool IoControl::getConfigurableDigitalOutput(int index) {
  return invoke<bool>(impl_, "getConfigurableDigitalOutput", {{"index", index}});
}
unsigned int IoControl::getConfigurableDigitalOutputs() { return bitSet(impl_, "getConfigurableDigitalOutputs"); }
double IoControl::getStandardAnalogOutput(int index) {
  return invoke<double>(impl_, "getStandardAnalogOutput", {{"index", index}});
}
double IoControl::getToolAnalogOutput(int index) {
  return invoke<double>(impl_, "getToolAnalogOutput", {{"index", index}});
}

// --- static link I/O --------------------------------------------------------------
int IoControl::getStaticLinkInputNum() { return invoke<int>(impl_, "getStaticLinkInputNum"); }
int IoControl::getStaticLinkOutputNum() { return invoke<int>(impl_, "getStaticLinkOutputNum"); }
// The static link inputs and outputs share the bit-set reading of the other plural getters; their
// counts come from the two Num getters above.
unsigned int IoControl::getStaticLinkInputs() { return bitSet(impl_, "getStaticLinkInputs"); }
unsigned int IoControl::getStaticLinkOutputs() { return bitSet(impl_, "getStaticLinkOutputs"); }

// --- encoder ------------------------------------------------------------------------
bool IoControl::hasEncoderSensor() { return invoke<bool>(impl_, "hasEncoderSensor"); }
// Both type and range_id are plain ints; getEncDecoderType returns only the type.
int IoControl::setEncDecoderType(int type, int range_id) {
  return invoke<int>(impl_, "setEncDecoderType", {{"type", type}, {"range_id", range_id}});
}
int IoControl::setEncTickCount(int tick) { return invoke<int>(impl_, "setEncTickCount", {{"tick", tick}}); }
int IoControl::getEncDecoderType() { return invoke<int>(impl_, "getEncDecoderType"); }
int IoControl::getEncTickCount() { return invoke<int>(impl_, "getEncTickCount"); }
// delta_count is sent as a signed int, so negative deltas go through unchanged.
int IoControl::unwindEncDeltaTickCount(int delta_count) {
  return invoke<int>(impl_, "unwindEncDeltaTickCount", {{"delta_count", delta_count}});
}

}  // namespace common_interface
}  // namespace quor
