// Bytes on the wire: each goes as its signed value, -128 to 127, whatever
// the signedness of `char` on the platform.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace quor {
namespace jsonrpc_client {

inline int signedByte(char byte) { return static_cast<signed char>(byte); }

inline nlohmann::json signedBytes(const std::vector<char>& bytes) {
  nlohmann::json values = nlohmann::json::array();
  for (const char byte : bytes) values.push_back(signedByte(byte));
  return values;
}

}  // namespace jsonrpc_client
}  // namespace quor
