#include "rpc/json_rpc.h"

#include <limits>

#include "core/json_depth.h"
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

namespace {
// Appends `text` as a JSON string. Plain printable ASCII (every method and
// key name in practice) is copied; anything else goes through the JSON
// library, which escapes it and refuses invalid UTF-8 (type_error 316).
void appendString(std::string& out, const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
      out += json(text).dump();
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}
}  // namespace

// The compact text of the request object, keys in sorted order, written
// directly: the same bytes as dumping a JSON object, without building one.
std::string JsonRpcClient::buildRequest(const id_type& id, const std::string& name, const named_parameter& params) {
  std::string out;
  out.reserve(48 + name.size() + 32 * params.size());
  out += "{\"id\":";
  if (const auto* text = std::get_if<std::string>(&id)) {
    appendString(out, *text);
  } else {
    out += std::to_string(std::get<int>(id));
  }
  out += ",\"jsonrpc\":\"2.0\",\"method\":";
  appendString(out, name);
  if (!params.empty()) {
    out += ",\"params\":{";
    bool first = true;
    for (const auto& entry : params) {  // a std::map: sorted like a JSON object's keys
      if (!first) out += ',';
      first = false;
      appendString(out, entry.first);
      out += ':';
      out += entry.second.dump();
    }
    out += '}';
  }
  out += '}';
  return out;
}

JsonRpcResponse JsonRpcClient::checkResponse(const std::string& response) {
  if (!quor::jsonTextDepthWithin(response.data(), response.size(), kMaxResponseDepth)) {
    throw JsonRpcException(-32700, "invalid JSON response from server: nested deeper than " +
                                       std::to_string(kMaxResponseDepth) + " levels");
  }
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
        // library reads unsigned numbers as a type of their own. One that an
        // int cannot hold would be cut to another code, even 0.
        if (code != error->end() && code->type() == json::value_t::number_integer &&
            code->get<json::number_integer_t>() >= std::numeric_limits<int>::min() && message != error->end() &&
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
