// Request ids of JSON-RPC calls.
#pragma once

#include <string>

namespace quor {
namespace morv_sdk {

/// A fresh 18-character id: 8 characters, "-", 4, "-", 4, each character
/// drawn uniformly from digits and ASCII letters. Thread-safe: each thread
/// draws from its own engine, seeded once from the random device.
std::string generateRequestId();

}  // namespace morv_sdk
}  // namespace quor
