// The little state the stand-in keeps per robot, so that what a program
// sets reads back and examples see a plausible robot. It is not a
// simulation: moves jump to their targets, readings are what was set.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace morv_standin {

struct RobotModel {
  explicit RobotModel(std::string robot_name) : name(std::move(robot_name)) {}

  std::mutex mutex;  // guards everything below; method handlers lock it
  std::string name;
  std::vector<double> joint_positions = std::vector<double>(6, 0.0);
  std::vector<double> tcp_pose = std::vector<double>(6, 0.0);
  std::vector<double> tcp_offset = std::vector<double>(6, 0.0);

  // MotionControl: a queue of timed motions and the settings that read
  // back (standin/motion_model.h has the rules). A queued move "runs" for
  // `motion_duration` after the one before it; its target is applied to
  // joint_positions / tcp_pose when it is queued.
  struct QueuedMotion {
    int id = 0;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
    std::vector<double> joint_target;  // empty for Cartesian moves
  };
  struct PathBuffer {
    int type = 0;
    int size = 0;
    std::vector<std::vector<double>> waypoints;
    bool valid = false;  // set by evaluation, cleared by appending
  };
  std::chrono::milliseconds motion_duration{200};
  std::deque<QueuedMotion> motions;  // not yet ended, in execution order
  int last_exec_id = 0;
  std::vector<std::vector<double>> spline_points;
  std::map<std::string, PathBuffer> path_buffers;
  double eqradius = 1.0;
  double speed_fraction = 1.0;
  bool speed_fraction_critical = false;
  bool servo_mode = false;
  bool path_offset_enabled = false;
  bool joint_offset_enabled = false;
  int circle_path_mode = 0;
  double future_point_sample_period = 0.002;
  std::string work_object_module;
  std::vector<double> work_object_mounting_pose = std::vector<double>(6, 0.0);
  bool weaving = false;
};

}  // namespace morv_standin
