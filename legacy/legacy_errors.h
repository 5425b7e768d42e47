// Client exceptions as legacy result codes, and the one handler every legacy
// call runs its client calls in.
#pragma once

#include <utility>

#include "morv/core/error.h"

namespace quor {
namespace legacy {

/// Legacy code of a MorvException code: -1/-2 10004, -3 10003, -4/-5 10008,
/// -6 10007, -7 10010, anything else 10008.
int legacyCodeOf(int morvCode) noexcept;

/// Writes the exception's text and a newline to std::cerr (flushed) and
/// returns its legacy code.
int exceptionToLegacyCode(const common_interface::MorvException& e);

/// Runs `body` (returning int) and returns its result; a MorvException on
/// the way becomes exceptionToLegacyCode's code. Other exceptions pass.
template <typename Body>
int withLegacyHandler(Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const common_interface::MorvException& e) {
    return exceptionToLegacyCode(e);
  }
}

}  // namespace legacy
}  // namespace quor
