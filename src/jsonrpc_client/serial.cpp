#include "morv/interfaces/serial.h"

#include "jsonrpc_client/implementations.h"
#include "jsonrpc_client/signed_bytes.h"

QUOR_DEFINE_INTERFACE_SHAPE(Serial)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;
using jsonrpc_client::signedByte;
using jsonrpc_client::signedBytes;

int Serial::serialOpen(const std::string& device, int baud, float stop_bits, int even,
                       const std::string& serial_name) {
  return invoke<int>(impl_, "serialOpen",
                     {{"device", device},
                      {"baud", baud},
                      {"stop_bits", static_cast<double>(stop_bits)},
                      {"even", even},
                      {"serial_name", serial_name}});
}
int Serial::serialClose(const std::string& serial_name) {
  return invoke<int>(impl_, "serialClose", {{"serial_name", serial_name}});
}
int Serial::serialReadByte(const std::string& variable, const std::string& serial_name) {
  return invoke<int>(impl_, "serialReadByte", {{"variable", variable}, {"serial_name", serial_name}});
}
int Serial::serialReadByteList(int number, const std::string& variable, const std::string& serial_name) {
  return invoke<int>(impl_, "serialReadByteList",
                     {{"number", number}, {"variable", variable}, {"serial_name", serial_name}});
}
int Serial::serialReadString(const std::string& variable, const std::string& serial_name, const std::string& prefix,
                             const std::string& suffix, bool interpret_escape) {
  return invoke<int>(impl_, "serialReadString",
                     {{"variable", variable},
                      {"serial_name", serial_name},
                      {"prefix", prefix},
                      {"suffix", suffix},
                      {"interpret_escape", interpret_escape}});
}
int Serial::serialSendByte(char value, const std::string& serial_name) {
  return invoke<int>(impl_, "serialSendByte", {{"value", signedByte(value)}, {"serial_name", serial_name}});
}
int Serial::serialSendInt(int value, const std::string& serial_name) {
  return invoke<int>(impl_, "serialSendInt", {{"value", value}, {"serial_name", serial_name}});
}
int Serial::serialSendLine(const std::string& str, const std::string& serial_name) {
  return invoke<int>(impl_, "serialSendLine", {{"str", str}, {"serial_name", serial_name}});
}
int Serial::serialSendString(const std::string& str, const std::string& serial_name) {
  return invoke<int>(impl_, "serialSendString", {{"str", str}, {"serial_name", serial_name}});
}
int Serial::serialSendAllString(bool is_check, const std::vector<char>& str, const std::string& serial_name) {
  return invoke<int>(impl_, "serialSendAllString",
                     {{"is_check", is_check}, {"str", signedBytes(str)}, {"serial_name", serial_name}});
}

}  // namespace common_interface
}  // namespace quor
