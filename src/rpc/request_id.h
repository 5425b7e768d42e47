// Request ids of JSON-RPC calls.
#pragma once

#include <string>

namespace quor {
namespace morv_sdk {

/// A fresh 18-character id: 8 characters, "-", 4, "-", 4, each character
/// drawn uniformly from digits and ASCII letters. Thread-safe: draws from
/// one process-wide engine (seeded once from the random device) under a lock.
std::string generateRequestId();

}  // namespace morv_sdk
}  // namespace quor
