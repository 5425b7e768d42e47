#include "morv/core/error.h"

namespace quor {
namespace common_interface {

const char* errorCode2Str(int code) noexcept {
  if (code == 0) return "Debug message {}";
  return "Max error code";
}

}  // namespace common_interface
}  // namespace quor
