// What the legacy moves share: one snapshot of the move profile, the waits
// for arrival, and kinematics requests with their answers checked.
//
// Every function runs on the caller's thread. Those that talk to the
// controller let MorvException pass (callers run them inside
// withLegacyHandler); they sleep and measure time on the object's clock.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "morv/legacy/rs_types.h"
#include "service_interface_impl.h"

namespace quor {
namespace legacy {

/// The profile values a move reads, copied at once under the leaf lock, so
/// that a move never mixes an old and a new value of a change made meanwhile.
struct ProfileSnapshot {
  std::array<double, 6> jointMaxAcc{};
  std::array<double, 6> jointMaxVelc{};
  double endMaxLineAcc = 0.0;
  double endMaxLineVelc = 0.0;
  double endMaxAngleAcc = 0.0;
  double endMaxAngleVelc = 0.0;
  double blendRadius = 0.0;  ///< the stored float, widened
  rs::MoveRelative relativeMove{};
  rs::CoordCalibrateByJointAngleAndTool relativeMoveCoord{};
  rs::CoordCalibrateByJointAngleAndTool teachCoord{};
};
ProfileSnapshot profileSnapshot(ServiceInterfaceImpl& impl);

/// The robot's interface in `robot`; 0, or the legacy code (10004) when
/// login set none. For work that must run outside the legacy handler.
int robotOrCode(ServiceInterfaceImpl& impl, std::shared_ptr<RobotInterface>& robot);

/// A relative offset given in the user frame of `coord`'s three joint sets,
/// taken to the base frame. When the frame cannot be computed the offset
/// stays as given (a base-frame offset relies on it), except for a record of
/// type 2, whose frame is meant: then the frame's code (10011, 10015, ...)
/// is returned and `offset` is unchanged. A MorvException of the kinematics
/// passes.
int userOffsetInBase(RobotInterface& robot, const rs::MoveRelative& relative,
                     const rs::CoordCalibrateByJointAngleAndTool& coord, std::vector<double>& offset);

/// Disables the controller's path offset, ignoring any failure: the clean-up
/// after a failed move that had enabled it.
void disablePathOffset(RobotInterface& robot) noexcept;

/// The six joint angles of an array or a waypoint.
std::vector<double> jointList(const double* joints);
std::vector<double> jointList(const rs::wayPoint_S& waypoint);

/// -1 when the lists differ in size, else their Euclidean distance.
double jointDistance(const std::vector<double>& a, const std::vector<double>& b);

/// The execution id of the running motion, -1 for none. A MorvException
/// (the link is down, the request failed) passes: it is no "no motion".
int currentExecId(ServiceInterfaceImpl& impl);

/// Blocks until the motion just queued has ended: up to four readings 50 ms
/// apart for its id to appear (a robot message meanwhile returns the
/// interrupt code, -1), then readings 50 ms apart until the id changes.
/// 0 when it changed or no id ever appeared; 10007 when the id stayed the
/// same for impl.arrivalLimit.
int waitArrival(ServiceInterfaceImpl& impl);

/// Polls the joints every 1 ms until they are within 1e-4 of `target`.
/// 0 when reached or when the lists differ in size (nothing to wait for);
/// 10007 after impl.arrivalLimit.
int waitJointsReached(ServiceInterfaceImpl& impl, std::shared_ptr<RobotInterface> robot,
                      std::vector<double> target);

/// Forward kinematics: 0 with `pose` (six values); 10011 for a status other
/// than 0; 10010 for an answer that does not hold six values.
int forwardPose(RobotInterface& robot, const std::vector<double>& joints, std::vector<double>& pose);

/// Inverse kinematics near `qnear`: 0 with `joints` (six values); 21104 for
/// a status other than 0; 10010 for an answer that does not hold six values.
int inverseJoints(RobotInterface& robot, const std::vector<double>& qnear, const std::vector<double>& pose,
                  std::vector<double>& joints);

/// Inverse kinematics near the current joints (read afresh before each
/// attempt), up to 12 attempts 1 ms apart while the status is negative.
/// True with `joints` on the first status of 0 or more.
bool inverseWithRetries(ServiceInterfaceImpl& impl, RobotInterface& robot, const std::vector<double>& pose,
                        std::vector<double>& joints);

}  // namespace legacy
}  // namespace quor
