// ServiceInterface: the global move profile, the waypoint list of the track
// moves, the relative offset, the stored-only settings and waitarrive.
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <mutex>
#include <utility>
#include <vector>

#include "legacy_errors.h"
#include "morv/legacy/service_interface.h"
#include "motion_support.h"
#include "pose_math.h"
#include "service_interface_impl.h"

using namespace morv_robot_namespace;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::withLegacyHandler;

namespace {

// Each joint acceleration or velocity value is checked by magnitude against this bound, so -180
// passes and 180.5 is refused.
constexpr double kJointLimit = 180.0;
constexpr double kEndLimit = 2.0;
// Kept as a float so the blend radius check compares float with float; the setter's own comment
// explains why.
constexpr float kMaxBlendRadius = 0.05f;
// The profile reset writes this value into all six joint acceleration and velocity slots.
constexpr double kResetJointLimit = 25.0;
// The reset writes this into the end line acceleration and velocity only; it leaves the angle
// limits as they are.
constexpr double kResetEndLineLimit = 3.0;

/// Writes a refusal text; the setter then returns 10018.
int refuse(const char* text) {
  // The text goes to standard output and std::endl flushes it, so it appears before the caller
  // sees the error code.
  std::cout << text << std::endl;
  return ErrMotionVariable;
}

/// Runs `write` on the profile values under their leaf lock.
template <typename Write>
void writeProfile(ServiceInterfaceImpl& impl, Write&& write) {
  // std::mutex is not recursive, so `write` must not call writeProfile or readProfile itself, or
  // the thread deadlocks on this lock.
  std::lock_guard<std::mutex> lock(impl.profileValuesMutex);
  write();
}

// Returns a copy made while the leaf lock is held, so the caller gets one consistent value even
// while a setter writes. `member` must be a field that profileValuesMutex guards.
template <typename T>
T readProfile(ServiceInterfaceImpl& impl, const T& member) {
  std::lock_guard<std::mutex> lock(impl.profileValuesMutex);
  return member;
}

/// |v| <= limit; NaN fails.
bool withinLimit(double v, double limit) { return std::fabs(v) <= limit; }

// Checks every value before it writes any, so one bad value leaves all six stored values
// unchanged. For example {10, 20, 200, ...} is refused at the third value. NaN is refused as well,
// because fabs(NaN) <= limit is false.
int setJointLimits(ServiceInterfaceImpl& impl, std::array<double, 6>& member, const JointVelcAccParam& values,
                   const char* refusal) {
  for (double v : values.values) {
    if (!withinLimit(v, kJointLimit)) return refuse(refusal);
  }
  // All six values are copied in one locked step, so a reader never sees a set that is half old
  // and half new.
  writeProfile(impl, [&] { std::copy(std::begin(values.values), std::end(values.values), member.begin()); });
  return ErrSuccess;
}

// The check uses the magnitude: 2.0 and -1.5 are accepted, 2.0001 and NaN are refused. A refused
// value leaves the member unchanged.
int setEndLimit(ServiceInterfaceImpl& impl, double& member, double value, const char* refusal) {
  if (!withinLimit(value, kEndLimit)) return refuse(refusal);
  writeProfile(impl, [&] { member = value; });
  return ErrSuccess;
}

// Takes a snapshot of the array under the lock, then fills the caller's record without holding it.
void copyOut(ServiceInterfaceImpl& impl, const std::array<double, 6>& member, JointVelcAccParam& out) {
  const std::array<double, 6> values = readProfile(impl, member);
  std::copy(values.begin(), values.end(), std::begin(out.values));
}

}  // namespace

// Works in two phases under two different locks: the profile values under profileValuesMutex, then
// the waypoint list under profileMutex. The two locks are never held together. Fields not written
// here keep their values, for example the angle limits, the jerk ratio, the arrival-ahead settings
// and the teach frame.
int ServiceInterface::robotServiceInitGlobalMoveProfile() {
  writeProfile(*impl, [this] {
    impl->jointMaxAcc.fill(kResetJointLimit);
    impl->jointMaxVelc.fill(kResetJointLimit);
    impl->endMaxLineAcc = kResetEndLineLimit;
    impl->endMaxLineVelc = kResetEndLineLimit;
    impl->blendRadius = 0.0f;
    impl->circularLoopTimes = 0;
    impl->relativeMove = MoveRelative{};
    // Value-initialisation leaves the whole quaternion at zero, which is no rotation at all.
    // Setting w to 1 makes it the identity orientation.
    impl->relativeMove.relativeOrientation.w = 1.0;
    impl->moveTool = ToolInEndDesc{};
    impl->moveTool.toolOrientation.w = 1.0;
    // In the moves, coordType 0 is neither the end frame nor the user frame, so the offset is
    // composed in the base frame.
    impl->relativeMoveCoord.coordType = 0;
  });
  std::lock_guard<std::mutex> lock(impl->profileMutex);
  impl->globalWaypoints.clear();
  return ErrSuccess;
}

int ServiceInterface::robotServiceSetGlobalMoveJointMaxAcc(const JointVelcAccParam& acc) {
  return setJointLimits(*impl, impl->jointMaxAcc, acc, "moveMaxAcc is greater than 180°/s2!");
}

int ServiceInterface::robotServiceSetGlobalMoveJointMaxVelc(const JointVelcAccParam& velc) {
  return setJointLimits(*impl, impl->jointMaxVelc, velc, "moveMaxVelc is greater than 180°/s!");
}

void ServiceInterface::robotServiceGetGlobalMoveJointMaxAcc(JointVelcAccParam& acc) {
  copyOut(*impl, impl->jointMaxAcc, acc);
}

void ServiceInterface::robotServiceGetGlobalMoveJointMaxVelc(JointVelcAccParam& velc) {
  copyOut(*impl, impl->jointMaxVelc, velc);
}

int ServiceInterface::robotServiceSetGlobalMoveEndMaxLineAcc(double acc) {
  return setEndLimit(*impl, impl->endMaxLineAcc, acc, "moveMaxAcc is greater than 2m/s2!");
}

int ServiceInterface::robotServiceSetGlobalMoveEndMaxLineVelc(double velc) {
  return setEndLimit(*impl, impl->endMaxLineVelc, velc, "moveMaxVelc is greater than 2m/s!");
}

int ServiceInterface::robotServiceSetGlobalMoveEndMaxAngleAcc(double acc) {
  return setEndLimit(*impl, impl->endMaxAngleAcc, acc, "moveMaxAcc is greater than 2m/s2!");
}

int ServiceInterface::robotServiceSetGlobalMoveEndMaxAngleVelc(double velc) {
  return setEndLimit(*impl, impl->endMaxAngleVelc, velc, "moveMaxVelc is greater than 2m/s!");
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxLineAcc(double& acc) {
  acc = readProfile(*impl, impl->endMaxLineAcc);
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxLineVelc(double& velc) {
  velc = readProfile(*impl, impl->endMaxLineVelc);
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleAcc(double& acc) {
  acc = readProfile(*impl, impl->endMaxAngleAcc);
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleVelc(double& velc) {
  velc = readProfile(*impl, impl->endMaxAngleVelc);
}

// Stored as given. No bound applies here, unlike the limit setters above.
int ServiceInterface::robotServiceSetJerkAccRatio(double ratio) {
  writeProfile(*impl, [&] { impl->jerkAccRatio = ratio; });
  return ErrSuccess;
}

void ServiceInterface::robotServiceGetJerkAccRatio(double& ratio) { ratio = readProfile(*impl, impl->jerkAccRatio); }

// The check is written as a negated conjunction. NaN makes both comparisons false, so it is
// refused, and so is any negative radius.
int ServiceInterface::robotServiceSetGlobalBlendRadius(float radius) {
  // Compared as a float: the float nearest 0.05 is a little above 0.05 as a
  // double, and the documented maximum must be accepted.
  if (!(radius >= 0.0f && radius <= kMaxBlendRadius)) return refuse("Blend Radius is out of range!");
  writeProfile(*impl, [&] { impl->blendRadius = radius; });
  return ErrSuccess;
}

float ServiceInterface::robotServiceGetGlobalBlendRadius() { return readProfile(*impl, impl->blendRadius); }

// Stored as given, with no range check.
int ServiceInterface::robotServiceSetTrackPlaybackCycle(double cycle) {
  writeProfile(*impl, [&] { impl->trackPlaybackCycle = cycle; });
  return ErrSuccess;
}

double ServiceInterface::robotServiceGetTrackPlaybackCycle() { return readProfile(*impl, impl->trackPlaybackCycle); }

void ServiceInterface::robotServiceSetGlobalCircularLoopTimes(int times) {
  writeProfile(*impl, [&] { impl->circularLoopTimes = times; });
}

int ServiceInterface::robotServiceGetGlobalCircularLoopTimes() { return readProfile(*impl, impl->circularLoopTimes); }

// The waypoint list has its own lock, profileMutex, which is separate from the leaf lock of the
// profile values.
void ServiceInterface::robotServiceClearGlobalWayPointVector() {
  std::lock_guard<std::mutex> lock(impl->profileMutex);
  impl->globalWaypoints.clear();
}

// Appends the waypoint as given. Duplicates are kept, and the list has no size limit.
int ServiceInterface::robotServiceAddGlobalWayPoint(const wayPoint_S& waypoint) {
  std::lock_guard<std::mutex> lock(impl->profileMutex);
  impl->globalWaypoints.push_back(waypoint);
  return ErrSuccess;
}

// Reads exactly six values from `joints`. It solves forward kinematics without holding the list
// lock, and only a successful result is appended, through the record overload, which takes
// profileMutex. ErrForwardKin becomes ErrFailed; any other failure code is passed back unchanged.
int ServiceInterface::robotServiceAddGlobalWayPoint(const double* const joints) {
  if (!joints) return ErrParam;
  wayPoint_S waypoint{};
  std::copy(joints, joints + 6, waypoint.jointAngles);
  const int result = withLegacyHandler([&] {
    std::vector<double> pose;
    const int kinematics = quor::legacy::forwardPose(*impl->robot(), quor::legacy::jointList(joints), pose);
    if (kinematics == ErrForwardKin) return static_cast<int>(ErrFailed);
    if (kinematics != ErrSuccess) return kinematics;
    // A successful forwardPose gives the position in elements 0 to 2 and roll, pitch and yaw in
    // elements 3 to 5. The angles are stored as a quaternion.
    waypoint.position = Pos{pose[0], pose[1], pose[2]};
    quor::legacy::RPYToQuaternion(Rpy{pose[3], pose[4], pose[5]}, waypoint.orientation);
    return static_cast<int>(ErrSuccess);
  });
  if (result != ErrSuccess) return result;
  return robotServiceAddGlobalWayPoint(waypoint);
}

// Replaces the caller's vector with a copy of the whole list, taken under the lock.
void ServiceInterface::robotServiceGetGlobalWayPointVector(std::vector<wayPoint_S>& waypoints) {
  std::lock_guard<std::mutex> lock(impl->profileMutex);
  waypoints = impl->globalWaypoints;
}

// Resets coordType to 0, so the offset goes back to the base frame even if an earlier call chose a
// user frame.
int ServiceInterface::robotServiceSetMoveRelativeParam(const MoveRelative& relative) {
  writeProfile(*impl, [&] {
    impl->relativeMove = relative;
    impl->relativeMoveCoord.coordType = 0;
  });
  return ErrSuccess;
}

// Stores the offset and its frame in one locked step, so moveTo's snapshot never sees one without
// the other.
int ServiceInterface::robotServiceSetMoveRelativeParam(const MoveRelative& relative,
                                                       const CoordCalibrateByJointAngleAndTool& coord) {
  writeProfile(*impl, [&] {
    impl->relativeMove = relative;
    impl->relativeMoveCoord = coord;
  });
  return ErrSuccess;
}

// Only clears the flag. The stored distance is kept for a later distance-mode call.
int ServiceInterface::robotServiceSetNoArrivalAhead() {
  writeProfile(*impl, [&] { impl->arrivalAheadEnabled = false; });
  return ErrSuccess;
}

// Only this mode turns the flag on. The time and blend-distance setters below store their values
// without touching the flag.
int ServiceInterface::robotServiceSetArrivalAheadDistanceMode(double distance) {
  writeProfile(*impl, [&] {
    impl->arrivalAheadDistance = distance;
    impl->arrivalAheadEnabled = true;
  });
  return ErrSuccess;
}

int ServiceInterface::robotServiceSetArrivalAheadTimeMode(double time) {
  writeProfile(*impl, [&] { impl->arrivalAheadTime = time; });
  return ErrSuccess;
}

int ServiceInterface::robotServiceSetArrivalAheadBlendDistanceMode(double distance) {
  writeProfile(*impl, [&] { impl->arrivalAheadBlendDistance = distance; });
  return ErrSuccess;
}

int ServiceInterface::robotServiceSetTeachCoordinateSystem(const CoordCalibrateByJointAngleAndTool& coord) {
  writeProfile(*impl, [&] { impl->teachCoord = coord; });
  return ErrSuccess;
}

// Returns the code of waitArrival through withLegacyHandler, the same handler the move calls use.
int ServiceInterface::waitarrive() {
  return withLegacyHandler([this] { return quor::legacy::waitArrival(*impl); });
}
