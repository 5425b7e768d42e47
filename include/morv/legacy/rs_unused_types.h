// Records and enums of the legacy interface that appear only in the
// signatures of methods without effect (they return 30000, "not
// implemented"). They exist so that programs written against the older
// interface still compile; this library never reads or writes them, so their
// contents are placeholders of a fixed size.
#pragma once

#include <cstdint>

#include "morv/legacy/rs_types.h"

namespace morv_robot_namespace {

/// How a pose list file or collection gives its orientations.
enum POSITION_ORIENTATION_TYPE : int {
  POSITION_QUATERNION = 0,
  POSITION_RPY = 1,
};

/// A position with a quaternion orientation.
struct PositionAndQuaternion {
  Pos position;
  Ori orientation;
};

/// Joint zero offsets, one per joint (radians).
struct RobotJointOffset {
  double offset[6];
};

/// Admittance parameters of the force control mode.
struct AdmittancePatam_t {
  double values[18];
};

/// Safety status of the emergency-stop (KESP) board.
struct KespSafetyStatus {
  std::uint8_t data[16];
};

/// Gravity component of the robot's load, one value per joint.
struct RobotGravityComponent {
  double values[6];
};

/// Weaving parameters of a move.
struct WeaveMove {
  double values[8];
};

}  // namespace morv_robot_namespace
