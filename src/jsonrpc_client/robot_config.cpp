/*
 * Implements every RobotConfig method as one remote call: invoke sends the method's own name, with
 * its arguments as a JSON object of named parameters, and turns the reply into the declared return
 * type. The call travels through the handle's StubImpl under the prefix "RobotConfig" or
 * "<robot>.RobotConfig". A handle built without a StubImpl, or whose client is gone, raises
 * MorvException and sends nothing. Nothing is cached on this side, so each getter is a fresh round
 * trip, and each setter's int result is whatever the remote returns.
 */
#include "morv/interfaces/robot_config.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

// Gives RobotConfig its default, copy and StubImpl constructors, and RobotConfig1 its own. Copies
// share one StubImpl, so they call through the same channel and prefix. A default-constructed
// handle has none, so every call on it raises.
QUOR_DEFINE_INTERFACE_SHAPE(RobotConfig)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;

namespace {
using Vec = std::vector<double>;
using NamedVectors = std::unordered_map<std::string, Vec>;
using Payload = std::tuple<double, Vec, Vec, Vec>;
using FirmwareProcess = std::tuple<std::string, double>;
}  // namespace

// Maps, tuples and the unsigned checksums are read by the shared result
// converter: a map needs an object of number arrays, a tuple an array read by
// position (extra entries ignored, a missing one an error), an unsigned result
// a number in its range.

int RobotConfig::getDof() { return invoke<int>(impl_, "getDof"); }
std::string RobotConfig::getName() { return invoke<std::string>(impl_, "getName"); }
double RobotConfig::getCycletime() { return invoke<double>(impl_, "getCycletime"); }
// Parameters go as an object keyed by name, so the wire form is {"level": 2, "fraction": 0.5}
// whatever their order here, and the remote must use these exact keys.
int RobotConfig::setSlowDownFraction(int level, double fraction) {
  return invoke<int>(impl_, "setSlowDownFraction", {{"level", level}, {"fraction", fraction}});
}
double RobotConfig::getSlowDownFraction(int level) {
  return invoke<double>(impl_, "getSlowDownFraction", {{"level", level}});
}
std::string RobotConfig::getRobotType() { return invoke<std::string>(impl_, "getRobotType"); }
std::string RobotConfig::getRobotSubType() { return invoke<std::string>(impl_, "getRobotSubType"); }
std::string RobotConfig::getControlBoxType() { return invoke<std::string>(impl_, "getControlBoxType"); }

double RobotConfig::getDefaultToolAcc() { return invoke<double>(impl_, "getDefaultToolAcc"); }
double RobotConfig::getDefaultToolSpeed() { return invoke<double>(impl_, "getDefaultToolSpeed"); }
double RobotConfig::getDefaultJointAcc() { return invoke<double>(impl_, "getDefaultJointAcc"); }
double RobotConfig::getDefaultJointSpeed() { return invoke<double>(impl_, "getDefaultJointSpeed"); }

// The pose is sent as a JSON number array of whatever length the caller passes; no size is checked
// before sending.
int RobotConfig::setMountingPose(const Vec& pose) { return invoke<int>(impl_, "setMountingPose", {{"pose", pose}}); }
Vec RobotConfig::getMountingPose() { return invoke<Vec>(impl_, "getMountingPose"); }
int RobotConfig::setCollisionLevel(int level) { return invoke<int>(impl_, "setCollisionLevel", {{"level", level}}); }
int RobotConfig::getCollisionLevel() { return invoke<int>(impl_, "getCollisionLevel"); }
int RobotConfig::setCollisionStopType(int type) {
  return invoke<int>(impl_, "setCollisionStopType", {{"type", type}});
}
int RobotConfig::getCollisionStopType() { return invoke<int>(impl_, "getCollisionStopType"); }
int RobotConfig::setHomePosition(const Vec& positions) {
  return invoke<int>(impl_, "setHomePosition", {{"positions", positions}});
}
Vec RobotConfig::getHomePosition() { return invoke<Vec>(impl_, "getHomePosition"); }
int RobotConfig::setFreedriveDamp(const Vec& damp) { return invoke<int>(impl_, "setFreedriveDamp", {{"damp", damp}}); }
Vec RobotConfig::getFreedriveDamp() { return invoke<Vec>(impl_, "getFreedriveDamp"); }

// The reply is read as a list of strings; this call sends no parameters.
std::vector<std::string> RobotConfig::getTcpForceSensorNames() {
  return invoke<std::vector<std::string>>(impl_, "getTcpForceSensorNames");
}
int RobotConfig::selectTcpForceSensor(const std::string& name) {
  return invoke<int>(impl_, "selectTcpForceSensor", {{"name", name}});
}
bool RobotConfig::hasTcpForceSensor() { return invoke<bool>(impl_, "hasTcpForceSensor"); }
int RobotConfig::setTcpForceOffset(const Vec& force_offset) {
  return invoke<int>(impl_, "setTcpForceOffset", {{"force_offset", force_offset}});
}
Vec RobotConfig::getTcpForceOffset() { return invoke<Vec>(impl_, "getTcpForceOffset"); }
std::vector<std::string> RobotConfig::getBaseForceSensorNames() {
  return invoke<std::vector<std::string>>(impl_, "getBaseForceSensorNames");
}
int RobotConfig::selectBaseForceSensor(const std::string& name) {
  return invoke<int>(impl_, "selectBaseForceSensor", {{"name", name}});
}
bool RobotConfig::hasBaseForceSensor() { return invoke<bool>(impl_, "hasBaseForceSensor"); }
int RobotConfig::setBaseForceOffset(const Vec& force_offset) {
  return invoke<int>(impl_, "setBaseForceOffset", {{"force_offset", force_offset}});
}
Vec RobotConfig::getBaseForceOffset() { return invoke<Vec>(impl_, "getBaseForceOffset"); }

int RobotConfig::setPersistentParameters(const std::string& param) {
  return invoke<int>(impl_, "setPersistentParameters", {{"param", param}});
}
// An empty map goes out as {} (an object), never as null or [].
int RobotConfig::setKinematicsCompensate(const NamedVectors& param) {
  // Converted to JSON before the parameter list is built, so the map enters it as one object whose
  // values are number arrays, e.g. {"a": [0.1, 0.2]}.
  return invoke<int>(impl_, "setKinematicsCompensate", {{"param", nlohmann::json(param)}});
}
int RobotConfig::setHardwareCustomParameters(const std::string& param) {
  return invoke<int>(impl_, "setHardwareCustomParameters", {{"param", param}});
}
// Sends a string under "param" and returns the reply as a string.
std::string RobotConfig::getHardwareCustomParameters(const std::string& param) {
  return invoke<std::string>(impl_, "getHardwareCustomParameters", {{"param", param}});
}
// Takes no arguments, so invoke's default empty parameter list is sent.
int RobotConfig::setRobotZero() { return invoke<int>(impl_, "setRobotZero"); }
// The flag goes as a JSON boolean under "real", and the reply must be an object of number arrays
// to be read into NamedVectors.
NamedVectors RobotConfig::getKinematicsParam(bool real) {
  return invoke<NamedVectors>(impl_, "getKinematicsParam", {{"real", real}});
}
NamedVectors RobotConfig::getKinematicsCompensate(double ref_temperature) {
  return invoke<NamedVectors>(impl_, "getKinematicsCompensate", {{"ref_temperature", ref_temperature}});
}

unsigned int RobotConfig::getSafetyParametersCheckSum() {
  return invoke<unsigned int>(impl_, "getSafetyParametersCheckSum");
}
// The range is serialized by nlohmann::json's conversion for its type.
// calcSafetyParametersCheckSum uses the same conversion, so both calls send identical JSON for the
// same parameters.
int RobotConfig::confirmSafetyParameters(const RobotSafetyParameterRange& parameters) {
  return invoke<int>(impl_, "confirmSafetyParameters", {{"parameters", nlohmann::json(parameters)}});
}
unsigned int RobotConfig::calcSafetyParametersCheckSum(const RobotSafetyParameterRange& parameters) {
  return invoke<unsigned int>(impl_, "calcSafetyParametersCheckSum", {{"parameters", nlohmann::json(parameters)}});
}

Vec RobotConfig::getJointMaxPositions() { return invoke<Vec>(impl_, "getJointMaxPositions"); }
Vec RobotConfig::getJointMinPositions() { return invoke<Vec>(impl_, "getJointMinPositions"); }
Vec RobotConfig::getJointMaxSpeeds() { return invoke<Vec>(impl_, "getJointMaxSpeeds"); }
Vec RobotConfig::getJointMaxAccelerations() { return invoke<Vec>(impl_, "getJointMaxAccelerations"); }
Vec RobotConfig::getTcpMaxSpeeds() { return invoke<Vec>(impl_, "getTcpMaxSpeeds"); }
Vec RobotConfig::getTcpMaxAccelerations() { return invoke<Vec>(impl_, "getTcpMaxAccelerations"); }
// The pose is sent unchecked, and the yes-or-no answer comes entirely from the remote.
bool RobotConfig::toolSpaceInRange(const Vec& pose) { return invoke<bool>(impl_, "toolSpaceInRange", {{"pose", pose}}); }

// Four named parameters go out: the mass as a number and the three vectors as number arrays, none
// of them length-checked.
int RobotConfig::setPayload(double m, const Vec& cog, const Vec& aom, const Vec& inertia) {
  return invoke<int>(impl_, "setPayload", {{"m", m}, {"cog", cog}, {"aom", aom}, {"inertia", inertia}});
}
// Read by position, with element 0 a number and elements 1 to 3 number arrays. [1.5, [0, 0, 0.1],
// [], []] yields 1.5 and three vectors, while [1.5] fails.
Payload RobotConfig::getPayload() { return invoke<Payload>(impl_, "getPayload"); }
Vec RobotConfig::getTcpOffset() { return invoke<Vec>(impl_, "getTcpOffset"); }
Vec RobotConfig::getGravity() { return invoke<Vec>(impl_, "getGravity"); }
int RobotConfig::setGravity(const Vec& gravity) { return invoke<int>(impl_, "setGravity", {{"gravity", gravity}}); }
int RobotConfig::setTcpOffset(const Vec& offset) { return invoke<int>(impl_, "setTcpOffset", {{"offset", offset}}); }
// The wire keys here are "com" and "inertial", unlike setPayload's "cog" and "inertia"; each must
// match its own remote method.
int RobotConfig::setToolInertial(double m, const Vec& com, const Vec& inertial) {
  return invoke<int>(impl_, "setToolInertial", {{"m", m}, {"com", com}, {"inertial", inertial}});
}

// The firmware string goes unchanged under "fw".
int RobotConfig::firmwareUpdate(const std::string& fw) { return invoke<int>(impl_, "firmwareUpdate", {{"fw", fw}}); }
// Read by position as a string, then a number; e.g. ["x", 0.5] gives ("x", 0.5).
FirmwareProcess RobotConfig::getFirmwareUpdateProcess() {
  return invoke<FirmwareProcess>(impl_, "getFirmwareUpdateProcess");
}
int RobotConfig::setTcpForceSensorPose(const Vec& sensor_pose) {
  return invoke<int>(impl_, "setTcpForceSensorPose", {{"sensor_pose", sensor_pose}});
}
Vec RobotConfig::getTcpForceSensorPose() { return invoke<Vec>(impl_, "getTcpForceSensorPose"); }

}  // namespace common_interface
}  // namespace quor
