// ForceControl: force control of one robot. Obtained from
// RobotInterface::getForceControl(). Every method sends exactly one request
// ("<robot>.ForceControl.<method>") and returns the controller's answer
// [Blocking]; it raises MorvException when the call fails (a controller
// error keeps its code, every client-side failure carries -1). Nothing is
// checked, cached or retried here: list lengths and ranges are the
// controller's to judge. An int result is the controller's status (0: done).
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "morv/core/enums.h"
#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT ForceControl {
  QUOR_INTERFACE_SHAPE(ForceControl)

  // --- switching force control on and off ----------------------------------
  int fcEnable();
  int fcDisable();
  bool isFcEnabled();

  // --- target force and dynamic model --------------------------------------
  /// `type` goes out by name ("FRAME_FORCE", ...); a value outside the
  /// enumeration goes out as "NONE".
  int setTargetForce(const std::vector<double>& feature, const std::vector<bool>& compliance,
                     const std::vector<double>& wrench, const std::vector<double>& limits, TaskFrameType type);
  int setDynamicModel(const std::vector<double>& m, const std::vector<double>& d, const std::vector<double>& k);
  /// (m, d, k) from the first three lists of the controller's answer.
  std::tuple<std::vector<double>, std::vector<double>, std::vector<double>> getDynamicModel();

  // --- conditions that end a force-controlled motion -----------------------
  int setCondForce(const std::vector<double>& min, const std::vector<double>& max, bool outside, double timeout);
  int setCondOrient(const std::vector<double>& frame, double max_angle, double max_rot, bool outside,
                    double timeout);
  int setCondPlane(const std::vector<double>& plane, double timeout);
  int setCondCylinder(const std::vector<double>& axis, double radius, bool outside, double timeout);
  int setCondSphere(const std::vector<double>& center, double radius, bool outside, double timeout);
  int setCondTcpSpeed(const std::vector<double>& min, const std::vector<double>& max, bool outside,
                      double timeout);
  int setCondActive();
  int setCondDistance(double distance, double timeout);
  /// `type` names the condition; it goes out as given.
  int setCondAdvanced(const std::string& type, const std::vector<double>& args, double timeout);
  /// The controller's spelling.
  bool isCondFullfiled();

  // --- supervision ------------------------------------------------------------
  int setSupvForce(const std::vector<double>& min, const std::vector<double>& max);
  int setSupvOrient(const std::vector<double>& frame, double max_angle, double max_rot, bool outside);
  int setSupvPosBox(const std::vector<double>& frame, const std::vector<double>& box);
  int setSupvPosCylinder(const std::vector<double>& frame, const std::vector<double>& cylinder);
  int setSupvPosSphere(const std::vector<double>& frame, const std::vector<double>& sphere);
  int setSupvReoriSpeed(const std::vector<double>& speed_limit, bool outside, double timeout);
  int setSupvTcpSpeed(const std::vector<double>& speed_limit, bool outside, double timeout);

  // --- low-pass filter, speed change, damping, soft float ----------------
  int setLpFilter(const std::vector<double>& cutoff_freq);
  int resetLpFilter();
  int speedChangeTune(int speed_levels, double speed_ratio_min);
  int speedChangeEnable(double ref_force);
  int speedChangeDisable();
  int setDamping(const std::vector<double>& damping, double ramp_time);
  int resetDamping();
  int softFloatEnable();
  int softFloatDisable();
  bool isSoftFloatEnabled();
};

}  // namespace common_interface
}  // namespace quor
