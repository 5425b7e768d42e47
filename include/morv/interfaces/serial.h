// Serial: the controller's serial ports, driven by the controller. One
// object per RpcClient, from MorvApi::getSerial(). A port is named by
// serial_name (given to serialOpen and repeated in later calls); the read
// methods store what they read in the controller's variable `variable`.
// Every method sends one request [Blocking] and returns the controller's
// result code (0: success; a non-zero code raises nothing); a failed remote
// call raises MorvException. String parameters must be valid UTF-8 (else
// nothing is sent and the call raises); raw bytes go through
// serialSendAllString, each as its signed value -128..127 on every platform.
#pragma once

#include <string>
#include <vector>

#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT Serial {
  QUOR_INTERFACE_SHAPE(Serial)

  /// stop_bits goes as a floating-point number (1 is written 1.0).
  int serialOpen(const std::string& device, int baud, float stop_bits, int even, const std::string& serial_name);
  int serialClose(const std::string& serial_name);

  // --- Reading into a controller variable ---------------------------------
  int serialReadByte(const std::string& variable, const std::string& serial_name);
  int serialReadByteList(int number, const std::string& variable, const std::string& serial_name);
  int serialReadString(const std::string& variable, const std::string& serial_name, const std::string& prefix,
                       const std::string& suffix, bool interpret_escape);

  // --- Sending ------------------------------------------------------------
  /// The byte goes as a JSON integer with its signed value (0xFF as -1).
  int serialSendByte(char value, const std::string& serial_name);
  int serialSendInt(int value, const std::string& serial_name);
  int serialSendLine(const std::string& str, const std::string& serial_name);
  int serialSendString(const std::string& str, const std::string& serial_name);
  /// Any bytes, zero and non-UTF-8 included: "str" is an array of integers.
  int serialSendAllString(bool is_check, const std::vector<char>& str, const std::string& serial_name);
};

}  // namespace common_interface
}  // namespace quor
