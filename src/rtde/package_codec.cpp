/*
 * Decodes received payloads and prepares their log texts. cborDepthWithin walks the CBOR heads
 * without recursion, keeping a stack of how many items each open array, map or indefinite string
 * still needs, and fails only when nesting would go past the limit. decodePackage applies that
 * check, tries a strict CBOR decode, and if that fails checks the JSON text depth and parses it as
 * text. packageText and dumpBytes turn values and raw bytes into text for logs.
 */
#include "rtde/package_codec.h"

#include <array>

#include "core/json_depth.h"

namespace quor {
namespace morv_sdk {

using nlohmann::json;

namespace {
constexpr uint64_t kIndefinite = ~uint64_t{0};

// Reads the argument of a CBOR head; false when truncated or reserved.
bool readArgument(const uint8_t* data, std::size_t size, std::size_t& pos, uint8_t info, uint64_t& value) {
  // Values 0–23 are the argument itself and read no bytes.
  if (info < 24) {
    value = info;
    return true;
  }
  // 28–30 are reserved and count as malformed; 31 marks an indefinite length.
  if (info > 27) {
    if (info == 31) {
      value = kIndefinite;
      return true;
    }
    return false;
  }
  // 24, 25, 26 and 27 read 1, 2, 4 and 8 big-endian bytes.
  const std::size_t bytes = std::size_t{1} << (info - 24);
  // pos never passes size, so this subtraction cannot wrap.
  if (size - pos < bytes) return false;
  value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value = (value << 8) | data[pos++];
  return true;
}
}  // namespace

bool cborDepthWithin(const uint8_t* data, std::size_t size, int limit) {
  // Items still expected by each open container (kIndefinite: until break).
  std::array<uint64_t, 64> open{};
  // A limit below 64 keeps every open[depth++] within the array.
  if (limit < 0 || static_cast<std::size_t>(limit) >= open.size()) return false;
  int depth = 0;
  std::size_t pos = 0;
  while (pos < size) {
    const uint8_t head = data[pos++];
    const uint8_t major = head >> 5;
    const uint8_t info = head & 31;
    bool completed = false;
    if (head == 0xFF) {
      // A break outside an indefinite container is left for the decoder to reject.
      if (depth == 0 || open[depth - 1] != kIndefinite) return true;  // stray break: decoder fails
      --depth;
      completed = true;
    } else {
      uint64_t arg = 0;
      if (!readArgument(data, size, pos, info, arg)) return true;
      switch (major) {
        case 2:
        case 3:
          if (arg == kIndefinite) {
            // An indefinite string opens a level, so its chunks are counted as items until its
            // break.
            if (depth == limit) return false;
            open[depth++] = kIndefinite;
          } else {
            // Definite strings are skipped whole; a length beyond the data is left for the
            // decoder.
            if (arg > size - pos) return true;
            pos += static_cast<std::size_t>(arg);
            completed = true;
          }
          break;
        case 4:
        case 5: {
          // An empty array or map is complete at once and opens no level.
          if (arg == 0) {
            completed = true;
            break;
          }
          if (depth == limit) return false;
          uint64_t items = arg;
          // A map needs two items per entry, so 3 entries means 6. Very large counts are set to
          // kIndefinite − 1 so the doubling cannot wrap and cannot look indefinite.
          if (major == 5 && arg != kIndefinite) items = arg > (kIndefinite >> 2) ? kIndefinite - 1 : arg * 2;
          open[depth++] = items;
          break;
        }
        case 6:
          // Completion is left false: the tagged item that follows completes in its place.
          break;  // a tag prefixes the next item
        default:
          completed = true;  // integers, simple values, floats
      }
    }
    // A completed item uses up one slot of its container, and a container that fills completes its
    // own parent. For 0x81 0x81 0x01, that is [[1]], the 1 closes both levels and reaches depth 0.
    while (completed) {
      if (depth == 0) return true;  // the top item is complete
      uint64_t& left = open[depth - 1];
      if (left == kIndefinite || --left != 0) break;
      --depth;
    }
  }
  // Running out of bytes with levels still open is truncation, left for the decoder.
  return true;
}

bool decodePackage(const char* data, std::size_t size, json& out, std::string& error) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  const auto too_deep = [] { return "package nested deeper than " + std::to_string(kMaxPackageDepth) + " levels"; };
  if (!cborDepthWithin(bytes, size, kMaxPackageDepth)) {
    error = too_deep();
    return false;
  }
  try {
    // With strict set, trailing bytes fail the decode. Failures without exceptions come back as a
    // discarded value, and the errors that are still thrown are caught below.
    out = json::from_cbor(bytes, bytes + size, true, false);
    if (!out.is_discarded()) return true;
  } catch (const json::exception&) {
    // Size and range errors of the CBOR reader: try the text form next.
  }
  // The text scan runs only now: binary CBOR may hold any number of '[' bytes.
  if (!jsonTextDepthWithin(data, size, kMaxPackageDepth)) {
    error = too_deep();
    return false;
  }
  try {
    // Text parsing throws, so its message can become `error`.
    out = json::parse(data, data + size);
    return true;
  } catch (const json::exception& e) {
    error = e.what();
  }
  return false;
}

std::string packageText(const json& value) {
  try {
    // The replace handler keeps invalid UTF-8 from throwing. The catch covers any other failure so
    // that logging never throws.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception& e) {
    return std::string("<unprintable: ") + e.what() + ">";
  }
}

std::string dumpBytes(const char* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "len: " + std::to_string(size) + " data: ";
  out.reserve(out.size() + size * 3);
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<uint8_t>(data[i]);
    if (i) out.push_back(' ');
    // Single hex digit below 16: 0x0a prints "a", 0x10 prints "10".
    if (b >= 16) out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace morv_sdk
}  // namespace quor
