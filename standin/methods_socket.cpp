// Socket of the stand-in: every socket name is a loopback of the bank
// (port_bank.h), so no connection is made. Sends: a byte as itself, an int
// as 4 bytes big-endian, a line with "\n" after it, strings and byte lists
// as they are. socketOpen refuses a port outside 1..65535
// (MORV_INVL_ARGUMENT); read counts must be 1 to PortBank::kMaxReadCount.
#include "params.h"
#include "catalog.h"
#include "morv/core/error.h"
#include "port_bank.h"

namespace morv_standin {

namespace {
using quor::common_interface::MORV_INVL_ARGUMENT;

/// A read of `number` items with the reader made for that count.
json countedRead(PortBank& b, const json& p, PortBank::Reader (*make)(int)) {
  const auto n = static_cast<int>(params::integer(p, "number"));
  if (n < 1 || n > PortBank::kMaxReadCount) return MORV_INVL_ARGUMENT;
  return b.read(params::text(p, "socket_name"), params::text(p, "variable"), make(n));
}
}  // namespace

void addSocketMethods(RpcService& service) { addSocketMethods(service, std::make_shared<PortBank>()); }

void addSocketMethods(RpcService& service, const std::shared_ptr<PortBank>& bank) {
  const auto method = [&](const char* name, std::function<json(PortBank&, const json&)> body) {
    service.addMethod(std::string("Socket.") + name,
                      params::checked([bank, body = std::move(body)](const json& p) { return body(*bank, p); }));
  };
  using params::text;
  method("socketOpen", [](PortBank& b, const json& p) {
    text(p, "address");
    const auto port = params::integer(p, "port");
    return json(port < 1 || port > 65535 ? MORV_INVL_ARGUMENT : b.open(text(p, "socket_name")));
  });
  method("socketClose", [](PortBank& b, const json& p) { return json(b.close(text(p, "socket_name"))); });
  method("socketReadAsciiFloat", [](PortBank& b, const json& p) { return countedRead(b, p, port_forms::asciiFloats); });
  method("socketReadBinaryInteger",
         [](PortBank& b, const json& p) { return countedRead(b, p, port_forms::binaryIntegers); });
  method("socketReadByteList", [](PortBank& b, const json& p) { return countedRead(b, p, port_forms::bytes); });
  method("socketReadString", [](PortBank& b, const json& p) {
    const auto reader = port_forms::text(text(p, "prefix"), text(p, "suffix"), params::flag(p, "interpret_escape"));
    return json(b.read(text(p, "socket_name"), text(p, "variable"), reader));
  });
  method("socketReadAllString", [](PortBank& b, const json& p) {
    return json(b.read(text(p, "socket_name"), text(p, "variable"), port_forms::everything()));
  });
  method("socketSendByte", [](PortBank& b, const json& p) {
    const auto value = static_cast<char>(params::integer(p, "value", -128, 127));
    return json(b.send(text(p, "socket_name"), std::string(1, value)));
  });
  method("socketSendInt", [](PortBank& b, const json& p) {
    const auto value = static_cast<int>(params::integer(p, "value"));
    return json(b.send(text(p, "socket_name"), port_forms::int32BigEndian(value)));
  });
  method("socketSendLine",
         [](PortBank& b, const json& p) { return json(b.send(text(p, "socket_name"), text(p, "str") + "\n")); });
  method("socketSendString",
         [](PortBank& b, const json& p) { return json(b.send(text(p, "socket_name"), text(p, "str"))); });
  method("socketSendAllString", [](PortBank& b, const json& p) {
    params::flag(p, "is_check");
    const auto bytes = params::signedBytes(p, "str");
    return json(b.send(text(p, "socket_name"), std::string(bytes.begin(), bytes.end())));
  });
}

}  // namespace morv_standin
