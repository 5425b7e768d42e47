// Kinematics of the stand-in's tool centre point: the nominal arm
// (RobotModel::dhParameters) with a tool offset (a pose list, RobotConfig's
// tcp offset) at the flange. Pure functions; the caller passes the offset it
// read under the robot's mutex.
#pragma once

#include <vector>

#include "kinematics.h"

namespace morv_standin {

/// The nominal arm, built once.
const DhArm& nominalArm();

/// Tool pose (x, y, z, rx, ry, rz) of six joint angles; throws
/// std::invalid_argument for a list of another length.
std::vector<double> toolPoseOf(const std::vector<double>& tcp_offset, const std::vector<double>& q);

/// Joint angles nearest `qnear` that put the tool at `pose`; false when there
/// are none. Throws std::invalid_argument for lists of the wrong length.
bool toolInverse(const std::vector<double>& tcp_offset, const std::vector<double>& pose,
                 const std::vector<double>& qnear, std::vector<double>& solution);

}  // namespace morv_standin
