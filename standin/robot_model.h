// The little state the stand-in keeps per robot, so that what a program
// sets reads back and examples see a plausible robot. It is not a
// simulation: moves jump to their targets, readings are what was set.
#pragma once

#include <cstdint>
#include <deque>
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

  // --- RobotAlgorithm, SyncMove, Trace ---------------------------------------
  // Payload identification: payloadIdentify marks a result as ready;
  // generatePayloadIdentifyTraj keeps the trajectory's name.
  bool payload_identified = false;
  std::string payload_traj_name;  // empty: none generated
  // Synchronised motion: on/off with its identifier and task names.
  bool sync_move_on = false;
  bool sync_move_suspended = false;
  std::string sync_ident;
  std::vector<std::string> sync_tasks;
  // Controller messages, oldest first, each with a timestamp (ms) larger
  // than the one before; at most kMaxTraceMessages are kept.
  struct TraceMessage {
    uint64_t timestamp;
    std::string level;  // the wire name as posted
    int code;
    std::vector<std::string> args;
  };
  static constexpr std::size_t kMaxTraceMessages = 1000;
  std::deque<TraceMessage> trace_messages;
  uint64_t trace_last_timestamp = 0;
};

}  // namespace morv_standin
