// The little state the stand-in keeps per robot, so that what a program
// sets reads back and examples see a plausible robot. It is not a
// simulation: moves jump to their targets, readings are what was set.
#pragma once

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
};

}  // namespace morv_standin
