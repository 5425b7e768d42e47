// Payload codec of real-time packages: CBOR (strict) with a JSON-text
// fallback on receipt, CBOR on sending, and the texts that log records show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quor {
namespace morv_sdk {

/// Deepest nesting of arrays and maps a received payload may have. Deeper
/// payloads are refused before the recursive decoders see them.
constexpr int kMaxPackageDepth = 32;

/// Largest CBOR payload a width-0 frame can carry.
constexpr std::size_t kMaxSentPayload = 0xFFFF;

/// Decodes one payload: CBOR when the whole payload is one CBOR item, else
/// JSON text. Never throws: on failure returns false and sets `error` to the
/// text of the parse error (the JSON library's where it has one).
bool decodePackage(const char* data, std::size_t size, nlohmann::json& out, std::string& error);

/// True when no array or map of the CBOR item at `data` nests deeper than
/// `limit`. Malformed or truncated input counts as within the limit as far as
/// it goes (the decoder reports it). Iterative, linear in `size`.
bool cborDepthWithin(const uint8_t* data, std::size_t size, int limit);

/// Compact JSON text for log records; invalid UTF-8 becomes U+FFFD.
std::string packageText(const nlohmann::json& value);

/// "len: <n> data: <hex bytes>": lower-case hex without leading zeros, one
/// blank between bytes.
std::string dumpBytes(const char* data, std::size_t size);

}  // namespace morv_sdk
}  // namespace quor
