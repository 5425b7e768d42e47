/*
 * Gives the legacy moves what they share: a locked copy of the move profile, waits for a queued
 * motion or for the joints to arrive, and forward and inverse kinematics requests whose answers
 * are checked before use. Each function runs on the caller's thread and sleeps and reads time only
 * through the private object's clock. Calls that talk to the controller let MorvException through
 * to the caller's withLegacyHandler. The exceptions are disablePathOffset, which swallows every
 * std::exception, and currentExecId, which turns a non-client exception into -1.
 */
#include "motion_support.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <tuple>
#include <utility>

#include "legacy_errors.h"
#include "morv/legacy/rs_error.h"
#include "user_frames.h"

namespace quor {
namespace legacy {

namespace {

using std::chrono::milliseconds;
using namespace morv_robot_namespace;

// Poll period of waitArrival, and how many sleeps it waits for a motion id to appear: 4 × 50 ms,
// so about 200 ms.
constexpr milliseconds kArrivalPoll{50};
constexpr int kAppearReadings = 4;
constexpr milliseconds kJointPoll{1};
// Euclidean joint distance below which waitJointsReached counts the target as reached.
constexpr double kJointsReached = 1e-4;
// inverseWithRetries makes at most 12 requests, with 11 sleeps of 1 ms between them.
constexpr int kInverseAttempts = 12;
constexpr milliseconds kInverseRetry{1};

}  // namespace

ProfileSnapshot profileSnapshot(ServiceInterfaceImpl& impl) {
  ProfileSnapshot s;
  // All ten fields are read under one lock. A setter holding the same mutex can then never be seen
  // half applied.
  std::lock_guard<std::mutex> lock(impl.profileValuesMutex);
  s.jointMaxAcc = impl.jointMaxAcc;
  s.jointMaxVelc = impl.jointMaxVelc;
  s.endMaxLineAcc = impl.endMaxLineAcc;
  s.endMaxLineVelc = impl.endMaxLineVelc;
  s.endMaxAngleAcc = impl.endMaxAngleAcc;
  s.endMaxAngleVelc = impl.endMaxAngleVelc;
  s.blendRadius = static_cast<double>(impl.blendRadius);
  s.relativeMove = impl.relativeMove;
  s.relativeMoveCoord = impl.relativeMoveCoord;
  s.teachCoord = impl.teachCoord;
  return s;
}

// impl.robot() is called inside the handler, so a MorvException it throws comes back here as its
// legacy code rather than escaping.
int robotOrCode(ServiceInterfaceImpl& impl, std::shared_ptr<RobotInterface>& robot) {
  return withLegacyHandler([&] {
    robot = impl.robot();
    return static_cast<int>(ErrSuccess);
  });
}

int userOffsetInBase(RobotInterface& robot, const rs::MoveRelative& relative,
                     const rs::CoordCalibrateByJointAngleAndTool& coord, std::vector<double>& offset) {
  const Pos position{relative.relativePosition[0], relative.relativePosition[1], relative.relativePosition[2]};
  int frame_result = ErrSuccess;
  PoseList in_base = userOffsetToBase(*robot.getRobotAlgorithm(), position, relative.relativeOrientation,
                                      coord.calibrateMethod, jointSetsOf(coord), &frame_result);
  // Only a type-2 record fails on a frame error. For other types, `in_base` holds whatever
  // userOffsetToBase gave back, and it is still stored.
  if (coord.coordType == 2 && frame_result != ErrSuccess) return frame_result;
  offset = std::move(in_base);
  return ErrSuccess;
}

void disablePathOffset(RobotInterface& robot) noexcept {
  try {
    robot.getMotionControl()->pathOffsetDisable();
  } catch (const std::exception&) {
    // Best effort: the failure that led here is what the caller reports.
  }
}

std::vector<double> jointList(const double* joints) { return std::vector<double>(joints, joints + 6); }

std::vector<double> jointList(const rs::wayPoint_S& waypoint) { return jointList(waypoint.jointAngles); }

double jointDistance(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return -1.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

// A client exception is rethrown because it means the link or the request failed, not that no
// motion is running. Any other std::exception reads as no motion (-1).
int currentExecId(ServiceInterfaceImpl& impl) {
  try {
    return impl.robot()->getMotionControl()->getExecId();
  } catch (const common_interface::MorvException&) {
    throw;
  } catch (const std::exception&) {
    return -1;
  }
}

int waitArrival(ServiceInterfaceImpl& impl) {
  // The interrupt code is cleared first, so a message left over from an earlier move cannot end
  // this wait.
  impl.eventInterruptCode.store(0);
  int id = currentExecId(impl);
  // Phase one waits for an id to appear. It returns a pending interrupt, and gives up after the
  // fourth sleep even if the id is still -1.
  for (int sleeps = 0; id == -1;) {
    const int interrupt = impl.eventInterruptCode.load();
    if (interrupt != 0) return interrupt;
    impl.sleepFor(kArrivalPoll);
    if (++sleeps == kAppearReadings) break;
    id = currentExecId(impl);
  }
  // The id is read again here, so `running` can still be -1. In that case the loop below never
  // runs, and a motion that never showed an id counts as arrived.
  const int running = currentExecId(impl);
  const auto deadline = impl.now() + impl.arrivalLimit;
  // The loop ends as soon as the id differs from `running`, for example when it becomes -1 or
  // moves to a later id. Only an unchanged id that outlasts arrivalLimit gives the timeout.
  for (int now = currentExecId(impl); now == running && now != -1; now = currentExecId(impl)) {
    if (impl.now() >= deadline) return ErrRequestTimeout;
    impl.sleepFor(kArrivalPoll);
  }
  return ErrSuccess;
}

int waitJointsReached(ServiceInterfaceImpl& impl, std::shared_ptr<RobotInterface> robot,
                      std::vector<double> target) {
  const auto state = robot->getRobotState();
  const auto deadline = impl.now() + impl.arrivalLimit;
  for (;;) {
    const std::vector<double> joints = state->getJointPositions();
    // A reading of another length, such as an empty answer, ends the wait as a success rather than
    // being compared.
    if (joints.size() != target.size()) return ErrSuccess;
    if (jointDistance(joints, target) < kJointsReached) return ErrSuccess;
    if (impl.now() >= deadline) return ErrRequestTimeout;
    impl.sleepFor(kJointPoll);
  }
}

int forwardPose(RobotInterface& robot, const std::vector<double>& joints, std::vector<double>& pose) {
  std::vector<double> answer;
  int status = 0;
  std::tie(answer, status) = robot.getRobotAlgorithm()->forwardKinematics(joints);
  if (status != 0) return ErrForwardKin;
  if (answer.size() != 6) return ErrResolveResponse;
  pose = std::move(answer);
  return ErrSuccess;
}

int inverseJoints(RobotInterface& robot, const std::vector<double>& qnear, const std::vector<double>& pose,
                  std::vector<double>& joints) {
  std::vector<double> answer;
  int status = 0;
  std::tie(answer, status) = robot.getRobotAlgorithm()->inverseKinematics(qnear, pose);
  // Any non-zero status, positive or negative, becomes the legacy inverse-kinematics failure code,
  // before the answer's size is checked.
  if (status != 0) return kLegacyInverseKinFailed;
  if (answer.size() != 6) return ErrResolveResponse;
  joints = std::move(answer);
  return ErrSuccess;
}

bool inverseWithRetries(ServiceInterfaceImpl& impl, RobotInterface& robot, const std::vector<double>& pose,
                        std::vector<double>& joints) {
  const auto state = robot.getRobotState();
  const auto algorithm = robot.getRobotAlgorithm();
  for (int attempt = 1;; ++attempt) {
    std::vector<double> answer;
    int status = 0;
    std::tie(answer, status) = algorithm->inverseKinematics(state->getJointPositions(), pose);
    // A status of 0 or more is accepted, and the answer is taken as returned, without a size
    // check. Only a negative status leads to another attempt with freshly read joints.
    if (status >= 0) {
      joints = std::move(answer);
      return true;
    }
    if (attempt == kInverseAttempts) return false;
    impl.sleepFor(kInverseRetry);
  }
}

}  // namespace legacy
}  // namespace quor
