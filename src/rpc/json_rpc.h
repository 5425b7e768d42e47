// The JSON-RPC 2.0 client the stubs use: named-parameter requests with string
// ids, written as compact JSON with sorted keys, and the checks of the
// response. The transport is an IClientConnector (the RPC connector).
#pragma once

#include <exception>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "rpc/result_convert.h"

namespace jsonrpccxx {

using json = nlohmann::json;

/// Request id: an integer or a string (the stubs always pass a string).
using id_type = std::variant<int, std::string>;

/// Named parameters: key -> JSON value, sorted by key on the wire.
using named_parameter = std::map<std::string, json>;

/// The transport: sends one request text and returns the response text.
class IClientConnector {
 public:
  virtual ~IClientConnector() = default;
  virtual std::string Send(const std::string& request) = 0;
};

/// A JSON-RPC error: from an error object of the server, or -32603/-32700
/// for a response the client cannot use. what() is "code: message" and,
/// with data, ", data: " and the data as compact JSON.
class JsonRpcException : public std::exception {
 public:
  JsonRpcException(int code, const std::string& message) noexcept;
  JsonRpcException(int code, const std::string& message, const json& data) noexcept;

  int Code() const noexcept { return code_; }
  const std::string& Message() const noexcept { return message_; }
  const json& Data() const noexcept { return data_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int code_;
  std::string message_;
  json data_;
  std::string what_;
};

enum class version { v2 };

/// Deepest nesting of arrays and objects a response may have; a deeper one
/// is refused (-32700) before it is parsed.
constexpr int kMaxResponseDepth = 256;

/// The id and "result" of one response.
struct JsonRpcResponse {
  id_type id;
  json result;
};

/// Client for one connector; holds only a reference to it. Thread-safe as
/// far as the connector is.
class JsonRpcClient {
 public:
  JsonRpcClient(IClientConnector& connector, version v = version::v2) : connector_(connector), version_(v) {}

  /// Sends the request and returns the checked response. Throws
  /// JsonRpcException for an error object or an unusable response, the JSON
  /// library's errors for a request it cannot write (invalid UTF-8) or an id
  /// it cannot read, and whatever the connector throws.
  JsonRpcResponse call_method(const id_type& id, const std::string& name, const named_parameter& params);

  /// call_method, then the "result" converted to T by the stubs' rules
  /// (result_convert.h); a conversion failure throws the JSON library's error
  /// or quor::jsonrpc_client::ResultRangeError.
  template <typename T>
  T CallMethodNamed(const id_type& id, const std::string& name, const named_parameter& params) {
    return quor::jsonrpc_client::convertResult<T>(call_method(id, name, params).result);
  }

  /// The request text exactly as call_method sends it.
  static std::string buildRequest(const id_type& id, const std::string& name, const named_parameter& params);

  /// The checks of a response text, as call_method applies them.
  static JsonRpcResponse checkResponse(const std::string& response);

 private:
  IClientConnector& connector_;
  version version_;
};

}  // namespace jsonrpccxx
