// User frames of the legacy interface. A user frame is given by three taught
// joint positions (origin P0, a first point P1, a second point P2), a
// calibration method that picks the axes, and the tool used to teach them;
// the controller's forward kinematics gives the three points and
// frameFromThreePoints the frame. Frames are pose lists (origin, then roll,
// pitch and yaw of the axes, in the base frame).
//
// Every function here that takes a RobotAlgorithm sends its forward-
// kinematics requests on the caller's thread [Blocking, three requests] and
// lets MorvException pass: callers decide whether to map it. Nothing is kept.
#pragma once

#include <vector>

#include "morv/interfaces/robot_algorithm.h"
#include "morv/legacy/rs_types.h"
#include "pose_math.h"

namespace quor {
namespace legacy {

using morv_robot_namespace::CoordCalibrateByJointAngleAndTool;

/// Three lists of six joint angles.
using JointSets = std::vector<std::vector<double>>;

/// The axis order of frameFromThreePoints for a calibration method:
/// 0, 3 -> 0; 1, 4 -> 1; 2, 5 -> 2; 6 -> 3; 7 -> 4; 8 -> 5; any other -> 0.
int axisOrderOfMethod(int method) noexcept;

/// The record's three joint-angle sets.
JointSets jointSetsOf(const CoordCalibrateByJointAngleAndTool& record);

/// (position, quaternionToRPY angles of orientation).
PoseList poseOf(const Pos& position, const Ori& orientation);
PoseList poseOf(const ToolInEndDesc& tool);

/// Writes a pose list (six values) as a position and an RPYToQuaternion
/// orientation.
void setFromPose(const PoseList& pose, Pos& position, Ori& orientation);

/// The frame of a record's points as the exported calculate_Feature_Poses
/// computes it, without catching: 10002 when the coordinate type is not 2;
/// 10011 when a forward-kinematics status is not 0 (all three are asked
/// first); 10010 when an answer with status 0 does not hold six values;
/// 10015 when the points (with the record's tool applied, unless it is the
/// null tool) define no frame; else 0 with `frame` written. `frame` is
/// unchanged unless the result is 0.
int featureFrame(common_interface::RobotAlgorithm& algorithm, const CoordCalibrateByJointAngleAndTool& record,
                 PoseList& frame);

/// The frame of three joint sets with the flange as the tool and without a
/// look at any coordinate type: 0 with `frame` written; 10011, 10010 or
/// 10015 as featureFrame, and 10002 for a list that does not hold three
/// sets, each with `frame` unchanged.
int userFrameFromJointAngles(common_interface::RobotAlgorithm& algorithm, int method, const JointSets& jointSets,
                             PoseList& frame);

/// An offset given in the user frame of three joint sets, in the base
/// frame: U * P * U^-1 with P = (position, angles of quaternion). When the
/// frame cannot be computed U is the identity, so the offset is returned as
/// it is (base-frame offsets rely on this); `frameResult`, when given,
/// receives userFrameFromJointAngles' result so that a caller can refuse
/// instead.
PoseList userOffsetToBase(common_interface::RobotAlgorithm& algorithm, const Pos& position, const Ori& quaternion,
                          int method, const JointSets& jointSets, int* frameResult = nullptr);

}  // namespace legacy
}  // namespace quor
