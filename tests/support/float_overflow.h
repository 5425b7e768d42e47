// Whether code raised the floating-point overflow flag on this thread.
// Converting a double beyond the float range to float raises it (and is
// undefined behaviour in C++, though IEEE hardware gives an infinity
// either way); a checked narrowing does not. Sanitizers do not see such a
// conversion, this flag does.
#pragma once

#include <cfenv>

namespace morv_test {

template <typename Body>
bool raisesFloatOverflow(Body&& body) {
  std::feclearexcept(FE_OVERFLOW);
  body();
  return std::fetestexcept(FE_OVERFLOW) != 0;
}

}  // namespace morv_test
