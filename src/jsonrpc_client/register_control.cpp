/*
 * Client-side RegisterControl wrappers cover typed input, output and 16-bit registers by address,
 * named variables by key, and Modbus signal management, each as a single remote call. Most methods
 * pass their arguments straight into a name-keyed parameter list and let invoke convert the reply.
 * Byte vectors are the exception: outgoing char data is widened to signed integers and uint8_t
 * data to unsigned ones. Incoming char arrays and 16-bit values are read through helpers that keep
 * only the low bits, so replies in signed or unsigned form map to the same bytes.
 */
#include "morv/interfaces/register_control.h"

#include <cstdint>
#include <string>

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

// Expands the shared shape macro for RegisterControl before the methods below.
QUOR_DEFINE_INTERFACE_SHAPE(RegisterControl)

namespace quor {
namespace common_interface {

using jsonrpc_client::convertResult;
using jsonrpc_client::invoke;
using jsonrpc_client::invokeWith;
using nlohmann::json;

namespace {

// `char` may be unsigned; on the wire it is always the signed byte.
json signedBytes(const std::vector<char>& bytes) {
  // Starts from an explicit empty array, so an empty vector still sends [] rather than null.
  json out = json::array();
  // For example, a char holding bits 0xC8 goes out as -56 and one holding 0x41 as 65, whichever
  // way char is signed.
  for (const char c : bytes) out.push_back(static_cast<int>(static_cast<signed char>(c)));
  return out;
}

// Each uint8_t goes out as its value from 0 to 255; the empty case again yields [].
json unsignedBytes(const std::vector<uint8_t>& bytes) {
  json out = json::array();
  for (const uint8_t b : bytes) out.push_back(static_cast<unsigned int>(b));
  return out;
}

// Booleans give 1/0, integers keep their low 32 bits and fractions are cut
// toward zero (one too large for 32 bits raises); the caller then keeps the
// low bits it needs. Anything else is the library's type error 302.
uint32_t lowBits(const json& j) { return static_cast<uint32_t>(convertResult<int>(j)); }

// Keeps the low 16 bits and reads them as a short: 70000 becomes 4464, while 65535 and -1 both
// become -1.
short readInt16(const json& j) { return static_cast<short>(static_cast<uint16_t>(lowBits(j) & 0xFFFFu)); }

std::vector<char> readChars(const json& j) {
  // Without this check, a scalar reply would iterate as one element and an object as its values,
  // each giving a vector instead of an error.
  if (!j.is_array()) {
    // Raised in the same form as the library's own type error 302, so callers see one exception
    // type for each bad reply shape.
    throw json::type_error::create(302, std::string("type must be array, but is ") + j.type_name(), &j);
  }
  std::vector<char> out;
  // One output byte per element, so the size is known up front; an empty array gives an empty
  // vector.
  out.reserve(j.size());
  // Both 200 and -56 keep low byte 0xC8, so a reply in either signed or unsigned form gives the
  // same char.
  for (const auto& e : j) out.push_back(static_cast<char>(static_cast<unsigned char>(lowBits(e) & 0xFFu)));
  return out;
}

}  // namespace

// --- typed registers ---------------------------------------------------------
bool RegisterControl::getBoolInput(unsigned int address) {
  // Every typed-register call sends the address as an unsigned number under "address"; the setters
  // add the value under "value".
  return invoke<bool>(impl_, "getBoolInput", {{"address", address}});
}
int RegisterControl::setBoolInput(unsigned int address, bool value) {
  return invoke<int>(impl_, "setBoolInput", {{"address", address}, {"value", value}});
}
// Unlike getInt16Register, the int32 getters use invoke directly, with no masking here.
int RegisterControl::getInt32Input(unsigned int address) {
  return invoke<int>(impl_, "getInt32Input", {{"address", address}});
}
int RegisterControl::setInt32Input(unsigned int address, int value) {
  return invoke<int>(impl_, "setInt32Input", {{"address", address}, {"value", value}});
}
// The float is placed into the JSON as a number, and invoke converts the reply back to float.
float RegisterControl::getFloatInput(unsigned int address) {
  return invoke<float>(impl_, "getFloatInput", {{"address", address}});
}
int RegisterControl::setFloatInput(unsigned int address, float value) {
  return invoke<int>(impl_, "setFloatInput", {{"address", address}, {"value", value}});
}
double RegisterControl::getDoubleInput(unsigned int address) {
  return invoke<double>(impl_, "getDoubleInput", {{"address", address}});
}
int RegisterControl::setDoubleInput(unsigned int address, double value) {
  return invoke<int>(impl_, "setDoubleInput", {{"address", address}, {"value", value}});
}
bool RegisterControl::getBoolOutput(unsigned int address) {
  return invoke<bool>(impl_, "getBoolOutput", {{"address", address}});
}
int RegisterControl::setBoolOutput(unsigned int address, bool value) {
  return invoke<int>(impl_, "setBoolOutput", {{"address", address}, {"value", value}});
}
int RegisterControl::getInt32Output(unsigned int address) {
  return invoke<int>(impl_, "getInt32Output", {{"address", address}});
}
int RegisterControl::setInt32Output(unsigned int address, int value) {
  return invoke<int>(impl_, "setInt32Output", {{"address", address}, {"value", value}});
}
float RegisterControl::getFloatOutput(unsigned int address) {
  return invoke<float>(impl_, "getFloatOutput", {{"address", address}});
}
int RegisterControl::setFloatOutput(unsigned int address, float value) {
  return invoke<int>(impl_, "setFloatOutput", {{"address", address}, {"value", value}});
}
double RegisterControl::getDoubleOutput(unsigned int address) {
  return invoke<double>(impl_, "getDoubleOutput", {{"address", address}});
}
int RegisterControl::setDoubleOutput(unsigned int address, double value) {
  return invoke<int>(impl_, "setDoubleOutput", {{"address", address}, {"value", value}});
}
short RegisterControl::getInt16Register(unsigned int address) {
  // Read through readInt16 rather than invoke<short>, so only the low 16 bits of the reply count.
  return invokeWith(impl_, "getInt16Register", {{"address", address}}, readInt16);
}
int RegisterControl::setInt16Register(unsigned int address, short value) {
  // A negative short goes out as a negative number; the getter's masking makes either form read
  // back the same.
  return invoke<int>(impl_, "setInt16Register", {{"address", address}, {"value", value}});
}

// --- named variables ---------------------------------------------------------
bool RegisterControl::variableUpdated(const std::string& key, uint64_t since) {
  // since is a 64-bit unsigned value and is sent as an unsigned JSON number.
  return invoke<bool>(impl_, "variableUpdated", {{"key", key}, {"since", since}});
}
bool RegisterControl::hasNamedVariable(const std::string& key) {
  return invoke<bool>(impl_, "hasNamedVariable", {{"key", key}});
}
std::string RegisterControl::getNamedVariableType(const std::string& key) {
  return invoke<std::string>(impl_, "getNamedVariableType", {{"key", key}});
}
bool RegisterControl::getBool(const std::string& key, bool default_value) {
  // Each named getter sends default_value along with the key; nothing here substitutes it locally.
  return invoke<bool>(impl_, "getBool", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setBool(const std::string& key, bool value) {
  return invoke<int>(impl_, "setBool", {{"key", key}, {"value", value}});
}
std::vector<char> RegisterControl::getVecChar(const std::string& key, const std::vector<char>& default_value) {
  // The default goes out through signedBytes and the reply comes back through readChars, so a
  // non-array reply throws type error 302.
  return invokeWith(impl_, "getVecChar", {{"key", key}, {"default_value", signedBytes(default_value)}}, readChars);
}
int RegisterControl::setVecChar(const std::string& key, const std::vector<char>& value) {
  // Same signed encoding as getVecChar's default, so writes and reads agree on each byte.
  return invoke<int>(impl_, "setVecChar", {{"key", key}, {"value", signedBytes(value)}});
}
int RegisterControl::getInt32(const std::string& key, int default_value) {
  return invoke<int>(impl_, "getInt32", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setInt32(const std::string& key, int value) {
  return invoke<int>(impl_, "setInt32", {{"key", key}, {"value", value}});
}
std::vector<int> RegisterControl::getVecInt32(const std::string& key, const std::vector<int>& default_value) {
  // Integer, float and double vectors need no byte helpers and go straight through invoke.
  return invoke<std::vector<int>>(impl_, "getVecInt32", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setVecInt32(const std::string& key, const std::vector<int>& value) {
  return invoke<int>(impl_, "setVecInt32", {{"key", key}, {"value", value}});
}
float RegisterControl::getFloat(const std::string& key, float default_value) {
  return invoke<float>(impl_, "getFloat", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setFloat(const std::string& key, float value) {
  return invoke<int>(impl_, "setFloat", {{"key", key}, {"value", value}});
}
std::vector<float> RegisterControl::getVecFloat(const std::string& key, const std::vector<float>& default_value) {
  return invoke<std::vector<float>>(impl_, "getVecFloat", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setVecFloat(const std::string& key, const std::vector<float>& value) {
  return invoke<int>(impl_, "setVecFloat", {{"key", key}, {"value", value}});
}
double RegisterControl::getDouble(const std::string& key, double default_value) {
  return invoke<double>(impl_, "getDouble", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setDouble(const std::string& key, double value) {
  return invoke<int>(impl_, "setDouble", {{"key", key}, {"value", value}});
}
std::vector<double> RegisterControl::getVecDouble(const std::string& key, const std::vector<double>& default_value) {
  return invoke<std::vector<double>>(impl_, "getVecDouble", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setVecDouble(const std::string& key, const std::vector<double>& value) {
  return invoke<int>(impl_, "setVecDouble", {{"key", key}, {"value", value}});
}
std::string RegisterControl::getString(const std::string& key, const std::string& default_value) {
  // Strings go as JSON strings; an empty string is still sent, as a key with an empty value.
  return invoke<std::string>(impl_, "getString", {{"key", key}, {"default_value", default_value}});
}
int RegisterControl::setString(const std::string& key, const std::string& value) {
  return invoke<int>(impl_, "setString", {{"key", key}, {"value", value}});
}
int RegisterControl::clearNamedVariable(const std::string& key) {
  // Takes only the key; the variable's type is not needed to clear it.
  return invoke<int>(impl_, "clearNamedVariable", {{"key", key}});
}

// --- Modbus signals ------------------------------------------------------------
int RegisterControl::modbusAddSignal(const std::string& device_info, int slave_number, int signal_address,
                                     int signal_type, const std::string& signal_name, bool sequential_mode) {
  // Six named values; sequential_mode is sent as a boolean, and signal_name is the same string the
  // per-signal calls below take.
  return invoke<int>(impl_, "modbusAddSignal",
                     {{"device_info", device_info},
                      {"slave_number", slave_number},
                      {"signal_address", signal_address},
                      {"signal_type", signal_type},
                      {"signal_name", signal_name},
                      {"sequential_mode", sequential_mode}});
}
// Signals are identified only by signal_name in each per-signal call.
int RegisterControl::modbusDeleteSignal(const std::string& signal_name) {
  return invoke<int>(impl_, "modbusDeleteSignal", {{"signal_name", signal_name}});
}
int RegisterControl::modbusDeleteAllSignals() { return invoke<int>(impl_, "modbusDeleteAllSignals"); }
int RegisterControl::modbusGetSignalStatus(const std::string& signal_name) {
  return invoke<int>(impl_, "modbusGetSignalStatus", {{"signal_name", signal_name}});
}
std::vector<std::string> RegisterControl::modbusGetSignalNames() {
  // The name, type, value and error lists come from four separate calls, so nothing here
  // guarantees they describe the same moment.
  return invoke<std::vector<std::string>>(impl_, "modbusGetSignalNames");
}
std::vector<int> RegisterControl::modbusGetSignalTypes() { return invoke<std::vector<int>>(impl_, "modbusGetSignalTypes"); }
std::vector<int> RegisterControl::modbusGetSignalValues() {
  return invoke<std::vector<int>>(impl_, "modbusGetSignalValues");
}
std::vector<int> RegisterControl::modbusGetSignalErrors() {
  return invoke<std::vector<int>>(impl_, "modbusGetSignalErrors");
}
int RegisterControl::modbusSendCustomCommand(const std::string& IP, int slave_number, int function_code,
                                             const std::vector<uint8_t>& data) {
  // data goes through unsignedBytes, so each byte is sent as 0 to 255; the key "IP" is upper case,
  // like the C++ parameter.
  return invoke<int>(impl_, "modbusSendCustomCommand",
                     {{"IP", IP},
                      {"slave_number", slave_number},
                      {"function_code", function_code},
                      {"data", unsignedBytes(data)}});
}
int RegisterControl::modbusSetDigitalInputAction(const std::string& robot_name, const std::string& signal_name,
                                                 StandardInputAction action) {
  // The enum is placed into the object as is, so its wire form depends on the JSON conversion
  // available for StandardInputAction.
  return invoke<int>(impl_, "modbusSetDigitalInputAction",
                     {{"robot_name", robot_name}, {"signal_name", signal_name}, {"action", action}});
}
int RegisterControl::modbusSetOutputRunstate(const std::string& robot_name, const std::string& signal_name,
                                             StandardOutputRunState runstate) {
  // Same as above for StandardOutputRunState, under the key "runstate".
  return invoke<int>(impl_, "modbusSetOutputRunstate",
                     {{"robot_name", robot_name}, {"signal_name", signal_name}, {"runstate", runstate}});
}
int RegisterControl::modbusSetOutputSignal(const std::string& signal_name, unsigned short value) {
  // value is an unsigned short, so it goes out as a non-negative number no larger than 65535.
  return invoke<int>(impl_, "modbusSetOutputSignal", {{"signal_name", signal_name}, {"value", value}});
}
int RegisterControl::modbusSetOutputSignalPulse(const std::string& signal_name, unsigned short value,
                                                double duration) {
  // The pulse form adds duration as a double beside the same two keys.
  return invoke<int>(impl_, "modbusSetOutputSignalPulse",
                     {{"signal_name", signal_name}, {"value", value}, {"duration", duration}});
}
int RegisterControl::modbusSetSignalUpdateFrequency(const std::string& signal_name, int update_frequency) {
  // update_frequency is sent as a plain int with no range check here.
  return invoke<int>(impl_, "modbusSetSignalUpdateFrequency",
                     {{"signal_name", signal_name}, {"update_frequency", update_frequency}});
}

}  // namespace common_interface
}  // namespace quor
