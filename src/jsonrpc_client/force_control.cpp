/*
 * Client stubs for force-control calls. Each method hands impl_ a remote method name, equal to its
 * own C++ name, and a JSON object of its arguments keyed by parameter name; the reply is converted
 * to the method's return type. TaskFrameType goes by the name table of json_forms.h. No method
 * checks list lengths, ranges or units: values go exactly as the caller passed them.
 * getDynamicModel is the only method here whose reply is converted by a callback instead of by
 * invoke's type argument.
 */
#include "morv/interfaces/force_control.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(ForceControl)

namespace quor {
namespace common_interface {

using jsonrpc_client::convertResult;
using jsonrpc_client::invoke;
using jsonrpc_client::invokeWith;
using Vec = std::vector<double>;
using DynamicModel = std::tuple<Vec, Vec, Vec>;

int ForceControl::fcEnable() { return invoke<int>(impl_, "fcEnable"); }
int ForceControl::fcDisable() { return invoke<int>(impl_, "fcDisable"); }
bool ForceControl::isFcEnabled() { return invoke<bool>(impl_, "isFcEnabled"); }

// type is written by name; TaskFrameType has only a written form, so it can be sent but a getter
// returning it would not compile. compliance, a std::vector<bool>, becomes a JSON array of true
// and false.
int ForceControl::setTargetForce(const Vec& feature, const std::vector<bool>& compliance, const Vec& wrench,
                                 const Vec& limits, TaskFrameType type) {
  return invoke<int>(impl_, "setTargetForce",
                     {{"feature", feature}, {"compliance", compliance}, {"wrench", wrench}, {"limits", limits},
                      {"type", type}});
}
// The three lists go under separate keys with no check that their lengths match one another.
int ForceControl::setDynamicModel(const Vec& m, const Vec& d, const Vec& k) {
  return invoke<int>(impl_, "setDynamicModel", {{"m", m}, {"d", d}, {"k", k}});
}
// Elements 0, 1 and 2 of the answer, each a list of numbers; further elements
// are ignored. A short array, a non-array or a non-number fails as a whole.
DynamicModel ForceControl::getDynamicModel() {
  // The callback receives the whole reply and turns it into the tuple in one step.
  return invokeWith(impl_, "getDynamicModel", {},
                    [](const nlohmann::json& r) { return convertResult<DynamicModel>(r); });
}

// Each setCond* call sends its own shape parameters plus a timeout; outside goes as a plain
// boolean.
int ForceControl::setCondForce(const Vec& min, const Vec& max, bool outside, double timeout) {
  return invoke<int>(impl_, "setCondForce", {{"min", min}, {"max", max}, {"outside", outside}, {"timeout", timeout}});
}
int ForceControl::setCondOrient(const Vec& frame, double max_angle, double max_rot, bool outside, double timeout) {
  return invoke<int>(impl_, "setCondOrient",
                     {{"frame", frame}, {"max_angle", max_angle}, {"max_rot", max_rot}, {"outside", outside},
                      {"timeout", timeout}});
}
int ForceControl::setCondPlane(const Vec& plane, double timeout) {
  return invoke<int>(impl_, "setCondPlane", {{"plane", plane}, {"timeout", timeout}});
}
int ForceControl::setCondCylinder(const Vec& axis, double radius, bool outside, double timeout) {
  return invoke<int>(impl_, "setCondCylinder",
                     {{"axis", axis}, {"radius", radius}, {"outside", outside}, {"timeout", timeout}});
}
int ForceControl::setCondSphere(const Vec& center, double radius, bool outside, double timeout) {
  return invoke<int>(impl_, "setCondSphere",
                     {{"center", center}, {"radius", radius}, {"outside", outside}, {"timeout", timeout}});
}
int ForceControl::setCondTcpSpeed(const Vec& min, const Vec& max, bool outside, double timeout) {
  return invoke<int>(impl_, "setCondTcpSpeed",
                     {{"min", min}, {"max", max}, {"outside", outside}, {"timeout", timeout}});
}
// Sends only the method name, with no parameter object.
int ForceControl::setCondActive() { return invoke<int>(impl_, "setCondActive"); }
int ForceControl::setCondDistance(double distance, double timeout) {
  return invoke<int>(impl_, "setCondDistance", {{"distance", distance}, {"timeout", timeout}});
}
int ForceControl::setCondAdvanced(const std::string& type, const Vec& args, double timeout) {
  return invoke<int>(impl_, "setCondAdvanced", {{"type", type}, {"args", args}, {"timeout", timeout}});
}
// The string is what goes on the wire, spelled as it stands; correcting its spelling would change
// the call that is sent.
bool ForceControl::isCondFullfiled() { return invoke<bool>(impl_, "isCondFullfiled"); }

// Unlike setCondForce, this sends only the two bounds, with no outside flag and no timeout.
int ForceControl::setSupvForce(const Vec& min, const Vec& max) {
  return invoke<int>(impl_, "setSupvForce", {{"min", min}, {"max", max}});
}
// Has outside but no timeout, unlike setCondOrient.
int ForceControl::setSupvOrient(const Vec& frame, double max_angle, double max_rot, bool outside) {
  return invoke<int>(impl_, "setSupvOrient",
                     {{"frame", frame}, {"max_angle", max_angle}, {"max_rot", max_rot}, {"outside", outside}});
}
// frame and the box, cylinder or sphere description go as plain lists; none of the three position
// supervisions takes outside or a timeout.
int ForceControl::setSupvPosBox(const Vec& frame, const Vec& box) {
  return invoke<int>(impl_, "setSupvPosBox", {{"frame", frame}, {"box", box}});
}
int ForceControl::setSupvPosCylinder(const Vec& frame, const Vec& cylinder) {
  return invoke<int>(impl_, "setSupvPosCylinder", {{"frame", frame}, {"cylinder", cylinder}});
}
int ForceControl::setSupvPosSphere(const Vec& frame, const Vec& sphere) {
  return invoke<int>(impl_, "setSupvPosSphere", {{"frame", frame}, {"sphere", sphere}});
}
// This call and setSupvTcpSpeed are the only setSupv* calls that send a timeout.
int ForceControl::setSupvReoriSpeed(const Vec& speed_limit, bool outside, double timeout) {
  return invoke<int>(impl_, "setSupvReoriSpeed",
                     {{"speed_limit", speed_limit}, {"outside", outside}, {"timeout", timeout}});
}
int ForceControl::setSupvTcpSpeed(const Vec& speed_limit, bool outside, double timeout) {
  return invoke<int>(impl_, "setSupvTcpSpeed",
                     {{"speed_limit", speed_limit}, {"outside", outside}, {"timeout", timeout}});
}

// cutoff_freq goes as a list of any length; resetLpFilter sends no parameters.
int ForceControl::setLpFilter(const Vec& cutoff_freq) {
  return invoke<int>(impl_, "setLpFilter", {{"cutoff_freq", cutoff_freq}});
}
int ForceControl::resetLpFilter() { return invoke<int>(impl_, "resetLpFilter"); }
// speed_levels goes as a JSON integer and speed_ratio_min as a floating-point number.
int ForceControl::speedChangeTune(int speed_levels, double speed_ratio_min) {
  return invoke<int>(impl_, "speedChangeTune", {{"speed_levels", speed_levels}, {"speed_ratio_min", speed_ratio_min}});
}
int ForceControl::speedChangeEnable(double ref_force) {
  return invoke<int>(impl_, "speedChangeEnable", {{"ref_force", ref_force}});
}
int ForceControl::speedChangeDisable() { return invoke<int>(impl_, "speedChangeDisable"); }
// ramp_time goes next to the damping list; resetDamping sends no parameters.
int ForceControl::setDamping(const Vec& damping, double ramp_time) {
  return invoke<int>(impl_, "setDamping", {{"damping", damping}, {"ramp_time", ramp_time}});
}
int ForceControl::resetDamping() { return invoke<int>(impl_, "resetDamping"); }
// Enable and disable take no arguments; isSoftFloatEnabled reads the state back as a bool.
int ForceControl::softFloatEnable() { return invoke<int>(impl_, "softFloatEnable"); }
int ForceControl::softFloatDisable() { return invoke<int>(impl_, "softFloatDisable"); }
bool ForceControl::isSoftFloatEnabled() { return invoke<bool>(impl_, "isSoftFloatEnabled"); }

}  // namespace common_interface
}  // namespace quor
