// The little state the stand-in keeps per robot, so that what a program
// sets reads back and examples see a plausible robot. It is not a
// simulation: moves jump to their targets, readings are what was set.
#pragma once

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace morv_standin {

struct RobotModel {
  explicit RobotModel(std::string robot_name) : name(std::move(robot_name)) {}

  std::mutex mutex;  // guards everything below; method handlers lock it
  std::string name;
  std::vector<double> joint_positions = std::vector<double>(6, 0.0);
  std::vector<double> tcp_pose = std::vector<double>(6, 0.0);
  std::vector<double> tcp_offset = std::vector<double>(6, 0.0);

  // --- RobotState and RobotManage --------------------------------------------
  // Power (rules in robot_power.h): PowerOff -poweron-> Idle -startup->
  // Running; poweroff from any mode back to PowerOff, ending every drive mode.
  // backdrive(true) turns a powered robot to BackDrive, backdrive(false) back
  // to Idle. poweron and startup are refused (result 1) while the safety mode
  // is a stop or a fault; tests put the robot there by setting safety_mode,
  // and setUnlockProtectiveStop ends a protective stop. Modes are kept as
  // their wire names. Joint states, servo modes, the control mode, voltages
  // and currents follow the power state; speeds and forces are zero and
  // targets equal the readings, since moves jump to their targets. The
  // remaining flags and the recording are stored and read back.
  std::string robot_mode = "PowerOff";
  std::string safety_mode = "Normal";
  std::string operational_mode = "Manual";
  bool collision_occurred = false;
  bool simulation = false;
  bool freedrive = false;
  bool backdrive = false;
  bool handguiding = false;
  std::vector<int> handguide_axes;
  std::vector<double> handguide_feature;
  bool link_mode = false;
  std::string record_file;  // empty: not recording
  bool record_paused = false;
  int interface_board_restarts = 0;
  // --- RobotConfig ----------------------------------------------------------
  // Identity: six joints (getDof answers joint_positions.size()), the robot's
  // name, and type texts; "morv_ta" is a model the legacy robot table knows.
  // Values that are only ever set and read back (mounting pose, home
  // position, gravity, force offsets, ...) live in config_vectors and
  // config_ints under their getter's name. Fixed limits and defaults are
  // constants of the method table. tcp_offset above is RobotConfig's too.
  using NamedVectors = std::unordered_map<std::string, std::vector<double>>;

  std::string robot_type = "morv_ta";
  std::string robot_sub_type = "B0";
  std::string control_box_type = "CB1";
  std::map<std::string, std::vector<double>> config_vectors;
  std::map<std::string, int> config_ints;
  std::map<int, double> slow_down_fractions;  // levels never set answer 1.0
  std::string hardware_custom_parameters;
  // getPayload answers what setPayload last sent.
  double payload_mass = 0.0;
  std::vector<double> payload_cog = std::vector<double>(3, 0.0);
  std::vector<double> payload_aom = std::vector<double>(3, 0.0);
  std::vector<double> payload_inertia = std::vector<double>(6, 0.0);
  // Force sensors: the ones fitted and the one selected ("" for none).
  std::vector<std::string> tcp_force_sensors{"tool_sensor"};
  std::string tcp_force_sensor = "tool_sensor";
  std::vector<std::string> base_force_sensors{"base_sensor"};
  std::string base_force_sensor;
  // Kinematics: getKinematicsParam(false) answers the nominal set;
  // getKinematicsParam(true) and getKinematicsCompensate (any temperature)
  // the calibrated one, whose entries setKinematicsCompensate replaces.
  NamedVectors kinematics_nominal = dhParameters();
  NamedVectors kinematics_calibrated = dhParameters();
  // The checksum of the last confirmed safety record (see the method table).
  uint32_t safety_checksum = 0;
  std::string firmware_stage = "idle";
  double firmware_progress = 0.0;

  /// A plausible 6-axis arm (shoulder offset, two long links, three wrist
  /// joints) in standard Denavit-Hartenberg form: "a" and "d" in metres,
  /// "alpha" and "theta" (the joint offsets) in radians, joint 1 first.
  /// Reach about 0.9 m. It describes no particular product.
  static NamedVectors dhParameters() {
    const double half_pi = std::acos(0.0);
    return {
        {"a", {0.0, -0.42, -0.38, 0.0, 0.0, 0.0}},
        {"d", {0.155, 0.0, 0.0, 0.13, 0.11, 0.095}},
        {"alpha", {half_pi, 0.0, 0.0, half_pi, -half_pi, 0.0}},
        {"theta", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    };
  }
  // --- ForceControl: switches and the dynamic model read back what was set.
  bool fc_enabled = false;
  bool soft_float_enabled = false;
  std::vector<std::vector<double>> dynamic_model = {std::vector<double>(6, 1.0), std::vector<double>(6, 0.0),
                                                    std::vector<double>(6, 0.0)};  // m, d, k

  // --- IoControl: outputs, settings and the tool voltage read back what was
  // set; inputs are what a test puts here. Counts are the banks' sizes; a
  // test sets a count with resize (under the mutex).
  /// One family of digital points: their states and, per point, the wire name
  /// of its input action or output run state.
  struct DigitalBank {
    DigitalBank(std::size_t n, const char* setting_name)
        : state(n, false), setting(n, setting_name), setting_name_(setting_name) {}
    /// Keeps the first points; new ones are off with the bank's first setting.
    void resize(std::size_t n) {
      state.resize(n, false);
      setting.resize(n, setting_name_);
    }
    std::vector<bool> state;
    std::vector<std::string> setting;

   private:
    std::string setting_name_;
  };
  /// One family of analogue points: values, run-state names (outputs) and
  /// domain codes.
  struct AnalogBank {
    AnalogBank(std::size_t n, const char* setting_name)
        : value(n, 0.0), setting(n, setting_name), domain(n, 0), setting_name_(setting_name) {}
    /// Keeps the first points; new ones are 0 with the bank's first setting.
    void resize(std::size_t n) {
      value.resize(n, 0.0);
      setting.resize(n, setting_name_);
      domain.resize(n, 0);
    }
    std::vector<double> value;
    std::vector<std::string> setting;
    std::vector<int> domain;

   private:
    std::string setting_name_;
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

  // --- MotionControl: a queue of timed motions and the settings that read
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
  // Off by default: moves set only what they name. LegacyStandin turns it on
  // for programs that wait on readings: joint moves then also set tcp_pose
  // (forward kinematics with tcp_offset), Cartesian moves joint_positions
  // (the inverse nearest the current joints; unchanged when there is none).
  bool kinematic_moves = false;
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
