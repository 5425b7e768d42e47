// Frame parser under arbitrary bytes cut into arbitrary chunks, read as a
// stream or as datagrams: no crash, no hang, every delivered frame within
// the maximum, parsing stops at a refused length until reset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rpc/sof_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks stream or datagrams and the chunk size; a small
  // maximum makes the refusal reachable.
  const bool datagrams = (data[0] & 0x80) != 0;
  const std::size_t step = 1 + (data[0] & 0x7F) % 37;
  quor::morv_sdk::SofFrameParser parser(nullptr, 4096);
  const quor::morv_sdk::FrameCallback check = [](const char* p, uint64_t n, uint8_t width) {
    if (n > 4096 || (n > 0 && p == nullptr) || (width > 1 && n != 0)) std::abort();
    volatile char sink = n ? p[n - 1] : 0;  // the whole payload must be readable
    (void)sink;
    return 0;
  };
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  std::size_t left = size - 1;
  while (left > 0) {
    const std::size_t n = left < step ? left : step;
    if (datagrams) parser.startDatagram(bytes, n);
    if (parser.parse(bytes, n, check) == quor::morv_sdk::SofFrameParser::kTooLong) parser.reset();
    bytes += n;
    left -= n;
  }
  return 0;
}
