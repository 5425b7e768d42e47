/*
 * Client-side MotionControl methods, each a one-line wrapper that names a remote method and packs
 * its arguments into a braced list of name-value pairs. invoke converts the reply to the declared
 * return type. getWorkObjectHold alone uses invokeWith with its own reader, splitting a two-part
 * reply into a tuple. Apart from impl_, no method reads or writes any state.
 */
#include "morv/interfaces/motion_control.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

// Expands the shared shape macro for MotionControl before the methods below.
QUOR_DEFINE_INTERFACE_SHAPE(MotionControl)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;
using jsonrpc_client::invokeWith;
using Vec = std::vector<double>;
using Vecs = std::vector<std::vector<double>>;

// Equivalent radius, speed fraction, blending.
double MotionControl::getEqradius() { return invoke<double>(impl_, "getEqradius"); }
// The key string in each pair is the name the remote method sees, so renaming a C++ parameter
// changes nothing on the wire, but editing the string does.
int MotionControl::setEqradius(double eqradius) { return invoke<int>(impl_, "setEqradius", {{"eqradius", eqradius}}); }
double MotionControl::getSpeedFraction() { return invoke<double>(impl_, "getSpeedFraction"); }
// No range check is made here; fraction goes out as given.
int MotionControl::setSpeedFraction(double fraction) {
  return invoke<int>(impl_, "setSpeedFraction", {{"fraction", fraction}});
}
// enable travels as a JSON boolean, not as 0 or 1.
int MotionControl::speedFractionCritical(bool enable) {
  return invoke<int>(impl_, "speedFractionCritical", {{"enable", enable}});
}
bool MotionControl::isSpeedFractionCritical() { return invoke<bool>(impl_, "isSpeedFractionCritical"); }
bool MotionControl::isBlending() { return invoke<bool>(impl_, "isBlending"); }

// Path and joint offsets.
int MotionControl::pathOffsetEnable() { return invoke<int>(impl_, "pathOffsetEnable"); }
// The vector becomes a JSON array of numbers next to type, and no length check is made here; the
// joint offset form below builds the same two keys.
int MotionControl::pathOffsetSet(const Vec& offset, int type) {
  return invoke<int>(impl_, "pathOffsetSet", {{"offset", offset}, {"type", type}});
}
int MotionControl::pathOffsetDisable() { return invoke<int>(impl_, "pathOffsetDisable"); }
int MotionControl::jointOffsetEnable() { return invoke<int>(impl_, "jointOffsetEnable"); }
int MotionControl::jointOffsetSet(const Vec& offset, int type) {
  return invoke<int>(impl_, "jointOffsetSet", {{"offset", offset}, {"type", type}});
}
int MotionControl::jointOffsetDisable() { return invoke<int>(impl_, "jointOffsetDisable"); }

// Queue, execution and progress.
int MotionControl::getTrajectoryQueueSize() { return invoke<int>(impl_, "getTrajectoryQueueSize"); }
int MotionControl::getQueueSize() { return invoke<int>(impl_, "getQueueSize"); }
int MotionControl::getExecId() { return invoke<int>(impl_, "getExecId"); }
// id is sent as given to pick the motion; no local lookup or validation of ids exists.
double MotionControl::getDuration(int id) { return invoke<double>(impl_, "getDuration", {{"id", id}}); }
double MotionControl::getMotionLeftTime(int id) { return invoke<double>(impl_, "getMotionLeftTime", {{"id", id}}); }
double MotionControl::getProgress() { return invoke<double>(impl_, "getProgress"); }

// Work-object hold and pause positions.
int MotionControl::setWorkObjectHold(const std::string& module_name, const Vec& mounting_pose) {
  // The pose is sent as a plain array next to the module name, matching the two-part reply
  // getWorkObjectHold reads back.
  return invoke<int>(impl_, "setWorkObjectHold", {{"module_name", module_name}, {"mounting_pose", mounting_pose}});
}
// By position, [module name, mounting pose, ...]: a non-array fails in
// at(), any array shorter than two on index 1 (looked up first); extra
// elements are ignored.
std::tuple<std::string, Vec> MotionControl::getWorkObjectHold() {
  // The empty braces send no parameters, and the lambda replaces invoke's plain conversion because
  // the reply is an array of mixed types.
  return invokeWith(impl_, "getWorkObjectHold", {}, [](const nlohmann::json& r) {
    // A reference into r, valid only while the lambda runs, which is why the pose is converted
    // inside it.
    const nlohmann::json& pose = r.at(1);
    // get<std::string> throws the library's type error if element 0 is not a string.
    std::string module_name = r.at(0).get<std::string>();
    // Example: ["gripper", [0, 0, 0.1, 0, 0, 0]] yields ("gripper", {0, 0, 0.1, 0, 0, 0}); the
    // name is moved, not copied, into the tuple.
    return std::make_tuple(std::move(module_name), jsonrpc_client::convertResult<Vec>(pose));
  });
}
Vec MotionControl::getPauseJointPositions() { return invoke<Vec>(impl_, "getPauseJointPositions"); }

// Servo mode, servo and follow moves.
int MotionControl::setServoMode(bool enable) { return invoke<int>(impl_, "setServoMode", {{"enable", enable}}); }
bool MotionControl::isServoModeEnabled() { return invoke<bool>(impl_, "isServoModeEnabled"); }
// Six named values; a, v, t, lookahead_time and gain are doubles sent without local checks.
int MotionControl::servoJoint(const Vec& q, double a, double v, double t, double lookahead_time, double gain) {
  return invoke<int>(impl_, "servoJoint",
                     {{"q", q}, {"a", a}, {"v", v}, {"t", t}, {"lookahead_time", lookahead_time}, {"gain", gain}});
}
int MotionControl::followJoint(const Vec& q) { return invoke<int>(impl_, "followJoint", {{"q", q}}); }
int MotionControl::followLine(const Vec& pose) { return invoke<int>(impl_, "followLine", {{"pose", pose}}); }

// Speed moves and the spline move.
int MotionControl::speedJoint(const Vec& qd, double a, double t) {
  // speedJoint and resumeSpeedJoint build the same three-key object and differ only in the method
  // name sent.
  return invoke<int>(impl_, "speedJoint", {{"qd", qd}, {"a", a}, {"t", t}});
}
int MotionControl::resumeSpeedJoint(const Vec& qd, double a, double t) {
  return invoke<int>(impl_, "resumeSpeedJoint", {{"qd", qd}, {"a", a}, {"t", t}});
}
// Same three-key shape as speedJoint, with the vector under "xd" instead of "qd".
int MotionControl::speedLine(const Vec& xd, double a, double t) {
  return invoke<int>(impl_, "speedLine", {{"xd", xd}, {"a", a}, {"t", t}});
}
int MotionControl::resumeSpeedLine(const Vec& xd, double a, double t) {
  return invoke<int>(impl_, "resumeSpeedLine", {{"xd", xd}, {"a", a}, {"t", t}});
}
// No blend radius here, unlike moveJoint and moveLine; duration goes under its own key.
int MotionControl::moveSpline(const Vec& q, double a, double v, double duration) {
  return invoke<int>(impl_, "moveSpline", {{"q", q}, {"a", a}, {"v", v}, {"duration", duration}});
}

// Joint, line and process moves.
int MotionControl::moveJoint(const Vec& q, double a, double v, double blend_radius, double duration) {
  // blend_radius and duration are both sent even when zero, so the remote side always receives
  // five keys.
  return invoke<int>(impl_, "moveJoint",
                     {{"q", q}, {"a", a}, {"v", v}, {"blend_radius", blend_radius}, {"duration", duration}});
}
// The resume forms drop blend_radius and keep the other four keys.
int MotionControl::resumeMoveJoint(const Vec& q, double a, double v, double duration) {
  return invoke<int>(impl_, "resumeMoveJoint", {{"q", q}, {"a", a}, {"v", v}, {"duration", duration}});
}
// Same key set as moveJoint, with the target under "pose" instead of "q".
int MotionControl::moveLine(const Vec& pose, double a, double v, double blend_radius, double duration) {
  return invoke<int>(impl_, "moveLine",
                     {{"pose", pose}, {"a", a}, {"v", v}, {"blend_radius", blend_radius}, {"duration", duration}});
}
int MotionControl::moveProcess(const Vec& pose, double a, double v, double blend_radius) {
  return invoke<int>(impl_, "moveProcess", {{"pose", pose}, {"a", a}, {"v", v}, {"blend_radius", blend_radius}});
}
int MotionControl::resumeMoveLine(const Vec& pose, double a, double v, double duration) {
  return invoke<int>(impl_, "resumeMoveLine", {{"pose", pose}, {"a", a}, {"v", v}, {"duration", duration}});
}

// Circular moves.
int MotionControl::moveCircle(const Vec& via_pose, const Vec& end_pose, double a, double v, double blend_radius,
                              double duration) {
  // Both poses are sent as separate arrays; key names, not argument order, tell the via point from
  // the end point in the object.
  return invoke<int>(impl_, "moveCircle",
                     {{"via_pose", via_pose},
                      {"end_pose", end_pose},
                      {"a", a},
                      {"v", v},
                      {"blend_radius", blend_radius},
                      {"duration", duration}});
}
// mode is sent as a bare integer with no check against any set of values.
int MotionControl::setCirclePathMode(int mode) { return invoke<int>(impl_, "setCirclePathMode", {{"mode", mode}}); }
// The record travels whole, as one object under "param".
int MotionControl::moveCircle2(const CircleParameters& param) {
  // Its JSON form depends on the conversion available for CircleParameters where this file is
  // compiled.
  return invoke<int>(impl_, "moveCircle2", {{"param", param}});
}

// Named path buffers.
int MotionControl::pathBufferAlloc(const std::string& name, int type, int size) {
  // A buffer is identified only by its name string in every path-buffer call, so alloc, append,
  // eval, valid, free and movePathBuffer must all use the same string.
  return invoke<int>(impl_, "pathBufferAlloc", {{"name", name}, {"type", type}, {"size", size}});
}
int MotionControl::pathBufferAppend(const std::string& name, const Vecs& waypoints) {
  // waypoints becomes an array of arrays, one inner array per waypoint, with no check that the
  // inner lengths match.
  return invoke<int>(impl_, "pathBufferAppend", {{"name", name}, {"waypoints", waypoints}});
}
int MotionControl::pathBufferEval(const std::string& name, const Vec& a, const Vec& v, double t) {
  // Here a and v are vectors, not the scalars used by the move calls.
  return invoke<int>(impl_, "pathBufferEval", {{"name", name}, {"a", a}, {"v", v}, {"t", t}});
}
bool MotionControl::pathBufferValid(const std::string& name) {
  return invoke<bool>(impl_, "pathBufferValid", {{"name", name}});
}
int MotionControl::pathBufferFree(const std::string& name) {
  return invoke<int>(impl_, "pathBufferFree", {{"name", name}});
}
std::vector<std::string> MotionControl::pathBufferList() {
  return invoke<std::vector<std::string>>(impl_, "pathBufferList");
}
int MotionControl::movePathBuffer(const std::string& name) {
  return invoke<int>(impl_, "movePathBuffer", {{"name", name}});
}

// Intersection move.
int MotionControl::moveIntersection(const Vecs& poses, double a, double v, double main_pipe_radius,
                                    double sub_pipe_radius, double normal_distance, double normal_alpha) {
  // poses is nested like the path-buffer waypoints; the pipe radii and the normal values travel as
  // four separate keys.
  return invoke<int>(impl_, "moveIntersection",
                     {{"poses", poses},
                      {"a", a},
                      {"v", v},
                      {"main_pipe_radius", main_pipe_radius},
                      {"sub_pipe_radius", sub_pipe_radius},
                      {"normal_distance", normal_distance},
                      {"normal_alpha", normal_alpha}});
}

// Stops and their resume forms.
int MotionControl::stopJoint(double acc) { return invoke<int>(impl_, "stopJoint", {{"acc", acc}}); }
// Each stop has a resume form that sends the same keys under a different method name.
int MotionControl::resumeStopJoint(double acc) { return invoke<int>(impl_, "resumeStopJoint", {{"acc", acc}}); }
int MotionControl::stopLine(double acc, double acc_rot) {
  // The line stop adds acc_rot beside acc, where the joint stop sends acc alone.
  return invoke<int>(impl_, "stopLine", {{"acc", acc}, {"acc_rot", acc_rot}});
}
int MotionControl::resumeStopLine(double acc, double acc_rot) {
  return invoke<int>(impl_, "resumeStopLine", {{"acc", acc}, {"acc_rot", acc_rot}});
}

// Weaving: the text stays a string value, never parsed.
int MotionControl::weaveStart(const std::string& params) {
  // So a JSON document passed in arrives as one escaped string, not as a nested object.
  return invoke<int>(impl_, "weaveStart", {{"params", params}});
}
int MotionControl::weaveEnd() { return invoke<int>(impl_, "weaveEnd"); }

// Storing, stopping, starting, clearing and restoring the path.
int MotionControl::storePath(bool keep_sync) { return invoke<int>(impl_, "storePath", {{"keep_sync", keep_sync}}); }
int MotionControl::stopMove(bool quick, bool all_tasks) {
  return invoke<int>(impl_, "stopMove", {{"quick", quick}, {"all_tasks", all_tasks}});
}
int MotionControl::startMove() { return invoke<int>(impl_, "startMove"); }
int MotionControl::clearPath() { return invoke<int>(impl_, "clearPath"); }
int MotionControl::restoPath() { return invoke<int>(impl_, "restoPath"); }

// Future path points.
int MotionControl::setFuturePointSamplePeriod(double sample_time) {
  // The sample period is set by its own call; getFuturePathPointsJoint sends nothing and converts
  // the reply to a vector of vectors.
  return invoke<int>(impl_, "setFuturePointSamplePeriod", {{"sample_time", sample_time}});
}
Vecs MotionControl::getFuturePathPointsJoint() { return invoke<Vecs>(impl_, "getFuturePathPointsJoint"); }

// Conveyor tracking.
int MotionControl::conveyorTrackCircle(int encoder_id, const Vec& center, int tick_per_revo, bool rotate_tool) {
  // Circular tracking sends a center vector and ticks per revolution; the line form below sends a
  // direction vector and ticks per meter instead.
  return invoke<int>(impl_, "conveyorTrackCircle",
                     {{"encoder_id", encoder_id},
                      {"center", center},
                      {"tick_per_revo", tick_per_revo},
                      {"rotate_tool", rotate_tool}});
}
int MotionControl::conveyorTrackLine(int encoder_id, const Vec& direction, int tick_per_meter) {
  return invoke<int>(impl_, "conveyorTrackLine",
                     {{"encoder_id", encoder_id}, {"direction", direction}, {"tick_per_meter", tick_per_meter}});
}
int MotionControl::conveyorTrackStop(double a) { return invoke<int>(impl_, "conveyorTrackStop", {{"a", a}}); }

// Spiral move: v before a, as declared; the record nests under "param".
int MotionControl::moveSpiral(const SpiralParameters& param, double blend_radius, double v, double a, double t) {
  // Keys label v and a inside the object, but the C++ argument order still puts v before a, so
  // callers passing arguments by position must follow it.
  return invoke<int>(impl_, "moveSpiral",
                     {{"param", param}, {"blend_radius", blend_radius}, {"v", v}, {"a", a}, {"t", t}});
}

}  // namespace common_interface
}  // namespace quor
