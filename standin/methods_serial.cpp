// Serial of the stand-in: every port name is a loopback of the bank
// (port_bank.h). Sends: a byte as itself, an int as 4 bytes big-endian, a
// line with "\n" after it, strings and byte lists as they are. serialOpen
// refuses a baud rate below 1 (MORV_INVL_ARGUMENT); read counts must be
// 1 to PortBank::kMaxReadCount.
#include "params.h"
#include "catalog.h"
#include "morv/core/error.h"
#include "port_bank.h"

namespace morv_standin {

namespace {
using quor::common_interface::MORV_INVL_ARGUMENT;
}  // namespace

// Registers the serial methods on a bank of their own, so no other registration sees their ports
// and variables.
void addSerialMethods(RpcService& service) { addSerialMethods(service, std::make_shared<PortBank>()); }

void addSerialMethods(RpcService& service, const std::shared_ptr<PortBank>& bank) {
  // Each method is named "Serial." plus its name and is wrapped by params::checked, so a malformed
  // parameter answers -32602. The registered handler holds its own copy of the bank pointer, which
  // keeps the bank alive after this function returns.
  const auto method = [&](const char* name, std::function<json(PortBank&, const json&)> body) {
    service.addMethod(std::string("Serial.") + name,
                      params::checked([bank, body = std::move(body)](const json& p) { return body(*bank, p); }));
  };
  using params::text;
  method("serialOpen", [](PortBank& b, const json& p) {
    text(p, "device");
    const auto baud = params::integer(p, "baud");
    params::number(p, "stop_bits");
    params::integer(p, "even");
    // Every other parameter is checked first, but serial_name is read only when baud is at least
    // 1. So baud 0 answers MORV_INVL_ARGUMENT even when serial_name is missing. Opening a port
    // that is already open empties its buffer.
    return json(baud < 1 ? MORV_INVL_ARGUMENT : b.open(text(p, "serial_name")));
  });
  method("serialClose", [](PortBank& b, const json& p) { return json(b.close(text(p, "serial_name"))); });
  method("serialReadByte", [](PortBank& b, const json& p) {
    return json(b.read(text(p, "serial_name"), text(p, "variable"), port_forms::oneByte()));
  });
  method("serialReadByteList", [](PortBank& b, const json& p) {
    const auto n = static_cast<int>(params::integer(p, "number"));
    // The count is checked before serial_name is read, so number 0 answers MORV_INVL_ARGUMENT
    // whatever else is given.
    if (n < 1 || n > PortBank::kMaxReadCount) return json(MORV_INVL_ARGUMENT);
    return json(b.read(text(p, "serial_name"), text(p, "variable"), port_forms::bytes(n)));
  });
  method("serialReadString", [](PortBank& b, const json& p) {
    const auto reader = port_forms::text(text(p, "prefix"), text(p, "suffix"), params::flag(p, "interpret_escape"));
    return json(b.read(text(p, "serial_name"), text(p, "variable"), reader));
  });
  method("serialSendByte", [](PortBank& b, const json& p) {
    // The value -1 is sent as the byte 0xFF, which serialReadByte gives back as -1.
    const auto value = static_cast<char>(params::integer(p, "value", -128, 127));
    return json(b.send(text(p, "serial_name"), std::string(1, value)));
  });
  method("serialSendInt", [](PortBank& b, const json& p) {
    const auto value = static_cast<int>(params::integer(p, "value"));
    // The value 258 is sent as the bytes 0, 0, 1, 2.
    return json(b.send(text(p, "serial_name"), port_forms::int32BigEndian(value)));
  });
  method("serialSendLine",
         [](PortBank& b, const json& p) { return json(b.send(text(p, "serial_name"), text(p, "str") + "\n")); });
  method("serialSendString",
         [](PortBank& b, const json& p) { return json(b.send(text(p, "serial_name"), text(p, "str"))); });
  method("serialSendAllString", [](PortBank& b, const json& p) {
    // is_check is only checked for form. Each element is a byte in -128..127 and is sent
    // unchanged.
    params::flag(p, "is_check");
    const auto bytes = params::signedBytes(p, "str");
    return json(b.send(text(p, "serial_name"), std::string(bytes.begin(), bytes.end())));
  });
}

}  // namespace morv_standin
