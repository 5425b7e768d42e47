// RegisterControl: interface object of the whole controller's remote procedures.
// Obtained from MorvApi; every method sends one request
// [Blocking] and raises MorvException when the remote call fails.
#pragma once

#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class RegisterControl {
  QUOR_INTERFACE_SHAPE(RegisterControl)
};

}  // namespace common_interface
}  // namespace quor
