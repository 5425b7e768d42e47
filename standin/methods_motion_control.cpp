// MotionControl of one robot: every method answers with a value of its
// result type; moves go through the motion queue of motion_model.h and
// settings read back what was set. Malformed parameters (a missing key, a
// value of the wrong JSON type) answer with the error object -32602; a
// well-formed but unusable argument (wrong vector length, unknown path
// buffer) answers with a status other than 0, as a controller would.
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalog.h"
#include "morv/core/error.h"
#include "motion_model.h"

namespace morv_standin {

namespace {

// Handlers answer these result codes as ordinary results. Only a thrown exception becomes the
// -32602 error, in the wrapper that addMotionControlMethods installs.
constexpr int kOk = quor::common_interface::MORV_OK;
constexpr int kInvalid = quor::common_interface::MORV_INVL_ARGUMENT;
constexpr int kBadState = quor::common_interface::MORV_BAD_STATE;
using Vec = std::vector<double>;
using Vecs = std::vector<std::vector<double>>;
using Now = MotionClock::time_point;
using Handler = std::function<json(RobotModel&, const json& params, Now now)>;

// These accessors throw when the key is missing (at) or holds the wrong JSON type (get). Callers
// use them as checks too, and the wrapper turns either failure into -32602.
Vec vec(const json& p, const char* key) { return p.at(key).get<Vec>(); }
double num(const json& p, const char* key) { return p.at(key).get<double>(); }
bool flag(const json& p, const char* key) { return p.at(key).get<bool>(); }
/// A JSON integer that fits an int (a fraction or a huge number is refused,
/// not cast).
int integer(const json& p, const char* key) {
  const json& v = p.at(key);
  // Unsigned and signed JSON integers are range-checked separately. A fraction such as 3.5 is
  // neither kind, so it fails. An unsigned 2147483648 exceeds INT_MAX and fails. A negative value
  // such as -5 takes the signed branch and passes.
  const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{INT_MAX}
                                           : v.is_number_integer() && v.get<int64_t>() >= INT_MIN &&
                                                 v.get<int64_t>() <= INT_MAX;
  if (!fits) throw std::invalid_argument(std::string("\"") + key + "\" must be an int");
  // Reading as int64_t cannot overflow here: an unsigned value reaching this line is at most
  // INT_MAX.
  return static_cast<int>(v.get<int64_t>());
}
std::string text(const json& p, const char* key) { return p.at(key).get<std::string>(); }
/// Checks that each key holds a number.
void numbers(const json& p, std::initializer_list<const char*> keys) {
  // The returned value is discarded; each key is read only so that a missing or non-numeric one
  // throws.
  for (const char* key : keys) num(p, key);
}

// Poses, path and joint offsets, speed vectors and spiral frames must hold exactly this many
// values, whatever the robot's joint count.
constexpr std::size_t kPoseSize = 6;

/// A joint move to q: queued when q fits the robot.
json jointMove(RobotModel& r, Now now, Vec q) {
  // The target must have one value per joint of this robot. For example, seven values on a
  // six-joint robot answer kInvalid and leave the queue unchanged.
  if (q.size() != r.joint_positions.size()) return kInvalid;
  queueMotion(r, now, std::move(q));
  return kOk;
}

/// A Cartesian move ending at pose: queued when pose has six values.
json poseMove(RobotModel& r, Now now, Vec pose) {
  // The TCP pose is stored as soon as the length check passes. Unlike jointMove, the queued motion
  // is given no joint target.
  if (pose.size() != kPoseSize) return kInvalid;
  setTcpPose(r, std::move(pose));
  queueMotion(r, now);
  return kOk;
}

// Used by both pathOffsetSet and jointOffsetSet. It only validates and stores nothing; the enable
// flags live on the robot separately.
json setOffset(const json& p) {
  integer(p, "type");
  return vec(p, "offset").size() == kPoseSize ? kOk : kInvalid;
}

// Checks the shape of a speed command and changes no robot state. The vector must have six values
// even for "qd".
json speedMove(const json& p, const char* key) {
  numbers(p, {"a", "t"});
  return vec(p, key).size() == kPoseSize ? kOk : kInvalid;
}

const std::vector<std::pair<const char*, Handler>>& settingsAndQueue() {
  // Built once, on the first call, as a function-local static. Each entry pairs a method suffix
  // with its handler.
  static const std::vector<std::pair<const char*, Handler>> table = {
      {"getEqradius", [](RobotModel& r, const json&, Now) -> json { return r.eqradius; }},
      {"setEqradius",
       [](RobotModel& r, const json& p, Now) -> json {
         const double value = num(p, "eqradius");
         // Zero and negative radii are refused and the stored value is kept. For example, 0.0
         // answers kInvalid.
         if (!(value > 0.0)) return kInvalid;
         r.eqradius = value;
         return kOk;
       }},
      {"getSpeedFraction", [](RobotModel& r, const json&, Now) -> json { return r.speed_fraction; }},
      {"setSpeedFraction",
       [](RobotModel& r, const json& p, Now) -> json {
         const double value = num(p, "fraction");
         // Both ends are allowed: 0.0 and 1.0 are stored, while 1.01 answers kInvalid.
         if (!(value >= 0.0 && value <= 1.0)) return kInvalid;
         r.speed_fraction = value;
         return kOk;
       }},
      {"speedFractionCritical",
       [](RobotModel& r, const json& p, Now) -> json {
         // Only a JSON boolean is accepted; a number such as 1 makes get<bool> throw, which
         // answers -32602.
         r.speed_fraction_critical = flag(p, "enable");
         return kOk;
       }},
      {"isSpeedFractionCritical", [](RobotModel& r, const json&, Now) -> json { return r.speed_fraction_critical; }},
      {"isBlending", [](RobotModel&, const json&, Now) -> json { return false; }},
      {"pathOffsetEnable",
       [](RobotModel& r, const json&, Now) -> json {
         // Only the flag changes; no offset value is stored by pathOffsetSet.
         r.path_offset_enabled = true;
         return kOk;
       }},
      {"pathOffsetSet", [](RobotModel&, const json& p, Now) -> json { return setOffset(p); }},
      {"pathOffsetDisable",
       [](RobotModel& r, const json&, Now) -> json {
         r.path_offset_enabled = false;
         return kOk;
       }},
      {"jointOffsetEnable",
       [](RobotModel& r, const json&, Now) -> json {
         r.joint_offset_enabled = true;
         return kOk;
       }},
      {"jointOffsetSet", [](RobotModel&, const json& p, Now) -> json { return setOffset(p); }},
      {"jointOffsetDisable",
       [](RobotModel& r, const json&, Now) -> json {
         r.joint_offset_enabled = false;
         return kOk;
       }},
      {"getTrajectoryQueueSize",
       [](RobotModel& r, const json&, Now now) -> json {
         // settleMotions runs at this call's time before the count is taken, so the size reflects
         // the queue at now.
         settleMotions(r, now);
         return r.motions.size();
       }},
      {"getQueueSize",
       [](RobotModel& r, const json&, Now now) -> json {
         settleMotions(r, now);
         return r.motions.size();
       }},
      {"getExecId", [](RobotModel& r, const json&, Now now) -> json { return runningMotionId(r, now); }},
      {"getDuration",
       [](RobotModel& r, const json& p, Now) -> json {
         // Any id from 1 to last_exec_id answers the one stored motion_duration in seconds. Id 0,
         // a negative id, or an id above last_exec_id answers 0.0.
         const int id = integer(p, "id");
         return id > 0 && id <= r.last_exec_id ? std::chrono::duration<double>(r.motion_duration).count() : 0.0;
       }},
      {"getMotionLeftTime",
       [](RobotModel& r, const json& p, Now now) -> json { return motionLeftTime(r, now, integer(p, "id")); }},
      {"getProgress", [](RobotModel& r, const json&, Now now) -> json { return motionProgress(r, now); }},
      {"setWorkObjectHold",
       [](RobotModel& r, const json& p, Now) -> json {
         // Both parameters are read before either field is assigned, so a malformed pose or name
         // leaves the stored hold unchanged. The pose length is not checked.
         Vec pose = vec(p, "mounting_pose");
         r.work_object_module = text(p, "module_name");
         r.work_object_mounting_pose = std::move(pose);
         return kOk;
       }},
      {"getWorkObjectHold",
       [](RobotModel& r, const json&, Now) -> json {
         // Answers a two-element array: the module name, then the mounting pose.
         return json::array({r.work_object_module, r.work_object_mounting_pose});
       }},
      {"getPauseJointPositions", [](RobotModel& r, const json&, Now) -> json { return r.joint_positions; }},
      {"setServoMode",
       [](RobotModel& r, const json& p, Now) -> json {
         r.servo_mode = flag(p, "enable");
         return kOk;
       }},
      {"isServoModeEnabled", [](RobotModel& r, const json&, Now) -> json { return r.servo_mode; }},
      {"servoJoint",
       [](RobotModel& r, const json& p, Now) -> json {
         // Parameters are checked before the mode, so a malformed call answers -32602 even when
         // servo mode is off. The mode check precedes the length check: servo off with a
         // wrong-length q answers kBadState.
         numbers(p, {"a", "v", "t", "lookahead_time", "gain"});
         Vec q = vec(p, "q");
         if (!r.servo_mode) return kBadState;
         if (q.size() != r.joint_positions.size()) return kInvalid;
         setJointPositions(r, std::move(q));
         return kOk;
       }},
      {"followJoint",
       [](RobotModel& r, const json& p, Now) -> json {
         // Unlike servoJoint, no servo mode is required. The positions are set directly, without
         // going through the motion queue.
         Vec q = vec(p, "q");
         if (q.size() != r.joint_positions.size()) return kInvalid;
         setJointPositions(r, std::move(q));
         return kOk;
       }},
      {"followLine",
       [](RobotModel& r, const json& p, Now) -> json {
         // The pose is set directly; no motion is queued, so queue size and progress are
         // unaffected.
         Vec pose = vec(p, "pose");
         if (pose.size() != kPoseSize) return kInvalid;
         setTcpPose(r, std::move(pose));
         return kOk;
       }},
      {"speedJoint", [](RobotModel&, const json& p, Now) -> json { return speedMove(p, "qd"); }},
      {"resumeSpeedJoint", [](RobotModel&, const json& p, Now) -> json { return speedMove(p, "qd"); }},
      {"speedLine", [](RobotModel&, const json& p, Now) -> json { return speedMove(p, "xd"); }},
      {"resumeSpeedLine", [](RobotModel&, const json& p, Now) -> json { return speedMove(p, "xd"); }},
      // Points collect until an empty q ends the spline, which then runs as one move.
      {"moveSpline",
       [](RobotModel& r, const json& p, Now now) -> json {
         // a, v and duration are checked on every call, including the closing call with an empty
         // q.
         numbers(p, {"a", "v", "duration"});
         Vec q = vec(p, "q");
         // An empty q closes the spline, and only the last collected point becomes the target. For
         // example, after points q1, q2 and q3, an empty q queues one move to q3 and drops q1 and
         // q2. With no points collected, it answers kOk and queues nothing.
         if (q.empty()) {
           if (r.spline_points.empty()) return kOk;
           Vec last = r.spline_points.back();
           r.spline_points.clear();
           queueMotion(r, now, std::move(last));
           return kOk;
         }
         // A point must match the joint count to be kept; a rejected point leaves the collected
         // points as they were.
         if (q.size() != r.joint_positions.size()) return kInvalid;
         r.spline_points.push_back(std::move(q));
         return kOk;
       }},
  };
  return table;
}

const std::vector<std::pair<const char*, Handler>>& movesAndPaths() {
  static const std::vector<std::pair<const char*, Handler>> table = {
      {"moveJoint",
       [](RobotModel& r, const json& p, Now now) -> json {
         // The numeric parameters are validated and then ignored; only q affects the model.
         numbers(p, {"a", "v", "blend_radius", "duration"});
         return jointMove(r, now, vec(p, "q"));
       }},
      {"resumeMoveJoint",
       [](RobotModel& r, const json& p, Now now) -> json {
         numbers(p, {"a", "v", "duration"});
         return jointMove(r, now, vec(p, "q"));
       }},
      {"moveLine",
       [](RobotModel& r, const json& p, Now now) -> json {
         numbers(p, {"a", "v", "blend_radius", "duration"});
         return poseMove(r, now, vec(p, "pose"));
       }},
      {"moveProcess",
       [](RobotModel& r, const json& p, Now now) -> json {
         // moveProcess takes no duration, unlike moveLine.
         numbers(p, {"a", "v", "blend_radius"});
         return poseMove(r, now, vec(p, "pose"));
       }},
      {"resumeMoveLine",
       [](RobotModel& r, const json& p, Now now) -> json {
         numbers(p, {"a", "v", "duration"});
         return poseMove(r, now, vec(p, "pose"));
       }},
      {"moveCircle",
       [](RobotModel& r, const json& p, Now now) -> json {
         numbers(p, {"a", "v", "blend_radius", "duration"});
         // The via pose is only length-checked. The move ends at end_pose through poseMove.
         if (vec(p, "via_pose").size() != kPoseSize) return kInvalid;
         return poseMove(r, now, vec(p, "end_pose"));
       }},
      {"setCirclePathMode",
       [](RobotModel& r, const json& p, Now) -> json {
         // Any int is stored, with no range check on the mode.
         r.circle_path_mode = integer(p, "mode");
         return kOk;
       }},
      {"moveCircle2",
       [](RobotModel& r, const json& p, Now now) -> json {
         // moveCircle2 nests its arguments under "param"; a missing "param" throws, which answers
         // -32602.
         const json& param = p.at("param");
         numbers(param, {"a", "v", "blend_radius", "duration", "helix", "spiral", "direction"});
         // loop_times must fit an int; a fraction such as 1.5 throws.
         integer(param, "loop_times");
         if (vec(param, "pose_via").size() != kPoseSize) return kInvalid;
         return poseMove(r, now, vec(param, "pose_to"));
       }},
      {"pathBufferAlloc",
       [](RobotModel& r, const json& p, Now) -> json {
         // All three parameters are read before the size check, so a malformed name answers -32602
         // even when size is negative.
         RobotModel::PathBuffer buffer;
         buffer.type = integer(p, "type");
         buffer.size = integer(p, "size");
         const std::string name = text(p, "name");
         if (buffer.size < 0) return kInvalid;
         // Allocating an existing name replaces that buffer with the fresh one, dropping its
         // waypoints.
         r.path_buffers[name] = std::move(buffer);
         return kOk;
       }},
      {"pathBufferAppend",
       [](RobotModel& r, const json& p, Now) -> json {
         // Waypoints are parsed before the name is looked up, so malformed rows answer -32602 even
         // for an unknown buffer. Rows of any length are accepted.
         Vecs waypoints = p.at("waypoints").get<Vecs>();
         const auto it = r.path_buffers.find(text(p, "name"));
         if (it == r.path_buffers.end()) return kInvalid;
         auto& points = it->second.waypoints;
         points.insert(points.end(), std::make_move_iterator(waypoints.begin()),
                       std::make_move_iterator(waypoints.end()));
         // Any append invalidates the buffer, so pathBufferEval must succeed again before
         // movePathBuffer will play it.
         it->second.valid = false;
         return kOk;
       }},
      {"pathBufferEval",
       [](RobotModel& r, const json& p, Now) -> json {
         // a and v must be number arrays and t a number; their values are otherwise unused.
         vec(p, "a");
         vec(p, "v");
         num(p, "t");
         const auto it = r.path_buffers.find(text(p, "name"));
         if (it == r.path_buffers.end()) return kInvalid;
         // An empty buffer cannot be evaluated. Since this is the only place in this file that
         // sets valid true, a valid buffer here has at least one waypoint.
         if (it->second.waypoints.empty()) return kBadState;
         it->second.valid = true;
         return kOk;
       }},
      {"pathBufferValid",
       [](RobotModel& r, const json& p, Now) -> json {
         const auto it = r.path_buffers.find(text(p, "name"));
         // An unknown name answers false rather than an error code.
         return it != r.path_buffers.end() && it->second.valid;
       }},
      {"pathBufferFree",
       [](RobotModel& r, const json& p, Now) -> json {
         // erase reports how many entries it removed; 0, meaning an unknown name, answers
         // kInvalid.
         return r.path_buffers.erase(text(p, "name")) == 1 ? kOk : kInvalid;
       }},
      {"pathBufferList",
       [](RobotModel& r, const json&, Now) -> json {
         json names = json::array();
         for (const auto& entry : r.path_buffers) names.push_back(entry.first);
         return names;
       }},
      // Plays the buffer as one move to its last waypoint.
      {"movePathBuffer",
       [](RobotModel& r, const json& p, Now now) -> json {
         const auto it = r.path_buffers.find(text(p, "name"));
         if (it == r.path_buffers.end()) return kInvalid;
         // Playing requires a successful pathBufferEval since the last append.
         if (!it->second.valid) return kBadState;
         Vec last = it->second.waypoints.back();
         // A last waypoint whose length differs from the joint count is cleared, so the motion is
         // queued with an empty target. For example, a buffer of six-value poses on a seven-joint
         // robot is queued this way.
         if (last.size() != r.joint_positions.size()) last.clear();
         queueMotion(r, now, std::move(last));
         return kOk;
       }},
      {"moveIntersection",
       [](RobotModel& r, const json& p, Now now) -> json {
         numbers(p, {"a", "v", "main_pipe_radius", "sub_pipe_radius", "normal_distance", "normal_alpha"});
         // poses must be rows of numbers; an empty list answers kInvalid. Otherwise one motion is
         // queued with no target.
         if (p.at("poses").get<Vecs>().empty()) return kInvalid;
         queueMotion(r, now);
         return kOk;
       }},
  };
  return table;
}

// The keys are validated first; the stop then happens whatever the acceleration values are.
json stop(RobotModel& r, const json& p, std::initializer_list<const char*> keys) {
  numbers(p, keys);
  stopMotions(r);
  return kOk;
}

const std::vector<std::pair<const char*, Handler>>& stopsAndTracking() {
  static const std::vector<std::pair<const char*, Handler>> table = {
      {"stopJoint", [](RobotModel& r, const json& p, Now) -> json { return stop(r, p, {"acc"}); }},
      {"resumeStopJoint", [](RobotModel& r, const json& p, Now) -> json { return stop(r, p, {"acc"}); }},
      {"stopLine", [](RobotModel& r, const json& p, Now) -> json { return stop(r, p, {"acc", "acc_rot"}); }},
      {"resumeStopLine", [](RobotModel& r, const json& p, Now) -> json { return stop(r, p, {"acc", "acc_rot"}); }},
      {"weaveStart",
       [](RobotModel& r, const json& p, Now) -> json {
         // params must be a JSON string; its content is not parsed.
         text(p, "params");
         r.weaving = true;
         return kOk;
       }},
      {"weaveEnd",
       [](RobotModel& r, const json&, Now) -> json {
         r.weaving = false;
         return kOk;
       }},
      {"storePath",
       [](RobotModel&, const json& p, Now) -> json {
         // keep_sync must be a boolean; nothing is stored.
         flag(p, "keep_sync");
         return kOk;
       }},
      {"stopMove",
       [](RobotModel& r, const json& p, Now) -> json {
         // Both flags must be booleans, but neither changes what happens: every motion is stopped
         // either way.
         flag(p, "quick");
         flag(p, "all_tasks");
         stopMotions(r);
         return kOk;
       }},
      {"startMove", [](RobotModel&, const json&, Now) -> json { return kOk; }},
      {"clearPath",
       [](RobotModel& r, const json&, Now) -> json {
         // Besides stopping the motions, pending spline points are discarded, so the next
         // moveSpline starts a new spline.
         stopMotions(r);
         r.spline_points.clear();
         return kOk;
       }},
      {"restoPath", [](RobotModel&, const json&, Now) -> json { return kOk; }},
      {"setFuturePointSamplePeriod",
       [](RobotModel& r, const json& p, Now) -> json {
         const double period = num(p, "sample_time");
         // A zero or negative period answers kInvalid and keeps the previous one.
         if (!(period > 0.0)) return kInvalid;
         r.future_point_sample_period = period;
         return kOk;
       }},
      // The joint targets still ahead in the queue.
      {"getFuturePathPointsJoint",
       [](RobotModel& r, const json&, Now now) -> json {
         // Settling first means only motions still present at now are listed.
         settleMotions(r, now);
         json points = json::array();
         for (const auto& motion : r.motions) {
           // Motions with an empty joint_target are skipped, so this list can be shorter than
           // getQueueSize.
           if (!motion.joint_target.empty()) points.push_back(motion.joint_target);
         }
         return points;
       }},
      {"conveyorTrackCircle",
       [](RobotModel&, const json& p, Now) -> json {
         integer(p, "encoder_id");
         integer(p, "tick_per_revo");
         flag(p, "rotate_tool");
         // The centre must have three values, not six; encoder_id, tick_per_revo and rotate_tool
         // are only type-checked.
         return vec(p, "center").size() == 3 ? kOk : kInvalid;
       }},
      {"conveyorTrackLine",
       [](RobotModel&, const json& p, Now) -> json {
         integer(p, "encoder_id");
         integer(p, "tick_per_meter");
         // The direction also needs exactly three values.
         return vec(p, "direction").size() == 3 ? kOk : kInvalid;
       }},
      {"conveyorTrackStop",
       [](RobotModel&, const json& p, Now) -> json {
         num(p, "a");
         return kOk;
       }},
      {"moveSpiral",
       [](RobotModel& r, const json& p, Now now) -> json {
         // Spiral shape parameters sit under "param", while blend_radius, v, a and t are at the
         // top level; both sets are checked.
         const json& param = p.at("param");
         numbers(param, {"angle", "spiral", "helix"});
         integer(param, "plane");
         numbers(p, {"blend_radius", "v", "a", "t"});
         // Only the frame length is checked before one motion is queued with no target.
         if (vec(param, "frame").size() != kPoseSize) return kInvalid;
         queueMotion(r, now);
         return kOk;
       }},
  };
  return table;
}

}  // namespace

void addMotionControlMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  // Method names carry the robot's name, so several robots can register on one service without
  // clashing.
  const std::string prefix = robot->name + ".MotionControl.";
  // The three tables are registered in turn, each handler under the prefix plus its table name.
  for (const auto* table : {&settingsAndQueue(), &movesAndPaths(), &stopsAndTracking()}) {
    for (const auto& entry : *table) {
      const Handler handler = entry.second;
      // The closure holds a copy of the handler and a shared_ptr to the robot, keeping the model
      // alive as long as the method is registered.
      service.addMethod(prefix + entry.first, [robot, handler](const json& params) -> MethodResult {
        try {
          // The robot's mutex serialises every handler of this robot. The clock is read under the
          // lock, so the queue sees times in call order.
          std::lock_guard<std::mutex> guard(robot->mutex);
          return MethodResult(handler(*robot, params, MotionClock::now()));
        } catch (const std::exception& e) {  // the JSON library's, or a refused value
          return RpcError{-32602, std::string("Invalid params: ") + e.what(), std::nullopt};
        }
      });
    }
  }
}

}  // namespace morv_standin
