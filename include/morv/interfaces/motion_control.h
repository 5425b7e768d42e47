// MotionControl: interface object of one robot's remote procedures.
// Obtained from RobotInterface; every method sends one request
// [Blocking] and raises MorvException when the remote call fails.
#pragma once

#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MotionControl {
  QUOR_INTERFACE_SHAPE(MotionControl)
};

}  // namespace common_interface
}  // namespace quor
