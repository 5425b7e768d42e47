// Fuzz target of the script client's receive path: bytes as they come off the
// socket, in reads of varying size, through the message cutter and the
// message handler into the callbacks. Nothing may crash, hang or grow without
// bound.
//
// Build and run: bash scripts/fuzz.sh SECONDS script
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_framing.h"
#include "script/script_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the read size, so splits fall everywhere.
  const std::size_t readSize = data[0] % 97 + 1;
  ++data;
  --size;

  std::size_t calls = 0;
  std::size_t textBytes = 0;
  quor::script::ScriptCallbacks callbacks;
  callbacks.variableUpdate = [&](const std::string& name, const std::string& value) {
    ++calls;
    textBytes += name.size() + value.size();
  };
  callbacks.scriptError2 = [&](const std::string& d, const std::string& t) {
    ++calls;
    textBytes += d.size() + t.size();
  };
  callbacks.scriptError = [&](const std::string& d) { textBytes += d.size(); };

  quor::script::MessageCutter cutter(4096);
  std::vector<std::string> messages;
  for (std::size_t at = 0; at < size; at += readSize) {
    const std::size_t n = size - at < readSize ? size - at : readSize;
    const bool fits = cutter.feed(reinterpret_cast<const char*>(data) + at, n, messages);
    for (const auto& message : messages) {
      std::string warning = quor::script::handleScriptMessage(message, callbacks);
      if (warning.size() > 2 * quor::script::kMaxEchoedMessage + 64) __builtin_trap();
    }
    messages.clear();
    if (cutter.tailSize() > 4096) __builtin_trap();
    if (!fits) break;  // the transport closes the link here
  }
  return 0;
}
