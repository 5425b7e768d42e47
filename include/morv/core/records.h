// Plain records that cross the client API and travel as JSON objects.
// They carry no defaults of their own: a value-initialised record
// (`RtdeRecipe r{};`) is all zeros, false, empty strings and lists, and
// enumerations at value 0. RobotMsg is only ever read from JSON; the others
// are only ever written to JSON (the JSON hooks are internal to the library).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morv/core/enums.h"

namespace quor {
namespace common_interface {

/// A message of the controller (error, warning or event). `code` selects the
/// message template (errorCode2Str) and `args` fill its "{}" in order.
struct RobotMsg {
  uint64_t timestamp;
  TraceLevel level;
  int code;
  std::string source;
  std::vector<std::string> args;
};

/// Settings of one real-time data topic. "chanel" is the wire spelling.
struct RtdeRecipe {
  bool to_server;
  int chanel;
  double frequency;
  int trigger;
  std::vector<std::string> segments;
};

/// Arguments of a circular move (MotionControl::moveCircle2).
struct CircleParameters {
  std::vector<double> pose_via;
  std::vector<double> pose_to;
  double a;
  double v;
  double blend_radius;
  double duration;
  double helix;
  double spiral;
  double direction;
  int loop_times;
};

/// Arguments of a spiral move (MotionControl::moveSpiral).
struct SpiralParameters {
  std::vector<double> frame;
  int plane;
  double angle;
  double spiral;
  double helix;
};

/// One enveloping body of a TrajConfig.
struct Enveloping {
  EnvelopingShape shape;
  std::vector<double> ep_args;
  std::string stl_path;
};

/// Arguments of payload identification trajectory generation
/// (RobotAlgorithm::generatePayloadIdentifyTraj).
struct TrajConfig {
  std::vector<Enveloping> envelopings;
  MoveAxis move_axis;
  std::vector<double> init_joint;
  std::vector<double> upper_joint_bound;
  std::vector<double> lower_joint_bound;
  std::vector<double> max_velocity;
  std::vector<double> max_acceleration;
};

}  // namespace common_interface
}  // namespace quor
