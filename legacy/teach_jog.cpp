// ServiceInterface: jogs by hand, their stop, program control and stops.
#include <iostream>
#include <vector>

#include "legacy_errors.h"
#include "morv/legacy/service_interface.h"
#include "motion_support.h"
#include "pose_math.h"
#include "service_interface_impl.h"
#include "user_frames.h"

using namespace morv_robot_namespace;
using quor::common_interface::RuntimeState;
using quor::legacy::ProfileSnapshot;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::withLegacyHandler;

namespace {

// Values of teachState: the kind of jog last started, which robotServiceTeachStop reads to pick
// the stop.
constexpr int kJointJog = 0;
constexpr int kToolJog = 1;
// Passed as the duration of each speed command, so a jog lasts up to 100 s unless a stop comes
// first.
constexpr double kJogTime = 100.0;  // seconds; a jog runs until stopped
constexpr int kBaseFrame = 0;

/// A tool velocity given in the teach frame (three linear, three angular
/// values) turned into base axes: the frame's conversion of the velocity
/// taken as a pose, less the conversion of the frame's own origin.
int teachVelocityToBase(ServiceInterface& service, const CoordCalibrateByJointAngleAndTool& frame,
                        std::vector<double>& velocity) {
  // Identity tool, so the conversion works on the flange pose as given.
  const ToolInEndDesc flange{{0, 0, 0}, {1, 0, 0, 0}};
  Ori turn{};
  quor::legacy::RPYToQuaternion(Rpy{velocity[3], velocity[4], velocity[5]}, turn);
  Pos moved{};
  Ori moved_orientation{};
  const int result = service.userToBaseCoordinate(Pos{velocity[0], velocity[1], velocity[2]}, turn, frame, flange,
                                                  moved, moved_orientation);
  if (result != ErrSuccess) {
    std::cerr << "Failed to set teaching coordinate system" << std::endl;
    return result;
  }
  Pos origin{};
  Ori axes{1, 0, 0, 0};
  // Subtracting the frame origin's converted pose removes the frame's offset from the base,
  // leaving the velocity alone.
  service.userToBaseCoordinate(Pos{0, 0, 0}, Ori{1, 0, 0, 0}, frame, flange, origin, axes);
  velocity = quor::legacy::poseDifference(quor::legacy::poseOf(moved, moved_orientation),
                                          quor::legacy::poseOf(origin, axes));
  return ErrSuccess;
}

/// Stops the joint motion, or the program when one is running.
int stopMotion(ServiceInterfaceImpl& impl, bool fast) {
  // The angular acceleration limit serves as the joint stop's deceleration.
  const double deceleration = quor::legacy::profileSnapshot(impl).endMaxAngleAcc;
  return withLegacyHandler([&] {
    const auto runtime = impl.rpcClient->getRuntimeMachine();
    // With no program running the joint motion is stopped; otherwise the runtime is aborted (fast)
    // or stopped.
    if (runtime->getStatus() != RuntimeState::Running) {
      return impl.robot()->getMotionControl()->stopJoint(deceleration);
    }
    return fast ? runtime->abort() : runtime->stop();
  });
}

}  // namespace

int ServiceInterface::robotServiceTeachStart(teach_mode mode, bool positive) {
  // One snapshot of the profile serves both the speeds and the accelerations, so all values come
  // from one moment.
  const ProfileSnapshot s = quor::legacy::profileSnapshot(*impl);
  const double sign = positive ? 1.0 : -1.0;
  std::vector<double> speeds(6, 0.0);
  const int m = static_cast<int>(mode);
  // Example: a joint mode for the third joint sets speeds[2] to plus or minus that joint's maximum
  // velocity; all other entries stay 0.
  if (m >= TeachJoint1 && m <= TeachJoint6) {
    speeds[m - TeachJoint1] = sign * s.jointMaxVelc[m - TeachJoint1];
    impl->teachState = kJointJog;
  } else if (m >= TeachMoveX && m <= TeachMoveZ) {
    speeds[m - TeachMoveX] = sign * s.endMaxLineVelc;
    impl->teachState = kToolJog;
  } else if (m >= TeachRotateX && m <= TeachRotateZ) {
    speeds[m - TeachMoveX] = sign * s.endMaxAngleVelc;
    impl->teachState = kToolJog;
  }  // any other mode: zeros, of the kind started last
  // Read once, so the conversion and the command below use the same kind even if another call
  // changes teachState meanwhile.
  const int kind = impl->teachState;
  // Tool jogs in a frame other than base have their speeds turned into base axes first; a failure
  // there sends no command.
  if (kind == kToolJog && s.teachCoord.coordType != kBaseFrame) {
    const int result = teachVelocityToBase(*this, s.teachCoord, speeds);
    if (result != ErrSuccess) return result;
  }
  return withLegacyHandler([&] {
    const auto motion = impl->robot()->getMotionControl();
    if (kind == kJointJog) return motion->speedJoint(speeds, s.endMaxAngleAcc, kJogTime);
    return motion->speedLine(speeds, s.endMaxLineAcc, kJogTime);
  });
}

int ServiceInterface::robotServiceTeachStop() {
  const ProfileSnapshot s = quor::legacy::profileSnapshot(*impl);
  // The stop matches the kind last started: stopJoint for joint jogs, stopLine otherwise, also
  // when no jog ran.
  const int kind = impl->teachState;
  return withLegacyHandler([&] {
    const auto motion = impl->robot()->getMotionControl();
    if (kind == kJointJog) return motion->stopJoint(s.endMaxAngleAcc);
    return motion->stopLine(s.endMaxLineAcc, 0.0);
  });
}

int ServiceInterface::rootServiceRobotMoveControl(RobotMoveControlCommand command) {
  // Any other command is refused with ErrParam before the controller is asked.
  if (command != MoveStop && command != MovePause && command != MoveContinue) return ErrParam;
  return withLegacyHandler([&] {
    const auto runtime = impl->rpcClient->getRuntimeMachine();
    if (command == MoveStop) return runtime->stop();
    if (command == MovePause) return runtime->pause();
    return runtime->resume();
  });
}

int ServiceInterface::robotMoveFastStop() { return stopMotion(*impl, true); }

int ServiceInterface::robotMoveStop() { return stopMotion(*impl, false); }
