// The stand-in's own CBOR writer and reader for real-time packages. Written
// apart from the SDK's codec on purpose: a bug on one side shows up as a
// mismatch instead of cancelling out.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace morv_standin {

/// Shortest integer heads, floats in single precision when exact (NaN and
/// infinities in half precision), definite lengths, map keys sorted.
std::string encodeCbor(const nlohmann::json& value);

/// Decodes exactly one item covering all of `bytes` (nesting up to 64);
/// returns false on anything else, tags and indefinite lengths included.
bool decodeCbor(const std::string& bytes, nlohmann::json& out);

}  // namespace morv_standin
