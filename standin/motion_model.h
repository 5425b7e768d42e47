// The stand-in's motion queue: what a robot's MotionControl methods change
// in its RobotModel. Every function expects the model's mutex to be held.
//
// What it models:
// - a queued move gets the next execution id (1, 2, ...) and "runs" for
//   RobotModel::motion_duration (200 ms) after the move queued before it;
//   getExecId reports the running move's id and -1 when the queue is empty;
// - the move's target is applied when it is queued: joint moves set
//   joint_positions (so RobotState readings follow at once), line moves set
//   tcp_pose; with RobotModel::kinematic_moves each also sets the other by
//   the tool kinematics; there is no interpolation;
// - stops end every queued move at once.
// Time is read when a request arrives; no thread runs the queue.
#pragma once

#include <chrono>
#include <vector>

#include "robot_model.h"

namespace morv_standin {

using MotionClock = std::chrono::steady_clock;

/// Drops the moves that have ended by `now`.
void settleMotions(RobotModel& robot, MotionClock::time_point now);

/// Queues one move; a non-empty joint target is applied to joint_positions.
/// Returns the move's execution id.
int queueMotion(RobotModel& robot, MotionClock::time_point now, std::vector<double> joint_target = {});

/// The id of the move running at `now`, -1 when none is.
int runningMotionId(RobotModel& robot, MotionClock::time_point now);

/// Seconds left of move `id` at `now` (0 when it has ended or is unknown).
double motionLeftTime(RobotModel& robot, MotionClock::time_point now, int id);

/// Fraction of the running move done at `now`, 0 when idle.
double motionProgress(RobotModel& robot, MotionClock::time_point now);

/// Sets the joints (and, with kinematic_moves, the tool pose they give).
void setJointPositions(RobotModel& robot, std::vector<double> q);

/// Sets the tool pose (and, with kinematic_moves, the joints nearest the
/// current ones that reach it).
void setTcpPose(RobotModel& robot, std::vector<double> pose);

/// Ends every queued move.
void stopMotions(RobotModel& robot);

}  // namespace morv_standin
