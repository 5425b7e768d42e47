// MotionControl: commands and observes the motion of one robot. One object
// per robot, from RobotInterface::getMotionControl().
//
// Every method is [Blocking]: it sends exactly one request on the caller's
// thread and waits for the answer (at most the client's request timeout,
// plus up to 100 ms for the connection if another thread's call is in
// progress). The controller does the work and holds all motion state; this
// class checks no argument and keeps nothing between calls. A motion
// command only queues the motion and returns; wait for its end on
// getExecId() (-1: no motion in execution).
//
// Results: `int` commands return the controller's status, 0 on success (a
// status other than 0 is returned, not thrown). Every failure of the call
// itself throws MorvException: the controller's error object keeps its code;
// everything else (no connection, not logged in, busy, timeout, a result of
// the wrong JSON type, a string argument that is not valid UTF-8, in which
// case nothing is sent) carries -1. The message is the bare method name, "-"
// and the reason.
//
// Parameter names are the request's JSON keys. Doubles go out with a
// decimal point (1.0); NaN and infinities go out as null.
// Thread-safe: any thread may call any method; calls through one RpcClient
// run one at a time.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "morv/core/export.h"
#include "morv/core/records.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT MotionControl {
  QUOR_INTERFACE_SHAPE(MotionControl)

  // --- Equivalent radius, speed fraction, blending [Blocking] -------------
  double getEqradius();
  int setEqradius(double eqradius);
  double getSpeedFraction();
  int setSpeedFraction(double fraction);
  int speedFractionCritical(bool enable);
  bool isSpeedFractionCritical();
  bool isBlending();

  // --- Path and joint offsets [Blocking] ----------------------------------
  int pathOffsetEnable();
  int pathOffsetSet(const std::vector<double>& offset, int type);
  int pathOffsetDisable();
  int jointOffsetEnable();
  int jointOffsetSet(const std::vector<double>& offset, int type);
  int jointOffsetDisable();

  // --- Queue, execution and progress [Blocking] ---------------------------
  int getTrajectoryQueueSize();
  int getQueueSize();
  /// Id of the motion in execution; -1 when none is.
  int getExecId();
  double getDuration(int id);
  double getMotionLeftTime(int id);
  double getProgress();

  // --- Work-object hold and pause positions [Blocking] --------------------
  int setWorkObjectHold(const std::string& module_name, const std::vector<double>& mounting_pose);
  /// (module name, mounting pose), from a result array [string, [numbers]];
  /// further elements are ignored.
  std::tuple<std::string, std::vector<double>> getWorkObjectHold();
  std::vector<double> getPauseJointPositions();

  // --- Servo mode, servo and follow moves [Blocking] ----------------------
  int setServoMode(bool enable);
  bool isServoModeEnabled();
  int servoJoint(const std::vector<double>& q, double a, double v, double t, double lookahead_time, double gain);
  int followJoint(const std::vector<double>& q);
  int followLine(const std::vector<double>& pose);

  // --- Speed moves and the spline move [Blocking] -------------------------
  int speedJoint(const std::vector<double>& qd, double a, double t);
  int resumeSpeedJoint(const std::vector<double>& qd, double a, double t);
  int speedLine(const std::vector<double>& xd, double a, double t);
  int resumeSpeedLine(const std::vector<double>& xd, double a, double t);
  /// Adds q as a point of a joint spline; an empty q ends the spline and
  /// lets it run. No blend radius, unlike moveJoint.
  int moveSpline(const std::vector<double>& q, double a, double v, double duration);

  // --- Joint, line and process moves [Blocking] ---------------------------
  int moveJoint(const std::vector<double>& q, double a, double v, double blend_radius, double duration);
  int resumeMoveJoint(const std::vector<double>& q, double a, double v, double duration);
  int moveLine(const std::vector<double>& pose, double a, double v, double blend_radius, double duration);
  int moveProcess(const std::vector<double>& pose, double a, double v, double blend_radius);
  int resumeMoveLine(const std::vector<double>& pose, double a, double v, double duration);

  // --- Circular moves [Blocking] ------------------------------------------
  int moveCircle(const std::vector<double>& via_pose, const std::vector<double>& end_pose, double a, double v,
                 double blend_radius, double duration);
  int setCirclePathMode(int mode);
  /// Sends the whole record as one object under "param".
  int moveCircle2(const CircleParameters& param);

  // --- Named path buffers, kept by the controller [Blocking] --------------
  int pathBufferAlloc(const std::string& name, int type, int size);
  int pathBufferAppend(const std::string& name, const std::vector<std::vector<double>>& waypoints);
  /// `a` and `v` are lists here (single numbers in the moves); may be empty.
  int pathBufferEval(const std::string& name, const std::vector<double>& a, const std::vector<double>& v, double t);
  /// True once the buffer is ready to be played.
  bool pathBufferValid(const std::string& name);
  int pathBufferFree(const std::string& name);
  std::vector<std::string> pathBufferList();
  int movePathBuffer(const std::string& name);

  // --- Intersection move [Blocking] ---------------------------------------
  int moveIntersection(const std::vector<std::vector<double>>& poses, double a, double v, double main_pipe_radius,
                       double sub_pipe_radius, double normal_distance, double normal_alpha);

  // --- Stops and their resume forms [Blocking] ----------------------------
  int stopJoint(double acc);
  int resumeStopJoint(double acc);
  int stopLine(double acc, double acc_rot);
  int resumeStopLine(double acc, double acc_rot);

  // --- Weaving [Blocking] -------------------------------------------------
  /// `params` goes out as one JSON string, even when it holds JSON text.
  int weaveStart(const std::string& params);
  int weaveEnd();

  // --- Storing, stopping, starting, clearing, restoring the path ----------
  // [Blocking]
  int storePath(bool keep_sync);
  int stopMove(bool quick, bool all_tasks);
  int startMove();
  int clearPath();
  /// Restores the stored path ("restoPath" is the controller's name).
  int restoPath();

  // --- Future path points [Blocking] --------------------------------------
  int setFuturePointSamplePeriod(double sample_time);
  std::vector<std::vector<double>> getFuturePathPointsJoint();

  // --- Conveyor tracking [Blocking] ---------------------------------------
  int conveyorTrackCircle(int encoder_id, const std::vector<double>& center, int tick_per_revo, bool rotate_tool);
  int conveyorTrackLine(int encoder_id, const std::vector<double>& direction, int tick_per_meter);
  int conveyorTrackStop(double a);

  // --- Spiral move [Blocking] ---------------------------------------------
  /// Note the order: blend_radius, then v before a (the other moves take a
  /// first). The record goes out as one object under "param".
  int moveSpiral(const SpiralParameters& param, double blend_radius, double v, double a, double t);
};

}  // namespace common_interface
}  // namespace quor
