// ServiceInterface members that forward to the legacy layer's pure parts:
// record initialisers, result-code texts and pose mathematics.
#include "morv/legacy/service_interface.h"
#include "pose_math.h"
#include "record_init.h"

namespace rs = morv_robot_namespace;
namespace pose = quor::legacy;

// Converts through the legacy layer's pose mathematics; its result code comes back unchanged and
// no state of this ServiceInterface is read or written.
int ServiceInterface::quaternionToRPY(const rs::Ori& quaternion, rs::Rpy& angles) {
  return pose::quaternionToRPY(quaternion, angles);
}

int ServiceInterface::RPYToQuaternion(const rs::Rpy& angles, rs::Ori& quaternion) {
  return pose::RPYToQuaternion(angles, quaternion);
}

// The array parameter is a plain pointer in C++, so nothing checks that nine values are passed;
// the pointer goes on as it is.
int ServiceInterface::robotServiceOriMatrixToQuaternion(double rotateMatrix[9], rs::Ori& quaternion) {
  return pose::oriMatrixToQuaternion(rotateMatrix, quaternion);
}

// toolInEnd is taken by non-const reference and passed on as it is; endOrientation is only read
// here.
int ServiceInterface::endOrientation2ToolOrientation(rs::Ori& toolInEnd, const rs::Ori& endOrientation,
                                                     rs::Ori& toolOrientation) {
  return pose::endOrientation2ToolOrientation(toolInEnd, endOrientation, toolOrientation);
}

int ServiceInterface::toolOrientation2EndOrientation(rs::Ori& toolInEnd, const rs::Ori& toolOrientation,
                                                     rs::Ori& endOrientation) {
  return pose::toolOrientation2EndOrientation(toolInEnd, toolOrientation, endOrientation);
}

// Both output records are written only by the forwarded call; its result code is passed through.
int ServiceInterface::baseToBaseAdditionalTool(const rs::Pos& flangePosition, const rs::Ori& flangeOrientation,
                                               const rs::ToolInEndDesc& tool, rs::Pos& toolPosition,
                                               rs::Ori& toolOrientation) {
  return pose::baseToBaseAdditionalTool(flangePosition, flangeOrientation, tool, toolPosition, toolOrientation);
}

// Unlike the other forwards this returns a bool, passed straight from circleFourthPoint, rather
// than a result code.
bool ServiceInterface::circleFourthPoint(const std::vector<double>& p1, const std::vector<double>& p2,
                                         const std::vector<double>& p3, std::vector<double>& out) {
  return pose::circleFourthPoint(p1, p2, p3, out);
}

// Each initialiser forwards to the one of the same name in the robot namespace; these need no
// connection and touch no stored value.
void ServiceInterface::initPosDataType(rs::Pos& pos) { rs::initPosDataType(pos); }
void ServiceInterface::initOriDataType(rs::Ori& ori) { rs::initOriDataType(ori); }
void ServiceInterface::initMoveRelativeDataType(rs::MoveRelative& relative) { rs::initMoveRelativeDataType(relative); }
void ServiceInterface::initWayPointDataType(rs::wayPoint_S& waypoint) { rs::initWayPointDataType(waypoint); }
void ServiceInterface::initToolInEndDescDataType(rs::ToolInEndDesc& tool) { rs::initToolInEndDescDataType(tool); }
void ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(rs::CoordCalibrateByJointAngleAndTool& coord) {
  rs::initCoordCalibrateByJointAngleAndToolDataType(coord);
}
void ServiceInterface::initToolInertiaDataType(rs::ToolInertia& inertia) { rs::initToolInertiaDataType(inertia); }
void ServiceInterface::initToolDynamicsParamDataType(rs::ToolDynamicsParam& dynamics) {
  rs::initToolDynamicsParamDataType(dynamics);
}

// The text comes from robotErrorText for the code; it is returned by value, so the caller owns its
// copy.
std::string ServiceInterface::getErrDescByCode(rs::RobotErrorCode code) { return rs::robotErrorText(code); }
