// Socket: network connections of the controller itself, each known on the
// controller by socket_name. One object per RpcClient, from
// MorvApi::getSocket(). The read methods store what they read in the
// controller's variable `variable`; nothing read comes back to the caller.
// Every method sends one request [Blocking] and returns the controller's
// status code (0: success; a non-zero code raises nothing); a failed remote
// call raises MorvException. Bytes go as signed values -128..127 on every
// platform; string parameters must be valid UTF-8 (else nothing is sent and
// the call raises).
#pragma once

#include <string>
#include <vector>

#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT Socket {
  QUOR_INTERFACE_SHAPE(Socket)

  int socketOpen(const std::string& address, int port, const std::string& socket_name);
  int socketClose(const std::string& socket_name);

  // --- Reading into a controller variable ---------------------------------
  int socketReadAsciiFloat(int number, const std::string& variable, const std::string& socket_name);
  int socketReadBinaryInteger(int number, const std::string& variable, const std::string& socket_name);
  int socketReadByteList(int number, const std::string& variable, const std::string& socket_name);
  int socketReadString(const std::string& variable, const std::string& socket_name, const std::string& prefix,
                       const std::string& suffix, bool interpret_escape);
  int socketReadAllString(const std::string& variable, const std::string& socket_name);

  // --- Sending ------------------------------------------------------------
  /// The byte goes as a JSON integer with its signed value (0xFF as -1).
  int socketSendByte(char value, const std::string& socket_name);
  int socketSendInt(int value, const std::string& socket_name);
  int socketSendLine(const std::string& str, const std::string& socket_name);
  int socketSendString(const std::string& str, const std::string& socket_name);
  /// Any bytes, zero and non-UTF-8 included: "str" is an array of integers.
  int socketSendAllString(bool is_check, const std::vector<char>& str, const std::string& socket_name);
};

}  // namespace common_interface
}  // namespace quor
