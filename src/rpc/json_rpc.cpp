#include "rpc/json_rpc.h"

#include "rpc/result_convert.h"

namespace jsonrpccxx {

namespace {
std::string describe(int code, const std::string& message, const json* data) {
  std::string text = std::to_string(code) + ": " + message;
  if (data) text += ", data: " + data->dump();
  return text;
}
}  // namespace

JsonRpcException::JsonRpcException(int code, const std::string& message) noexcept
    : code_(code), message_(message), what_(describe(code, message, nullptr)) {}

JsonRpcException::JsonRpcException(int code, const std::string& message, const json& data) noexcept
    : code_(code), message_(message), data_(data), what_(describe(code, message, &data)) {}

std::string JsonRpcClient::buildRequest(const id_type& id, const std::string& name, const named_parameter& params) {
  json request = json::object();
  if (const auto* text = std::get_if<std::string>(&id)) {
    request["id"] = *text;
  } else {
    request["id"] = std::get<int>(id);
  }
  request["jsonrpc"] = "2.0";
  request["method"] = name;
  if (!params.empty()) {
    json& object = request["params"] = json::object();
    for (const auto& entry : params) object[entry.first] = entry.second;
  }
  return request.dump();  // compact; invalid UTF-8 throws type_error 316
}

JsonRpcResponse JsonRpcClient::checkResponse(const std::string& response) {
  json value;
  try {
    value = json::parse(response);
  } catch (const json::parse_error& e) {
    throw JsonRpcException(-32700, std::string("invalid JSON response from server: ") + e.what());
  }
  if (value.is_object()) {
    const auto error = value.find("error");
    if (error != value.end()) {
      if (error->is_object()) {
        const auto code = error->find("code");
        const auto message = error->find("message");
        // Only an integer written with a minus sign is a valid code: the JSON
        // library reads unsigned numbers as a type of their own.
        if (code != error->end() && code->type() == json::value_t::number_integer && message != error->end() &&
            message->is_string()) {
          const auto data = error->find("data");
          if (data != error->end()) throw JsonRpcException(code->get<int>(), message->get<std::string>(), *data);
          throw JsonRpcException(code->get<int>(), message->get<std::string>());
        }
        throw JsonRpcException(-32603,
                               R"(invalid error response: "code" (negative number) and "message" (string) are required)");
      }
      if (error->is_string()) throw JsonRpcException(-32603, error->get<std::string>());
    }
    const auto result = value.find("result");
    const auto id = value.find("id");
    if (result != value.end() && id != value.end()) {
      JsonRpcResponse out;
      if (id->is_string()) {
        out.id = id->get<std::string>();
      } else {
        // type_error 302 for anything but a number or a boolean
        out.id = quor::jsonrpc_client::convertResult<int>(*id);
      }
      out.result = std::move(*result);
      return out;
    }
  }
  throw JsonRpcException(-32603, R"(invalid server response: neither "result" nor "error" fields found)");
}

JsonRpcResponse JsonRpcClient::call_method(const id_type& id, const std::string& name, const named_parameter& params) {
  (void)version_;
  return checkResponse(connector_.Send(buildRequest(id, name, params)));
}

}  // namespace jsonrpccxx
