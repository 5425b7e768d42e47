// RegisterControl: the controller's registers, named variables and Modbus
// signals. One object per RpcClient, from MorvApi::getRegisterControl().
// Every method sends exactly one request ("RegisterControl.<method>") on the
// caller's thread and returns the controller's answer [Blocking]; it raises
// MorvException when the call fails (a controller error keeps its code,
// every client-side failure carries -1).
//
// Addresses, keys, values and signal settings go to the controller
// unchanged; it alone judges them. Every setter and command returns the
// controller's status (0: done) and raises nothing for a non-zero status.
//
// Bytes on the wire: a `char` travels as a signed value (-128 to 127) and a
// Modbus data byte as an unsigned one (0 to 255), whether or not `char` is
// signed on this platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morv/core/enums.h"
#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT RegisterControl {
  QUOR_INTERFACE_SHAPE(RegisterControl)

  // --- typed registers, by address ---------------------------------------
  bool getBoolInput(unsigned int address);
  int setBoolInput(unsigned int address, bool value);
  int getInt32Input(unsigned int address);
  int setInt32Input(unsigned int address, int value);
  float getFloatInput(unsigned int address);
  /// The float goes out widened exactly to double (0.1f as 0.10000000149011612).
  int setFloatInput(unsigned int address, float value);
  double getDoubleInput(unsigned int address);
  int setDoubleInput(unsigned int address, double value);
  bool getBoolOutput(unsigned int address);
  int setBoolOutput(unsigned int address, bool value);
  int getInt32Output(unsigned int address);
  int setInt32Output(unsigned int address, int value);
  float getFloatOutput(unsigned int address);
  int setFloatOutput(unsigned int address, float value);
  double getDoubleOutput(unsigned int address);
  int setDoubleOutput(unsigned int address, double value);
  /// An answer outside the 16-bit range keeps its low 16 bits (32768 gives
  /// -32768); a fraction is cut toward zero first.
  short getInt16Register(unsigned int address);
  int setInt16Register(unsigned int address, short value);

  // --- named variables, by key -------------------------------------------
  // Each reader sends its default value along; what it returns is always
  // the controller's answer, and a failed call raises instead of returning
  // the default.
  /// Whether the variable changed since `since` (sent as unsigned 64-bit).
  bool variableUpdated(const std::string& key, uint64_t since);
  bool hasNamedVariable(const std::string& key);
  /// The controller's name of the variable's type, as it writes it.
  std::string getNamedVariableType(const std::string& key);
  bool getBool(const std::string& key, bool default_value);
  int setBool(const std::string& key, bool value);
  /// Each answered element keeps its low eight bits (200 gives the byte
  /// 0xC8, -56 as a signed char); a fraction is cut toward zero first.
  std::vector<char> getVecChar(const std::string& key, const std::vector<char>& default_value);
  int setVecChar(const std::string& key, const std::vector<char>& value);
  int getInt32(const std::string& key, int default_value);
  int setInt32(const std::string& key, int value);
  std::vector<int> getVecInt32(const std::string& key, const std::vector<int>& default_value);
  int setVecInt32(const std::string& key, const std::vector<int>& value);
  float getFloat(const std::string& key, float default_value);
  int setFloat(const std::string& key, float value);
  std::vector<float> getVecFloat(const std::string& key, const std::vector<float>& default_value);
  int setVecFloat(const std::string& key, const std::vector<float>& value);
  double getDouble(const std::string& key, double default_value);
  int setDouble(const std::string& key, double value);
  std::vector<double> getVecDouble(const std::string& key, const std::vector<double>& default_value);
  int setVecDouble(const std::string& key, const std::vector<double>& value);
  std::string getString(const std::string& key, const std::string& default_value);
  int setString(const std::string& key, const std::string& value);
  int clearNamedVariable(const std::string& key);

  // --- Modbus signals, by name -------------------------------------------
  int modbusAddSignal(const std::string& device_info, int slave_number, int signal_address, int signal_type,
                      const std::string& signal_name, bool sequential_mode);
  int modbusDeleteSignal(const std::string& signal_name);
  int modbusDeleteAllSignals();
  /// The signal's status as the controller reports it.
  int modbusGetSignalStatus(const std::string& signal_name);
  // The four lists come from separate requests; nothing ties their lengths
  // or orders together on this side.
  std::vector<std::string> modbusGetSignalNames();
  std::vector<int> modbusGetSignalTypes();
  std::vector<int> modbusGetSignalValues();
  std::vector<int> modbusGetSignalErrors();
  /// Sends a request of its own function code; `data` goes as bytes 0 to 255.
  int modbusSendCustomCommand(const std::string& IP, int slave_number, int function_code,
                              const std::vector<uint8_t>& data);
  /// `robot_name` goes as a parameter; the request itself names no robot.
  int modbusSetDigitalInputAction(const std::string& robot_name, const std::string& signal_name,
                                  StandardInputAction action);
  int modbusSetOutputRunstate(const std::string& robot_name, const std::string& signal_name,
                              StandardOutputRunState runstate);
  int modbusSetOutputSignal(const std::string& signal_name, unsigned short value);
  int modbusSetOutputSignalPulse(const std::string& signal_name, unsigned short value, double duration);
  int modbusSetSignalUpdateFrequency(const std::string& signal_name, int update_frequency);
};

}  // namespace common_interface
}  // namespace quor
