// The greeting: bytes in pieces until the terminator, then the parse.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "rtde/greeting.h"

using namespace quor::morv_sdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  GreetingAccumulator greeting(4096);
  const char* bytes = reinterpret_cast<const char*>(data);
  // Feed in pieces whose sizes come from the data itself.
  std::size_t pos = 0;
  while (pos < size && greeting.state() != GreetingAccumulator::State::TooLong) {
    const std::size_t piece = 1 + static_cast<std::size_t>(data[pos]) % 7;
    const std::size_t n = piece < size - pos ? piece : size - pos;
    greeting.feed(bytes + pos, n);
    pos += n;
  }
  if (greeting.state() != GreetingAccumulator::State::Complete) return 0;
  try {
    const RtdeConnectInfo info = parseGreeting(greeting.text());
    (void)info;
  } catch (const nlohmann::json::exception&) {
    // A malformed greeting is the caller's error to see.
  }
  return 0;
}
