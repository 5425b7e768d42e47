#include "morv/interfaces/socket.h"

#include "jsonrpc_client/implementations.h"
#include "jsonrpc_client/signed_bytes.h"

QUOR_DEFINE_INTERFACE_SHAPE(Socket)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;
using jsonrpc_client::signedByte;
using jsonrpc_client::signedBytes;

int Socket::socketOpen(const std::string& address, int port, const std::string& socket_name) {
  return invoke<int>(impl_, "socketOpen", {{"address", address}, {"port", port}, {"socket_name", socket_name}});
}
int Socket::socketClose(const std::string& socket_name) {
  return invoke<int>(impl_, "socketClose", {{"socket_name", socket_name}});
}
int Socket::socketReadAsciiFloat(int number, const std::string& variable, const std::string& socket_name) {
  return invoke<int>(impl_, "socketReadAsciiFloat",
                     {{"number", number}, {"variable", variable}, {"socket_name", socket_name}});
}
int Socket::socketReadBinaryInteger(int number, const std::string& variable, const std::string& socket_name) {
  return invoke<int>(impl_, "socketReadBinaryInteger",
                     {{"number", number}, {"variable", variable}, {"socket_name", socket_name}});
}
int Socket::socketReadByteList(int number, const std::string& variable, const std::string& socket_name) {
  return invoke<int>(impl_, "socketReadByteList",
                     {{"number", number}, {"variable", variable}, {"socket_name", socket_name}});
}
int Socket::socketReadString(const std::string& variable, const std::string& socket_name, const std::string& prefix,
                             const std::string& suffix, bool interpret_escape) {
  return invoke<int>(impl_, "socketReadString",
                     {{"variable", variable},
                      {"socket_name", socket_name},
                      {"prefix", prefix},
                      {"suffix", suffix},
                      {"interpret_escape", interpret_escape}});
}
int Socket::socketReadAllString(const std::string& variable, const std::string& socket_name) {
  return invoke<int>(impl_, "socketReadAllString", {{"variable", variable}, {"socket_name", socket_name}});
}
int Socket::socketSendByte(char value, const std::string& socket_name) {
  return invoke<int>(impl_, "socketSendByte", {{"value", signedByte(value)}, {"socket_name", socket_name}});
}
int Socket::socketSendInt(int value, const std::string& socket_name) {
  return invoke<int>(impl_, "socketSendInt", {{"value", value}, {"socket_name", socket_name}});
}
int Socket::socketSendLine(const std::string& str, const std::string& socket_name) {
  return invoke<int>(impl_, "socketSendLine", {{"str", str}, {"socket_name", socket_name}});
}
int Socket::socketSendString(const std::string& str, const std::string& socket_name) {
  return invoke<int>(impl_, "socketSendString", {{"str", str}, {"socket_name", socket_name}});
}
int Socket::socketSendAllString(bool is_check, const std::vector<char>& str, const std::string& socket_name) {
  return invoke<int>(impl_, "socketSendAllString",
                     {{"is_check", is_check}, {"str", signedBytes(str)}, {"socket_name", socket_name}});
}

}  // namespace common_interface
}  // namespace quor
