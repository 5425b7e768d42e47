// Legacy kinematics and calibration: waypoints (flange poses) mapped onto the
// controller's kinematics of its configured tool centre point, the tool
// calibrations and the user-coordinate calibration.
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "legacy_errors.h"
#include "morv/interfaces/math.h"
#include "morv/interfaces/robot_algorithm.h"
#include "morv/interfaces/robot_config.h"
#include "morv/interfaces/robot_state.h"
#include "morv/legacy/service_interface.h"
#include "service_interface_impl.h"
#include "user_frames.h"

namespace {

namespace rs = morv_robot_namespace;
namespace lg = quor::legacy;
using lg::PoseList;
using lg::ServiceInterfaceImpl;
using Values = std::vector<double>;

// Row counts of the entry list identifyTool passes on. Rows beyond the given points stay empty
// vectors, so the identification always gets 24 or 6 rows.
constexpr std::size_t kOneListEntries = 24;
constexpr std::size_t kTwoListEntries = 6;

bool sixValues(const Values& values) { return values.size() == 6; }

// `from` must hold at least six values; every caller checks the size first.
void copyJoints(const Values& from, double (&to)[6]) {
  for (std::size_t i = 0; i < 6; ++i) to[i] = from[i];
}

/// The flange pose of a legacy pose plus the configured tool offset: the
/// target of the controller's inverse kinematics. Empty when the offset
/// answer is not six values.
PoseList toolTarget(ServiceInterfaceImpl& self, const rs::Pos& position, const rs::Ori& orientation) {
  // The offset is fetched on every call, so a change of the configured tool takes effect on the
  // next solve.
  const Values offset = self.robot()->getRobotConfig()->getTcpOffset();
  if (!sixValues(offset)) return {};
  return lg::composePoses(lg::poseOf(position, orientation), offset);
}

/// Controller quaternion (w, x, y, z) of roll, pitch, yaw; false unless
/// the answer holds four values.
bool controllerQuaternion(ServiceInterfaceImpl& self, const Values& angles, rs::Ori& orientation) {
  const Values q = self.rpcClient->getMath()->rpyToQuaternion(angles);
  if (q.size() != 4) return false;
  orientation = rs::Ori{q[0], q[1], q[2], q[3]};
  return true;
}

/// Fills `entries` with one calibration point each (position, then the
/// controller's roll, pitch, yaw of the orientation), identifies the tool
/// offset and writes `tool`. Returns the identification status, or 10010
/// for an answer of the wrong size.
int identifyTool(ServiceInterfaceImpl& self, const std::vector<rs::wayPoint_S>& positions,
                 const std::vector<rs::wayPoint_S>& orientations, std::size_t entryCount, rs::ToolInEndDesc& tool) {
  const auto math = self.rpcClient->getMath();
  std::vector<Values> entries(entryCount);
  // Rows are built per orientation point, with the position taken at the same index. The one-list
  // form passes the same list twice; the two-list form checks that positions are at least as many.
  for (std::size_t i = 0; i < orientations.size(); ++i) {
    const rs::Ori& q = orientations[i].orientation;
    const Values rpy = math->quaternionToRpy({q.w, q.x, q.y, q.z});
    if (rpy.size() != 3) return rs::ErrResolveResponse;
    const rs::Pos& p = positions[i].position;
    entries[i] = {p.x, p.y, p.z, rpy[0], rpy[1], rpy[2]};
  }
  const auto [offset, status] = math->tcpOffsetIdentify(entries);
  // A non-zero status from the identification is preferred over the generic 10010 when the offset
  // answer is the wrong size.
  if (!sixValues(offset)) return status != 0 ? status : static_cast<int>(rs::ErrResolveResponse);
  rs::Ori orientation{};
  // Controller RPY angles go back to a quaternion, so `tool` is left unchanged unless both
  // conversions succeed.
  if (!controllerQuaternion(self, {offset[3], offset[4], offset[5]}, orientation)) return rs::ErrResolveResponse;
  tool.toolPosition = rs::Pos{offset[0], offset[1], offset[2]};
  tool.toolOrientation = orientation;
  return status;
}

/// Row-major rotation matrix of a quaternion, normalised first.
void rotationMatrix(rs::Ori q, double (&m)[9]) {
  // Normalising makes the matrix a pure rotation even for a quaternion of any length.
  const double norm = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  const double w = q.w / norm, x = q.x / norm, y = q.y / norm, z = q.z / norm;
  const double rows[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
                          2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                          2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
  for (int i = 0; i < 9; ++i) m[i] = rows[i];
}

}  // namespace

int ServiceInterface::robotServiceRobotFk(const double* jointAngles, int count, rs::wayPoint_S& waypoint) {
  if (count != 6 || jointAngles == nullptr) return rs::ErrParam;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const Values joints(jointAngles, jointAngles + 6);
    const auto robot = self.robot();
    // Both the pose and the offset are fetched before the status is checked. A MorvException from
    // either therefore wins over the forward-kinematics code.
    const auto [pose, status] = robot->getRobotAlgorithm()->forwardKinematics(joints);
    const Values offset = robot->getRobotConfig()->getTcpOffset();
    if (status != 0) return static_cast<int>(rs::ErrForwardKin);
    if (!sixValues(pose) || !sixValues(offset)) return static_cast<int>(rs::ErrResolveResponse);
    // The controller gives the TCP pose; composing it with the inverse tool offset takes it back
    // to the flange, which is what legacy waypoints hold.
    const PoseList flange = lg::composePoses(pose, lg::invertPose(offset));
    rs::Ori orientation{};
    if (!controllerQuaternion(self, {flange[3], flange[4], flange[5]}, orientation)) {
      return static_cast<int>(rs::ErrResolveResponse);
    }
    waypoint.position = rs::Pos{flange[0], flange[1], flange[2]};
    waypoint.orientation = orientation;
    // The joints stored are the ones given, not read back from the controller.
    copyJoints(joints, waypoint.jointAngles);
    return static_cast<int>(rs::ErrSuccess);
  });
}

int ServiceInterface::robotServiceRobotIk(const double* referenceJoints, const rs::Pos& position,
                                          const rs::Ori& orientation, rs::wayPoint_S& waypoint) {
  // Only the pointer is checked; six doubles are read from it.
  if (referenceJoints == nullptr) return rs::ErrParam;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const PoseList target = toolTarget(self, position, orientation);
    if (target.empty()) return static_cast<int>(rs::ErrResolveResponse);
    const auto [joints, status] =
        self.robot()->getRobotAlgorithm()->inverseKinematics(Values(referenceJoints, referenceJoints + 6), target);
    // A solution is handed back whatever the status, as far as it goes.
    if (joints.size() < 6) return status != 0 ? status : static_cast<int>(rs::ErrResolveResponse);
    copyJoints(joints, waypoint.jointAngles);
    // The waypoint keeps the caller's flange pose, not the tool target that was solved.
    waypoint.position = position;
    waypoint.orientation = orientation;
    return status;
  });
}

int ServiceInterface::robotServiceRobotIk(const rs::Pos& position, const rs::Ori& orientation,
                                          std::vector<rs::wayPoint_S>& solutions) {
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const PoseList target = toolTarget(self, position, orientation);
    if (target.empty()) return static_cast<int>(rs::ErrResolveResponse);
    const auto [all, status] = self.robot()->getRobotAlgorithm()->inverseKinematicsAll(target);
    for (const Values& joints : all) {
      // One short solution fails the whole call before `solutions` is touched.
      if (joints.size() < 6) return status != 0 ? status : static_cast<int>(rs::ErrResolveResponse);
    }
    // `solutions` gets exactly one entry per solution; all three fields of each entry are then
    // overwritten.
    solutions.resize(all.size(), rs::wayPoint_S{});
    for (std::size_t i = 0; i < all.size(); ++i) {
      copyJoints(all[i], solutions[i].jointAngles);
      solutions[i].position = position;
      solutions[i].orientation = orientation;
    }
    return status;
  });
}

// The method argument is ignored, and so is it in the two-list form.
int ServiceInterface::robotServiceToolCalibration(const std::vector<rs::wayPoint_S>& points, char /*method*/,
                                                  rs::ToolInEndDesc& tool) {
  // More than 24 points throws, just as vector::at would for a subscript past the end.
  if (points.size() > kOneListEntries) throw std::out_of_range("invalid vector subscript");
  return identifyTool(*impl, points, points, kOneListEntries, tool);
}

int ServiceInterface::robotServiceToolCalibration(const std::vector<rs::wayPoint_S>& positionPoints,
                                                  const std::vector<rs::wayPoint_S>& orientationPoints,
                                                  rs::ToolKinematicsOriCalibrateMathod /*method*/,
                                                  rs::ToolInEndDesc& tool) {
  if (orientationPoints.size() > kTwoListEntries) throw std::out_of_range("invalid vector subscript");
  // Checked after the size limit, so too many orientation points throw before a short position
  // list is reported.
  if (positionPoints.size() < orientationPoints.size()) return rs::ErrToolCalibrationParam;
  return identifyTool(*impl, positionPoints, orientationPoints, kTwoListEntries, tool);
}

int ServiceInterface::robotServiceCheckUserCoordinate(const rs::CoordCalibrateByJointAngleAndTool& coord) {
  std::vector<double> frame;
  // The frame is computed and discarded: only its result code is returned.
  return calculate_Feature_Poses(coord, frame);
}

int ServiceInterface::robotServiceUserCoordinateCalibration(const rs::CoordCalibrateByJointAngleAndTool& coord,
                                                            double baseOriginInUser[3],
                                                            double baseOrientationInUser[9],
                                                            double userOriginInBase[3]) {
  if (baseOriginInUser == nullptr || baseOrientationInUser == nullptr || userOriginInBase == nullptr) {
    return rs::ErrParam;
  }
  std::vector<double> frame;
  // `frame` is the user frame's pose in base. Its inverse is the base's pose in the user frame,
  // which gives the first two outputs.
  if (const int result = calculate_Feature_Poses(coord, frame)) return result;
  const PoseList inverse = lg::invertPose(frame);
  rs::Ori q{};
  // The rotation part of the inverse is converted through a quaternion to the row-major matrix
  // written to baseOrientationInUser.
  lg::RPYToQuaternion(rs::Rpy{inverse[3], inverse[4], inverse[5]}, q);
  double matrix[9];
  rotationMatrix(q, matrix);
  for (int i = 0; i < 3; ++i) {
    userOriginInBase[i] = frame[static_cast<std::size_t>(i)];
    baseOriginInUser[i] = inverse[static_cast<std::size_t>(i)];
  }
  for (int i = 0; i < 9; ++i) baseOrientationInUser[i] = matrix[i];
  return rs::ErrSuccess;
}

int ServiceInterface::getTargetWaypointByPosition(const rs::wayPoint_S& current,
                                                  const rs::CoordCalibrateByJointAngleAndTool& coord,
                                                  const rs::Pos& target, const rs::ToolInEndDesc& tool,
                                                  rs::wayPoint_S& waypoint) {
  rs::Ori orientation = current.orientation;
  // Type 0 is the base frame, so the orientation is used as it is. Type 2 first re-expresses the
  // current orientation in the user frame. Every other type is ErrParam.
  if (coord.coordType == 2) {
    rs::Pos unused{};
    if (const int result = baseToUserCoordinate(current.position, current.orientation, coord, tool, unused,
                                                orientation)) {
      return result;
    }
  } else if (coord.coordType != 0) {
    return rs::ErrParam;
  }
  rs::Pos flangePosition{};
  rs::Ori flangeOrientation{};
  // The target position is given in the user frame, so it is taken back to the base flange pose
  // before solving.
  if (const int result = userToBaseCoordinate(target, orientation, coord, tool, flangePosition, flangeOrientation)) {
    return result;
  }
  // Asked with the current flange orientation, as the older interface did.
  return robotServiceRobotIk(current.jointAngles, flangePosition, current.orientation, waypoint);
}

int ServiceInterface::getJointAngleByTargetPositionKeepCurrentOri(const rs::CoordCalibrateByJointAngleAndTool& coord,
                                                                  const rs::Pos& target,
                                                                  const rs::ToolInEndDesc& tool,
                                                                  rs::wayPoint_S& waypoint) {
  ServiceInterfaceImpl& self = *impl;
  const auto state = self.robot()->getRobotState();
  // The controller's TCP pose becomes the current waypoint. Its joints also serve as the reference
  // for the inverse solve.
  const Values pose = state->getTcpPose();
  const Values joints = state->getJointPositions();
  if (!sixValues(pose) || joints.size() < 6) return rs::ErrResolveResponse;
  rs::wayPoint_S current{};
  if (!controllerQuaternion(self, {pose[3], pose[4], pose[5]}, current.orientation)) return rs::ErrResolveResponse;
  current.position = rs::Pos{pose[0], pose[1], pose[2]};
  copyJoints(joints, current.jointAngles);
  return getTargetWaypointByPosition(current, coord, target, tool, waypoint);
}
