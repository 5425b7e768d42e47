/*
 * Turns client exception codes into legacy result codes and logs each caught client exception to
 * std::cerr; withLegacyHandler in the header relies on exceptionToLegacyCode.
 */
#include "legacy_errors.h"

#include <iostream>

#include "morv/legacy/rs_error.h"

namespace quor {
namespace legacy {

using namespace morv_robot_namespace;

int legacyCodeOf(int morvCode) noexcept {
  switch (morvCode) {
    case -1:
    case -2: return ErrSocketDisconnect;
    case -3: return ErrSocketConnect;
    case -6: return ErrRequestTimeout;
    case -7: return ErrResolveResponse;
    default: return ErrSendRequest;  // -4, -5 and everything else
  }
}

int exceptionToLegacyCode(const common_interface::MorvException& e) {
  // std::endl flushes, so the message is written before the code is returned.
  std::cerr << e.what() << std::endl;
  return legacyCodeOf(e.code());
}

}  // namespace legacy
}  // namespace quor
