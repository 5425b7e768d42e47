// The little state the stand-in keeps per robot, so that what a program
// sets reads back and examples see a plausible robot. It is not a
// simulation: moves jump to their targets, readings are what was set.
#pragma once

#include <cstddef>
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

  // --- ForceControl: switches and the dynamic model read back what was set.
  bool fc_enabled = false;
  bool soft_float_enabled = false;
  std::vector<std::vector<double>> dynamic_model = {std::vector<double>(6, 1.0), std::vector<double>(6, 0.0),
                                                    std::vector<double>(6, 0.0)};  // m, d, k

  // --- IoControl: outputs, settings and the tool voltage read back what was
  // set; inputs are what a test puts here. Counts are the banks' sizes.
  /// One family of digital points: their states and, per point, the wire name
  /// of its input action or output run state.
  struct DigitalBank {
    DigitalBank(std::size_t n, const char* setting_name) : state(n, false), setting(n, setting_name) {}
    std::vector<bool> state;
    std::vector<std::string> setting;
  };
  /// One family of analogue points: values, run-state names (outputs) and
  /// domain codes.
  struct AnalogBank {
    AnalogBank(std::size_t n, const char* setting_name) : value(n, 0.0), setting(n, setting_name), domain(n, 0) {}
    std::vector<double> value;
    std::vector<std::string> setting;
    std::vector<int> domain;
  };
  DigitalBank standard_digital_in{16, "Default"};
  DigitalBank tool_digital_in{4, "Default"};
  DigitalBank configurable_digital_in{16, "Default"};
  DigitalBank standard_digital_out{16, "None"};
  DigitalBank tool_digital_out{4, "None"};
  DigitalBank configurable_digital_out{16, "None"};
  AnalogBank standard_analog_in{2, "None"};
  AnalogBank tool_analog_in{2, "None"};
  AnalogBank standard_analog_out{2, "None"};
  AnalogBank tool_analog_out{1, "None"};
  DigitalBank static_link_in{8, ""};
  DigitalBank static_link_out{8, ""};
  std::vector<bool> tool_io_is_input = std::vector<bool>(4, true);
  int tool_voltage = 0;  // volts: 0, 12 or 24
  int encoder_decoder_type = 0;
  int encoder_range_id = 0;
  int encoder_tick_count = 0;
};

}  // namespace morv_standin
