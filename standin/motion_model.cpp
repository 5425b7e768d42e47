/*
 * Keeps each robot's queue of timed moves, brought up to date only when a caller passes the
 * current time: every query first drops the moves that have ended, then reads the front. Moves run
 * back to back, so end times grow along the queue and checking the front is enough. A move's
 * target is applied as it is queued. The joint and pose setters keep each other in step through
 * the tool kinematics when kinematic_moves is set.
 */
#include "motion_model.h"

#include <algorithm>
#include <utility>

#include "tool_kinematics.h"

namespace morv_standin {

namespace {
double seconds(MotionClock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

void settleMotions(RobotModel& robot, MotionClock::time_point now) {
  while (!robot.motions.empty() && robot.motions.front().end <= now) robot.motions.pop_front();
}

int queueMotion(RobotModel& robot, MotionClock::time_point now, std::vector<double> joint_target) {
  settleMotions(robot, now);
  RobotModel::QueuedMotion motion;
  motion.id = ++robot.last_exec_id;
  // With a 200 ms duration, a move queued at 0 on an empty queue runs from 0 to 200 ms, and one
  // queued at 50 ms runs from 200 to 400 ms.
  motion.start = robot.motions.empty() ? now : std::max(now, robot.motions.back().end);
  motion.end = motion.start + robot.motion_duration;
  if (!joint_target.empty()) setJointPositions(robot, joint_target);
  motion.joint_target = std::move(joint_target);
  robot.motions.push_back(std::move(motion));
  return robot.last_exec_id;
}

int runningMotionId(RobotModel& robot, MotionClock::time_point now) {
  settleMotions(robot, now);
  return robot.motions.empty() ? -1 : robot.motions.front().id;
}

double motionLeftTime(RobotModel& robot, MotionClock::time_point now, int id) {
  settleMotions(robot, now);
  for (const auto& motion : robot.motions) {
    // Waiting time counts. At 50 ms, the move that ends at 400 ms has 0.35 s left.
    if (motion.id == id) return seconds(motion.end - now);
  }
  return 0.0;
}

double motionProgress(RobotModel& robot, MotionClock::time_point now) {
  settleMotions(robot, now);
  if (robot.motions.empty()) return 0.0;
  const auto& motion = robot.motions.front();
  const double total = seconds(motion.end - motion.start);
  // A move of zero length counts as done.
  return total > 0.0 ? std::clamp(seconds(now - motion.start) / total, 0.0, 1.0) : 1.0;
}

void setJointPositions(RobotModel& robot, std::vector<double> q) {
  if (robot.kinematic_moves && q.size() == 6) robot.tcp_pose = toolPoseOf(robot.tcp_offset, q);
  robot.joint_positions = std::move(q);
}

void setTcpPose(RobotModel& robot, std::vector<double> pose) {
  if (robot.kinematic_moves && pose.size() == 6 && robot.joint_positions.size() == 6) {
    std::vector<double> q;
    // When no joints reach the pose, the joints stay as they were, but the pose is still set.
    if (toolInverse(robot.tcp_offset, pose, robot.joint_positions, q)) robot.joint_positions = std::move(q);
  }
  robot.tcp_pose = std::move(pose);
}

void stopMotions(RobotModel& robot) { robot.motions.clear(); }

}  // namespace morv_standin
