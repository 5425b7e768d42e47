// ServiceInterface: the offline track (collected joint positions played
// through the controller's path buffer "rec"), streaming positions as servo
// targets, and the excitation-trajectory entry points.
#include <chrono>
#include <climits>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

#include "legacy_errors.h"
#include "morv/legacy/service_interface.h"
#include "motion_support.h"
#include "service_interface_impl.h"
#include "waypoint_file.h"

using namespace morv_robot_namespace;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::withLegacyHandler;

namespace {

// The same buffer name is used to fill, play and free the track, so only one offline track exists
// at a time.
const char* const kBuffer = "rec";
constexpr int kBufferType = 2;  // joint positions
// Example: a 23-point track is appended in batches of 10, 10 and 3.
constexpr std::size_t kPointsPerAppend = 10;
// Passed to pathBufferEval as its time argument.
constexpr double kEvaluationTime = 0.005;
constexpr std::chrono::milliseconds kValidPoll{5};
// The servo target calls pass these as their acceleration and velocity.
constexpr double kServoAcc = 0.2;
constexpr double kServoVelc = 0.2;

/// Fills the buffer, waits for it to be valid and starts it, with the
/// offline list locked throughout.
int playOfflineTrack(ServiceInterfaceImpl& impl) {
  // The lock is held through the fill, the validity wait and the start. An append or clear from
  // another thread waits until playback starts or fails, which can take up to bufferValidLimit.
  std::lock_guard<std::mutex> lock(impl.offlineTrackMutex);
  const std::vector<wayPoint_S>& track = impl.offlineWaypoints;
  return withLegacyHandler([&] {
    const auto motion = impl.robot()->getMotionControl();
    // Refusals of the buffer requests show in the validity wait.
    const int count = track.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(track.size());
    motion->pathBufferAlloc(kBuffer, kBufferType, count);
    std::vector<std::vector<double>> batch;
    for (const wayPoint_S& waypoint : track) {
      batch.push_back(quor::legacy::jointList(waypoint));
      if (batch.size() == kPointsPerAppend) {
        motion->pathBufferAppend(kBuffer, batch);
        batch.clear();
      }
    }
    if (!batch.empty()) motion->pathBufferAppend(kBuffer, batch);
    motion->pathBufferEval(kBuffer, {}, {}, kEvaluationTime);
    const auto deadline = impl.now() + impl.bufferValidLimit;
    while (!motion->pathBufferValid(kBuffer)) {
      std::cout << "pathBufferValid " << std::endl;
      // The deadline is checked only after a failed validity check, so the buffer is always tested
      // at least once.
      if (impl.now() >= deadline) return static_cast<int>(ErrRequestTimeout);
      impl.sleepFor(kValidPoll);
    }
    // The movePathBuffer code is returned as is, and nothing waits for the motion to end.
    return motion->movePathBuffer(kBuffer);
  });
}

}  // namespace

int ServiceInterface::robotServiceOfflineTrackWaypointAppend(const std::vector<wayPoint_S>& waypoints) {
  std::lock_guard<std::mutex> lock(impl->offlineTrackMutex);
  impl->offlineWaypoints.insert(impl->offlineWaypoints.end(), waypoints.begin(), waypoints.end());
  return ErrSuccess;
}

int ServiceInterface::robotServiceOfflineTrackWaypointAppend(const char* file) {
  std::ifstream in;
  // A null path leaves the stream closed, so it takes the same ErrParam path as a missing file.
  if (file) in.open(file);
  // A path that opens but cannot be read (a directory) is no file either.
  if (in.is_open()) in.peek();
  if (!in.is_open() || in.bad()) {
    std::cout << "sdk log: file not exist." << std::endl;
    return ErrParam;
  }
  // Read without the lock, appended only when read to its end: a cut track
  // must never be played.
  std::vector<wayPoint_S> waypoints;
  switch (quor::legacy::readWaypointLines(in, waypoints)) {
    case quor::legacy::WaypointLinesEnd::Complete: break;
    case quor::legacy::WaypointLinesEnd::ReadFailed: return ErrFailed;
    case quor::legacy::WaypointLinesEnd::LineTooLong: return ErrParam;
  }
  // A file with no waypoints returns ErrFailed and appends nothing.
  if (waypoints.empty()) return ErrFailed;
  std::lock_guard<std::mutex> lock(impl->offlineTrackMutex);
  impl->offlineWaypoints.insert(impl->offlineWaypoints.end(), waypoints.begin(), waypoints.end());
  return ErrSuccess;
}

// Clears the list and frees the buffer under the same lock, so a playback that is filling cannot
// run between the two steps.
int ServiceInterface::robotServiceOfflineTrackWaypointClear() {
  std::lock_guard<std::mutex> lock(impl->offlineTrackMutex);
  impl->offlineWaypoints.clear();
  return withLegacyHandler([this] {
    impl->robot()->getMotionControl()->pathBufferFree(kBuffer);  // a buffer never made is no failure
    return static_cast<int>(ErrSuccess);
  });
}

int ServiceInterface::robotServiceOfflineTrackMoveStartup(bool) {
  impl->offlineTrackRunning = true;
  return playOfflineTrack(*impl);
}

// Returns ErrSuccess whatever robotMoveStop reports.
int ServiceInterface::robotServiceOfflineTrackMoveStop() {
  impl->offlineTrackRunning = false;
  robotMoveStop();
  return ErrSuccess;
}

int ServiceInterface::robotServiceEnterTcp2CanbusMode() {
  impl->tcp2CanbusMode = true;
  return ErrSuccess;
}

int ServiceInterface::robotServiceLeaveTcp2CanbusMode() {
  impl->tcp2CanbusMode = false;
  return ErrSuccess;
}

int ServiceInterface::robotServiceSetRobotPosData2Canbus(double* const joints) {
  // A null pointer returns kLegacyFailure here, not ErrParam.
  if (!joints) return kLegacyFailure;
  return withLegacyHandler([&] {
    return impl->robot()->getMotionControl()->servoJoint(quor::legacy::jointList(joints), kServoAcc, kServoVelc, 0.0,
                                                         0.0, 0.0);
  });
}

// Each waypoint goes out as a servo target, and the first failure stops the loop. The mode is
// checked only after a send, so the first point goes out even when the mode is already off.
int ServiceInterface::robotServiceSetRobotPosData2Canbus(const std::vector<wayPoint_S>& waypoints) {
  for (const wayPoint_S& waypoint : waypoints) {
    wayPoint_S copy = waypoint;
    const int result = robotServiceSetRobotPosData2Canbus(copy.jointAngles);
    if (result != ErrSuccess) return result;
    if (!impl->tcp2CanbusMode) {
      std::cout << "Leave Tcp2Canbus Mode!" << std::endl;
      return ErrSuccess;
    }
  }
  return ErrSuccess;
}

// Both excitation entry points only print a notice and return kLegacyNotImplemented.
int ServiceInterface::startupOfflineExcitTrajService(const char*, Robot_Dyn_identify_traj, int, bool) {
  std::cout << "startupOfflineExcitTrajService接口尚未实现！" << std::endl;
  return kLegacyNotImplemented;
}

int ServiceInterface::getDynIdentifyResultsService(std::vector<int>&) {
  std::cout << "getDynIdentifyResultsService接口尚未实现！" << std::endl;
  return kLegacyNotImplemented;
}
