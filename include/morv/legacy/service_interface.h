// ServiceInterface: the robot interface of the older generation, kept for
// programs written against it. Each call is carried out on the current
// clients: one RpcClient for remote procedures, one RtdeClient for the
// robot's real-time state and messages, and the RobotInterface of the first
// robot the controller names.
//
//   ServiceInterface robot;
//   if (robot.robotServiceLogin("192.168.1.10", 30000, "user", "pw") == 0) {  // RPC on 30004, RTDE on 30010
//     robot.robotServiceRobotHandShake(true);                                 // power on, start up
//     robot.robotServiceRegisterRealTimeJointStatusCallback(onJoints, &state);
//   }
//
// Results: 0 success; the legacy codes 10000 to 10024 and 11025 to 11028
// (texts: getErrDescByCode); 30000 for a method that is not implemented; -1
// for a failure without a legacy code; any other value is the controller's
// own result, passed through. A failed client call writes its text to
// std::cerr and becomes a legacy code (-1/-2: 10004, -3: 10003, -4/-5:
// 10008, -6: 10007, -7: 10010, others 10008). Progress and refusal texts go
// to std::cout, each followed by a newline.
//
// Threads: methods run on the caller's thread; remote calls of several
// threads run one at a time through the one RPC link. The real-time and
// message callbacks run on the RTDE client's polling thread, one package at a
// time and with no library lock held; the log callback runs on the thread
// whose remote call logs. A real-time or message callback may destroy the
// last copy of its own object, or of another (see ~ServiceInterface), but
// only when no other thread is inside a method of that copy: a call does not
// keep its object alive (a C API call holds its context until it returns;
// this class cannot).
//
// Copies share one private object: its callbacks go on until the last copy
// that refers to it is destroyed.
//
// Credentials: the user name and password of the login are not sent to the
// controller and not checked; the controller's own network protection is the
// only access control.
#pragma once

#include <string>
#include <vector>

#include "morv/core/export.h"
#include "morv/legacy/rs_enums.h"
#include "morv/legacy/rs_error.h"
#include "morv/legacy/rs_types.h"
#include "morv/legacy/rs_unused_types.h"

namespace quor {
namespace legacy {
struct ServiceInterfaceImpl;
class ServiceInterfaceAccess;
}  // namespace legacy
}  // namespace quor

class MORV_EXPORT ServiceInterface {
 public:
  // ---- Object, login and logout ----

  /// Creates both clients; nothing connects.
  ServiceInterface();
  /// Shares the private object of `other`.
  ServiceInterface(const ServiceInterface& other);
  /// Makes this object share the private object of `other` (releasing the
  /// one it had; self-assignment is safe).
  ServiceInterface& operator=(const ServiceInterface& other);
  /// Releases the private object. The last copy silences it at once: no
  /// callback is called again, also not the rest of a package whose callback
  /// destroys it. On a thread that is not running a callback (of any
  /// object), it first waits until a callback in progress has returned, for
  /// at most 5 s; from inside a callback it does not wait. The private object
  /// then ends (logs out, disconnects both links, ends the polling thread)
  /// here, or as a callback still running returns (the one that destroyed
  /// it, one that a destruction from inside a callback did not wait for, or
  /// one that blocked longer than the wait). No other thread may be inside a
  /// method of the last copy while it is destroyed (also when a callback
  /// destroys it). The log callback must not destroy the last copy of the
  /// object whose call logs.
  ~ServiceInterface();

  /// [Blocking] Connects the RPC client to `port` + 4 (request time-out
  /// 1,000 ms) and the RTDE client to `port` + 10, logs both in and registers
  /// the real-time topic (50 Hz) and the message topic (200 Hz); a second
  /// login removes the topics of the first, and one to another address
  /// closes the first one's links. `host` is a numeric IPv4 address.
  /// Returns 0; 10003 when either link or the RPC login failed or the
  /// controller names no robot (the other steps still run); -1, after
  /// "Set message topic fail!", when the topics cannot be set (the RTDE link
  /// is down); or the code of a failed client call.
  int robotServiceLogin(const char* host, int port, const char* user, const char* password);
  /// [Blocking] The login above, then reads the Denavit-Hartenberg
  /// parameters (alpha, a, d, theta; the leading block of `dh` is not
  /// written) and the robot model. A model text that is not known exactly
  /// leaves `type` unchanged. Returns the login's code when it is not 0, -1
  /// (both outputs unchanged) when the parameters do not hold six values
  /// each, else 0 or the code of a failed client call.
  int robotServiceLogin(const char* host, int port, const char* user, const char* password,
                        morv_robot_namespace::RobotType& type, morv_robot_namespace::RobotDhPara& dh);
  /// Ends both logins; the links, topics and callbacks stay. Returns 0.
  int robotServiceLogout();
  /// Sets `connected` to whether the RPC link is logged in.
  void robotServiceGetConnectStatus(bool& connected);
  /// [Blocking, up to about 10 s] Powers the robot on, waits for it to be
  /// Idle (ten checks, one second apart) and starts it up. With `report`,
  /// writes each step's outcome to std::cout. Returns 0 when started; the
  /// refusal of power-on or start-up; 10001 when the robot never became Idle.
  int robotServiceRobotHandShake(bool report);

  // ---- Real-time state, events and log delivery ----
  //
  // Registration replaces the earlier pair (function, argument); a null
  // function is ignored (the earlier pair stays). Called from another thread,
  // it returns only after a delivery in progress has ended (waiting at most
  // 5 s), so the earlier argument may be freed once it returns. Called from
  // inside a callback (of this object or of another), it applies from the
  // next package without waiting. The records handed to a callback are valid
  // only during the call.

  /// Six joint records per real-time package (50 Hz): currents x 1000 and
  /// speeds in degrees per second truncated to integers (clamped), angles in
  /// radians, count 6.
  int robotServiceRegisterRealTimeJointStatusCallback(morv_robot_namespace::RealTimeJointStatusCallback callback,
                                                      void* arg);
  /// The TCP pose and joint angles of each real-time package.
  int robotServiceRegisterRealTimeRoadPointCallback(morv_robot_namespace::RealTimeRoadPointCallback callback,
                                                    void* arg);
  /// Stored only: the controller sends no end speed, so it is never called.
  int robotServiceRegisterRealTimeEndSpeedCallback(morv_robot_namespace::RealTimeEndSpeedCallback callback,
                                                   void* arg);
  /// One call per controller message, with its legacy event type, its code
  /// and its text with the arguments filled in.
  int robotServiceRegisterRobotEventInfoCallback(morv_robot_namespace::RobotEventInfoCallback callback, void* arg);
  /// Called with step 0 once per real-time package.
  int robotServiceRegisterMovepStepNumNotifyCallback(morv_robot_namespace::MovepStepNumNotifyCallback callback,
                                                     void* arg);
  /// Receives the RPC client's log records (level and text; the real-time
  /// client keeps logging to stderr). It runs on the thread whose call logs,
  /// while the client works: it must not call this object. 10002 for a null
  /// function (nothing changes), else 0.
  int robotServiceRegisterLogPrintCallback(morv_robot_namespace::LogPrintCallback callback, void* arg);

  // ---- Robot control and status ----
  //
  // Each call maps onto one or a few remote calls; a failed one ends the
  // method at once with its legacy code (outputs not yet written stay as
  // they were, local copies already made stay made). Several setters keep a
  // local copy of what they set (tool load, tool centre point, collision
  // class, joint ranges, start-up flags); getters of those copies ask the
  // controller nothing. The copies are not locked: from several threads,
  // one writer at a time.

  /// [Blocking] 0 releases the brakes (start-up), 1 powers off, 4 and 5
  /// switch force control off and on: each returns the answer of that call.
  /// 8/9 set/clear start-up flag A, 12/13 flag B; the other values up to 15
  /// do nothing; these return 0. Above 15 (compared unsigned): -1.
  int rootServiceRobotControl(const morv_robot_namespace::RobotControlCommand cmd);
  /// [Blocking] Powers on (`on`) or off; the controller's answer.
  int robotServicePowerControl(bool on);
  /// [Blocking] Releases the brakes (start-up of a powered robot); the
  /// controller's answer.
  int robotServiceReleaseBrake();
  /// [Blocking, up to about 5 s] The whole start-up, every step in order
  /// even when one fails: reads the robot mode (answer unused), powers on,
  /// releases the brakes, reads the mode (unused); when the release was
  /// accepted, waits for Running (5,000 checks, 1 ms apart); reads the mode
  /// (unused); sets the tool load and the collision class (results unused),
  /// stores the two flags and `value`; initialises the move profile; then
  /// sets `state` from the robot mode: Idle 0, Booting 1, Running 2,
  /// PowerOff 4, NoController 7. For the other modes `state` stays and a
  /// text goes to std::cout ("Robot mode is disconnected", "... is
  /// ConfirmSafety", "... is PowerOn", "... is BrakeReleasing", "... is
  /// BackDrive", "... is Maintaince", "... is error"). Returns 0 once
  /// Running; 10001 when the release was refused (nothing polled) or the
  /// robot never ran. The last argument is not used.
  int rootServiceRobotStartup(const morv_robot_namespace::ToolDynamicsParam& toolDynamics,
                              unsigned char collisionClass, bool startupFlagA, bool startupFlagB, int startupValue,
                              morv_robot_namespace::ROBOT_SERVICE_STATE& state, bool unused);
  /// [Blocking; with `wait` up to about 10 s] Stops the program on the
  /// controller (its answer is not used) and powers off. A refused power-off
  /// returns its code at once. With `wait`, waits for PowerOff (10,000
  /// checks, 1 ms apart): 10001 when it never came. Else 0.
  int robotServiceRobotShutdown(bool wait);

  /// [Blocking] Sets no tool load (mass 0); the local copy stays. The
  /// controller's answer.
  int robotServiceSetNoneToolDynamicsParam();
  /// [Blocking] Stores `toolDynamics` (also when the call then fails) and
  /// sets it as the tool load: mass `payload`, centre of mass (positionX,
  /// positionY, positionZ), inertia in order. The controller's answer.
  int robotServiceSetToolDynamicsParam(const morv_robot_namespace::ToolDynamicsParam& toolDynamics);
  /// The stored tool load. 0.
  int robotServiceGetToolDynamicsParam(morv_robot_namespace::ToolDynamicsParam& toolDynamics);
  /// [Blocking] Sets a zero tool centre point; the local copy stays. The
  /// controller's answer.
  int robotServiceSetNoneToolKinematicsParam();
  /// [Blocking, up to about 35 ms] Sets the tool centre point (position and
  /// the roll, pitch, yaw of `toolInEnd`'s orientation; its answer is not
  /// used), stores `toolInEnd`, then checks up to seven times, 5 ms apart,
  /// that the controller reports the offset as set: 0, else -1 (the copy
  /// is stored either way).
  int robotServiceSetToolKinematicsParam(const morv_robot_namespace::ToolInEndDesc& toolInEnd);
  /// The stored tool centre point. 0.
  int robotServiceGetToolKinematicsParam(morv_robot_namespace::ToolInEndDesc& toolInEnd);

  /// [Blocking] Simulation (0) or real robot (1). 0.
  int robotServiceGetRobotWorkMode(morv_robot_namespace::RobotWorkMode& mode);
  /// [Blocking] Switches to simulation (0) or the real robot (1): the
  /// controller's answer. Other values: 0, nothing sent.
  int robotServiceSetRobotWorkMode(morv_robot_namespace::RobotWorkMode mode);
  /// [Blocking] Reads the collision class into `level` and the local copy. 0.
  int robotServiceGetRobotCollisionCurrentService(int& level);
  /// [Blocking] Stores `level`, then sets it: the controller's answer.
  int robotServiceSetRobotCollisionClass(int level);
  /// [Blocking] Clears a protective stop: the controller's answer.
  int robotServiceCollisionRecover();
  /// [Blocking] The program state: running (also retracting, pausing,
  /// stepping), paused (also stopping) or stopped (also aborting). 0.
  int robotServiceGetRobotCurrentState(morv_robot_namespace::RobotState& state);
  /// Sets `ok` true, asks nothing. 0.
  int robotServiceGetMacCommunicationStatus(bool& ok);
  /// [Blocking] Whether the controller reports a robot (mode not
  /// Disconnected). 0.
  int robotServiceGetIsRealRobotExist(bool& exists);
  /// Whether the stored range of joint 6 is exactly -180.0 to 180.0. 0.
  int robotServiceGetJoint6Rotate360EnableFlag(bool& enabled);
  /// [Blocking] Pauses the program (the argument is not used): the
  /// controller's answer.
  int robotServiceSetRobotKespPause(unsigned char value);
  /// [Blocking] 0 starts, 1 stops the program: the controller's answer.
  /// Other values: -1.
  int robotServiceSetRobotKespStop(unsigned char cmd);

  /// [Blocking] Device information: `type` = 0, `revision` "0", the joints'
  /// and the tool's hardware and firmware versions as decimal texts, each
  /// ended by a zero byte that fills the rest of its field and cut to it.
  /// Fields not named stay as they were. 0; 10010, texts unchanged, when the
  /// controller lists fewer than six joints.
  int robotServiceGetRobotDevInfoService(morv_robot_namespace::RobotDevInfo& info);
  /// [Blocking] Fills `joints[0 .. count-1]` with the controller's values as
  /// they come (no scaling, no degrees; currents and speeds truncated and
  /// clamped to int32, NaN 0); `errorCode` is not written. -1 for a null
  /// array (nothing sent); 10010 when `count` goes beyond the controller's
  /// lists (the joints they cover are filled); else 0.
  int robotServiceGetRobotJointStatus(morv_robot_namespace::JointStatus* joints, int count);
  /// [Blocking] Robot current and voltage, power, control-box temperature
  /// (truncated and clamped to -128..127, NaN 0), robot and system emergency
  /// stop, and whether the robot runs or is back-driven; other bytes stay.
  /// 0.
  int robotServiceGetRobotDiagnosisInfo(morv_robot_namespace::RobotDiagnosis& diagnosis);
  /// [Blocking] The six joint angles (radians). 0; 10010, unchanged, when
  /// the controller lists fewer than six.
  int robotServiceGetJointAngleInfo(morv_robot_namespace::JointParam& joints);
  /// [Blocking] The current waypoint: the joint angles and the flange pose
  /// of their forward kinematics (robotServiceRobotFk's result). 10006 and
  /// "get joint angle error!" when the angles cannot be read.
  int robotServiceGetCurrentWaypointInfo(morv_robot_namespace::wayPoint_S& waypoint);
  /// [Blocking] The six tool force sensor readings. 0; 10010, unchanged,
  /// when the controller lists fewer than six.
  int robotServerGetToolForceSensorData(morv_robot_namespace::ForceSensorData& data);

  /// Stores the six joint ranges (no controller call). 0.
  int robotServiceSetJointRangeOfMotion(const morv_robot_namespace::JointRangeOfMotion& range);
  /// The stored joint ranges (the leading field is not written). 0.
  int robotServiceGetJointRangeOfMotion(morv_robot_namespace::JointRangeOfMotion& range);
  /// [Blocking] The controller's joint position limits (the leading field is
  /// not written). 0; 10010, unchanged, when a list holds fewer than six.
  int robotServiceGetJointPositionLimit(morv_robot_namespace::JointRangeOfMotion& range);

  // ---- Move profile and arrival wait ----
  //
  // The global profile that the moves read: limits are passed to the
  // controller as given (no unit conversion) and compared by absolute value,
  // so negative limits are stored too. A refused value writes its text to
  // std::cout, stores nothing and returns 10018. Each move reads the profile
  // once, as a whole, when it starts; a change from another thread applies
  // from the next move. Construction gives the end-effector limits 1.0 and
  // the joint limits 0; robotServiceInitGlobalMoveProfile gives the working
  // values (joints 25.0, end line limits 3.0, although their setters refuse
  // anything above 2).

  /// Joint limits 25.0, end line limits 3.0, blend radius 0, loop times 0,
  /// no relative offset (base frame), null move tool, empty waypoint list.
  /// The angle limits, jerk ratio, playback cycle, arrival-ahead values and
  /// teach frame keep their values. Returns 0.
  int robotServiceInitGlobalMoveProfile();
  /// Six joint accelerations, each |v| <= 180: 0; else 10018 and
  /// "moveMaxAcc is greater than 180°/s2!".
  int robotServiceSetGlobalMoveJointMaxAcc(const morv_robot_namespace::JointVelcAccParam& acc);
  /// Six joint velocities, each |v| <= 180: 0; else 10018 and
  /// "moveMaxVelc is greater than 180°/s!".
  int robotServiceSetGlobalMoveJointMaxVelc(const morv_robot_namespace::JointVelcAccParam& velc);
  void robotServiceGetGlobalMoveJointMaxAcc(morv_robot_namespace::JointVelcAccParam& acc);
  void robotServiceGetGlobalMoveJointMaxVelc(morv_robot_namespace::JointVelcAccParam& velc);
  /// |v| <= 2: 0; else 10018 and "moveMaxAcc is greater than 2m/s2!".
  int robotServiceSetGlobalMoveEndMaxLineAcc(double acc);
  /// |v| <= 2: 0; else 10018 and "moveMaxVelc is greater than 2m/s!".
  int robotServiceSetGlobalMoveEndMaxLineVelc(double velc);
  /// Angular acceleration of jogs and stops; same check and text as the
  /// line acceleration.
  int robotServiceSetGlobalMoveEndMaxAngleAcc(double acc);
  /// Angular speed of the tool's rotation jog; same check and text as the
  /// line velocity.
  int robotServiceSetGlobalMoveEndMaxAngleVelc(double velc);
  void robotServiceGetGlobalMoveEndMaxLineAcc(double& acc);
  void robotServiceGetGlobalMoveEndMaxLineVelc(double& velc);
  void robotServiceGetGlobalMoveEndMaxAngleAcc(double& acc);
  void robotServiceGetGlobalMoveEndMaxAngleVelc(double& velc);
  /// Stored only; no move reads it. Returns 0.
  int robotServiceSetJerkAccRatio(double ratio);
  void robotServiceGetJerkAccRatio(double& ratio);
  /// 0 <= radius <= 0.05 (compared as float, so the float 0.05 itself is
  /// accepted): 0; else 10018 and "Blend Radius is out of range!".
  int robotServiceSetGlobalBlendRadius(float radius);
  float robotServiceGetGlobalBlendRadius();
  /// Stored only. Returns 0.
  int robotServiceSetTrackPlaybackCycle(double cycle);
  double robotServiceGetTrackPlaybackCycle();
  /// Stored only.
  void robotServiceSetGlobalCircularLoopTimes(int times);
  int robotServiceGetGlobalCircularLoopTimes();

  /// The waypoint list of the track moves. [Blocking] while a track move
  /// of another thread uses it.
  void robotServiceClearGlobalWayPointVector();
  /// Appends a copy. Returns 0.
  int robotServiceAddGlobalWayPoint(const morv_robot_namespace::wayPoint_S& waypoint);
  /// [Blocking, one request] Appends the waypoint of six joint angles with
  /// the pose the controller's forward kinematics gives. 10001 when the
  /// kinematics fails, 10002 for a null pointer (nothing appended).
  int robotServiceAddGlobalWayPoint(const double* const joints);
  /// Replaces `waypoints` with a copy of the list.
  void robotServiceGetGlobalWayPointVector(std::vector<morv_robot_namespace::wayPoint_S>& waypoints);

  /// The relative offset of the joint and line moves (applied when its
  /// enable flag is set), in the base frame. Returns 0.
  int robotServiceSetMoveRelativeParam(const morv_robot_namespace::MoveRelative& relative);
  /// The same in `coord`: type 0 base, 1 the end (tool) frame, 2 a user
  /// frame. Returns 0.
  int robotServiceSetMoveRelativeParam(const morv_robot_namespace::MoveRelative& relative,
                                       const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord);
  /// Arrival-ahead settings: stored only, no move reads them. Each returns
  /// 0. Only the distance mode turns arrival-ahead on.
  int robotServiceSetNoArrivalAhead();
  int robotServiceSetArrivalAheadDistanceMode(double distance);
  int robotServiceSetArrivalAheadTimeMode(double time);
  int robotServiceSetArrivalAheadBlendDistanceMode(double distance);
  /// The frame of the tool jogs (type 0: base). Returns 0.
  int robotServiceSetTeachCoordinateSystem(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord);

  /// [Blocking] Waits until the motion just queued has ended: up to 200 ms
  /// (four readings 50 ms apart) for it to appear, then a reading of its
  /// execution id every 50 ms until the id changes. Returns 0 when it
  /// changed, and also when no motion ever appeared; -1 when a robot message
  /// arrived while no motion had appeared yet (messages do not end the wait
  /// once it has); 10007 when the same motion ran for 300 s; the code of a
  /// failed request (a lost link is never taken for arrival).
  int waitarrive();

  // ---- Joint, line and rotate moves ----
  //
  // Targets are the six joint angles of a waypoint or array (a waypoint's
  // position and orientation are not read). Speeds, accelerations and the
  // blend radius come from the global profile: joint moves use element 0 of
  // the joint limits, Cartesian moves the end line limits. [Blocking] with
  // `block`: waits like waitarrive after the motion was accepted; without
  // it the call returns once the controller has queued the motion.
  // Results: 0; 10001 the controller refused the motion; 10011 forward
  // kinematics failed; 21104 inverse kinematics failed; 10010 a kinematics
  // answer of the wrong length; 10002 a null pointer; waitarrive's results;
  // the code of a failed request. Nothing is sent after a failure.
  // A user-frame offset (type 2) is computed before the other requests: its
  // forward kinematics may throw MorvException to the caller; when the
  // frame's points define no frame, the move returns 10011 or 10015 and
  // sends nothing.

  /// Joint move; with the global relative offset enabled, the target is the
  /// joints' pose moved by the offset (in the base frame, the end frame for
  /// type 1, or the user frame), solved near the current joints.
  int robotServiceJointMove(morv_robot_namespace::wayPoint_S& waypoint, bool block);
  int robotServiceJointMove(double* const joints, bool block);
  /// Joint move with a per-call profile: copies its joint limits, blend
  /// radius and tool into the global profile (they stay), then moves to the
  /// joints' pose moved by the profile's offset (its enable flag is not
  /// read). For a frame other than the end frame the offset is handed to the
  /// controller as a path offset, which stays enabled after the move; the
  /// global relative offset, when enabled, applies on top.
  int robotServiceJointMove(morv_robot_namespace::MoveProfile_t& profile, double* const joints, bool block);
  /// [Non-blocking] Hands six joint angles to the controller's follow mode;
  /// returns its answer. No profile value or offset is used.
  int robotServiceFollowModeJointMove(double* const joints);
  /// Line move to the pose the controller's forward kinematics gives for the
  /// joints (after the global relative offset, as for the joint move).
  int robotServiceLineMove(morv_robot_namespace::wayPoint_S& waypoint, bool block);
  int robotServiceLineMove(double* const joints, bool block);
  /// Line move with a per-call profile: copies its end line limits, blend
  /// radius and tool into the global profile (they stay), then moves to the
  /// joints' pose plus the profile's offset taken to the base frame, added
  /// element by element (the three angles too). With `block` it waits for
  /// the joints to reach the target's inverse kinematics (polled every
  /// 1 ms, up to 300 s: 10007); when 12 inverse attempts fail it returns
  /// 21104 although the move has already been queued.
  int robotServiceLineMove(morv_robot_namespace::MoveProfile_t& profile, double* const joints, bool block);
  /// Turns the tool about `axis` (three values, normalised here; in the base
  /// frame for type 0, the tool frame for type 1, the user frame for type 2)
  /// by `angle` radians, the tool point staying where it is. `coord` becomes
  /// the frame of later relative moves. 10002 for an axis of length 0 or not
  /// finite (nothing changes); a refused motion returns the controller's
  /// code unchanged.
  int robotServiceRotateMove(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                             const double* const axis, double angle, bool block);
  /// robotServiceLineMove of the waypoint.
  int robotServiceRotateMoveToWaypoint(const morv_robot_namespace::wayPoint_S& waypoint, bool block);
  /// `target` = `source` with the orientation replaced by (angle, axis x, y,
  /// z), the rotation in axis-angle form. Nothing is sent. Returns 0.
  int robotServiceGetRotateTargetWaypiont(const morv_robot_namespace::wayPoint_S& source, const double* const axis,
                                          double angle, morv_robot_namespace::wayPoint_S& target);
  /// An axis turned from a user frame of orientation `userOrientation`
  /// (normalised first) into the base frame. Returns 0; 10002 (output
  /// unchanged) for an orientation of length 0 or not finite.
  int robotServiceGetRotateAxisUserToBase(const morv_robot_namespace::Ori& userOrientation,
                                          const double* const axisUser, double* const axisBase);

  // ---- Tracks and target moves ----

  /// [Blocking] Moves along the global waypoint list, which stays locked
  /// while the requests go out (and, for TrackLines, through its waits):
  ///  - TrackLines: a line move to each waypoint's pose (blend radius 0);
  ///    with `block` each accepted move is awaited before the next. A
  ///    refused move does not stop the track; the first refusal is returned.
  ///  - TrackJointSpline: one spline through the waypoints' joints, then the
  ///    end mark (and "end spline " on std::cout); 30000 for an empty list;
  ///    the first refusal ends it and is returned.
  ///  - TrackArc: an arc from the first waypoint through the second to the
  ///    third; exactly three waypoints or 10002.
  ///  - TrackCircle: the full circle through three waypoints, as two arcs
  ///    (the second back to the first); 10002 for a count other than three
  ///    or points on one line; a refused first arc is returned and the second
  ///    is not sent.
  /// Spline, arc and circle first check that the arm stands at the first
  /// waypoint (joint distance below 1e-4, 2e-4 for arcs): 21007, nothing
  /// moved, when it does not or its inverse kinematics fails 12 times. Then
  /// `block` waits like waitarrive after the lock is released. Poses are the
  /// waypoints' positions with the controller's conversion of their
  /// orientations: a MorvException of a conversion passes to the caller.
  /// Other kinds return 30000 and send nothing.
  int robotServiceTrackMove(morv_robot_namespace::move_track kind, bool block);

  /// [Blocking] Joint angles that bring `tool` to `target` in the frame of
  /// `coord` (type 0 or 2) keeping the current orientation, as the waypoint
  /// form below computes them; `joints` (six values) is written only with 0.
  /// A MorvException of the reading or kinematics passes to the caller.
  int getJointAngleByTargetPositionKeepCurrentOri(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                                  const morv_robot_namespace::Pos& target,
                                                  const morv_robot_namespace::ToolInEndDesc& tool,
                                                  double* const joints);
  /// Line or joint move (as robotServiceLineMove / robotServiceJointMove,
  /// with the global relative offset) to those joint angles. The result of
  /// computing them when it is not 0; its MorvException passes to the caller.
  int robotMoveLineToTargetPosition(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                    const morv_robot_namespace::Pos& target,
                                    const morv_robot_namespace::ToolInEndDesc& tool, bool block);
  int robotMoveJointToTargetPosition(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                     const morv_robot_namespace::Pos& target,
                                     const morv_robot_namespace::ToolInEndDesc& tool, bool block);
  /// Moves the tool by `offset`, given in the user frame of `coord`'s three
  /// joint positions (its enable flag is not read): a line move, or a joint
  /// move to the current pose's inverse kinematics, from where the tool
  /// stands, which the controller shifts by the offset as a path offset. The
  /// path offset is disabled again right after the move request, and after
  /// any failure (best effort). With `block`, an accepted move is awaited
  /// like waitarrive. Returns 0; 10001 the path offset was refused; 10019
  /// the move was refused; 21104 (joint form) no inverse kinematics, nothing
  /// moved; 10011 or 10015 for a type-2 `coord` whose points give no frame
  /// (another type's frame that cannot be computed leaves the offset in the
  /// base frame); waitarrive's results; the code of a failed request. The
  /// offset's conversion runs first: a MorvException of its kinematics
  /// passes to the caller.
  int robotMoveLineToTargetPositionByRelative(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                              const morv_robot_namespace::MoveRelative& offset, bool block);
  int robotMoveJointToTargetPositionByRelative(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                               const morv_robot_namespace::MoveRelative& offset, bool block);

  // ---- Teach jog and stops ----
  //
  // [Non-blocking] Each returns the controller's answer to the last request
  // sent, or the code of a failed request.

  /// Jogs one joint (modes 1 to 6, at that joint's maximum velocity, with
  /// the end angle acceleration) or the tool along (7 to 9, end line
  /// velocity) or about (10 to 12, end angle velocity) an axis of the teach
  /// frame, with the end line acceleration; `positive` gives the direction.
  /// The jog runs 100 s unless stopped. Any other mode sends a speed command
  /// of zeros of the kind started last. A tool jog in a user teach frame is
  /// turned into base axes first [Blocking, frame requests]; when that fails
  /// (the end frame is no teach frame: 10002) "Failed to set teaching
  /// coordinate system" goes to std::cerr and nothing is sent.
  int robotServiceTeachStart(morv_robot_namespace::teach_mode mode, bool positive);
  /// Stops the jog of the kind started last (joint: end angle acceleration;
  /// tool: end line acceleration).
  int robotServiceTeachStop();
  /// Stops, pauses or resumes the program of the controller's runtime
  /// machine; 10002 (nothing sent) for another command.
  int rootServiceRobotMoveControl(morv_robot_namespace::RobotMoveControlCommand command);
  /// Aborts a running program, or stops the joint motion (end angle
  /// acceleration) when no program runs.
  int robotMoveFastStop();
  /// Stops a running program, or the joint motion (end angle acceleration)
  /// when no program runs.
  int robotMoveStop();

  // ---- Offline track and CAN ----
  //
  // The offline track is a list of joint positions played back in one go
  // through the controller's path buffer "rec". The list is shared by the
  // appends, the clear and the start-up: each waits for the others.

  /// Appends the waypoints (their joint angles are what counts). Returns 0.
  int robotServiceOfflineTrackWaypointAppend(const std::vector<morv_robot_namespace::wayPoint_S>& waypoints);
  /// [Blocking, file I/O] Appends the waypoints of a text file: one line
  /// each, six joint angles separated by any single non-blank character
  /// ("1,2,3,4,5,6"); blanks before numbers and separators are skipped,
  /// values not read are 0 (so "1 2 3 4 5 6" reads as 1, 3, 5, 0, 0, 0).
  /// The waypoints are appended in one step once the whole file is read; a
  /// file not read to its end appends nothing. Returns 0; 10001 for a file
  /// without lines or a read that fails; 10002 for a line longer than
  /// 64 KiB; 10002 and "sdk log: file not exist." on std::cout when it
  /// cannot be opened or read (a directory).
  int robotServiceOfflineTrackWaypointAppend(const char* file);
  /// Empties the list and frees the buffer. Returns 0 or the code of a
  /// failed request.
  int robotServiceOfflineTrackWaypointClear();
  /// [Blocking] Sends the list to the buffer (ten positions a request),
  /// waits for the controller to make it valid (polled every 5 ms, printing
  /// "pathBufferValid " each time it is not; up to 30 s: 10007) and starts
  /// the playback. The list is kept. Other refusals of buffer requests are
  /// not reported. Returns 0, the refusal of the playback, 10007 or the code
  /// of a failed request. The argument is not used.
  int robotServiceOfflineTrackMoveStartup(bool unused);
  /// Stops the motion like robotMoveStop (its answer is not used); list and
  /// buffer stay. Returns 0.
  int robotServiceOfflineTrackMoveStop();
  /// The mode of the list form of robotServiceSetRobotPosData2Canbus (on
  /// from construction). Send nothing; return 0.
  int robotServiceEnterTcp2CanbusMode();
  int robotServiceLeaveTcp2CanbusMode();
  /// [Blocking, one request] Six joint angles as the next servo target
  /// (acceleration and velocity 0.2). Returns the controller's answer; -1
  /// for a null pointer.
  int robotServiceSetRobotPosData2Canbus(double* const joints);
  /// [Blocking] Streams the waypoints' joints one after another. The first
  /// refusal is returned and ends it; after each position, a left mode ends
  /// it with "Leave Tcp2Canbus Mode!" on std::cout and 0. Returns 0.
  int robotServiceSetRobotPosData2Canbus(const std::vector<morv_robot_namespace::wayPoint_S>& waypoints);
  /// Not implemented: each writes a note to std::cout and returns 30000.
  int startupOfflineExcitTrajService(const char* file, morv_robot_namespace::Robot_Dyn_identify_traj type,
                                     int subtype, bool block);
  int getDynIdentifyResultsService(std::vector<int>& results);

  // ---- Kinematics and calibration ----
  //
  // A waypoint carries the flange pose; the controller's kinematics work on
  // the tool centre point configured on it (RobotConfig::getTcpOffset), so
  // forward kinematics removes that offset and inverse kinematics adds it.
  // Each call sends its requests on the caller's thread [Blocking]. An answer
  // of the wrong size (a pose or offset not of six values, a quaternion not
  // of four, angles not of three) gives 10010 with the outputs unchanged.

  /// Flange pose of six joint angles. 0; 10002 when `count` is not 6 or
  /// `jointAngles` is null (nothing sent); 10011 when the controller refuses.
  int robotServiceRobotFk(const double* jointAngles, int count, morv_robot_namespace::wayPoint_S& waypoint);
  /// Joint angles that put the flange at the pose, nearest to the six
  /// reference angles. The waypoint gets the solution and the given pose
  /// whenever the answer holds six angles, also with a status that is not
  /// 0. Returns the controller's status unchanged (0: solved; 10002 for a
  /// null reference, nothing sent).
  int robotServiceRobotIk(const double* referenceJoints, const morv_robot_namespace::Pos& position,
                          const morv_robot_namespace::Ori& orientation, morv_robot_namespace::wayPoint_S& waypoint);
  /// Every joint solution of the flange pose: `solutions` is resized to
  /// their number. Returns the controller's status unchanged.
  int robotServiceRobotIk(const morv_robot_namespace::Pos& position, const morv_robot_namespace::Ori& orientation,
                          std::vector<morv_robot_namespace::wayPoint_S>& solutions);
  /// Tool offset from up to 24 flange waypoints that touch one point with
  /// the tool tip; `method` is not used. Returns the controller's
  /// identification status. Throws std::out_of_range for more than 24
  /// points (nothing sent) and MorvException when a request fails.
  int robotServiceToolCalibration(const std::vector<morv_robot_namespace::wayPoint_S>& points, char method,
                                  morv_robot_namespace::ToolInEndDesc& tool);
  /// The same from up to six pairs: the positions of `positionPoints` with
  /// the orientations of `orientationPoints`; `method` is not used. 10014
  /// (nothing sent) when there are fewer position than orientation points;
  /// std::out_of_range for more than six orientation points.
  int robotServiceToolCalibration(const std::vector<morv_robot_namespace::wayPoint_S>& positionPoints,
                                  const std::vector<morv_robot_namespace::wayPoint_S>& orientationPoints,
                                  morv_robot_namespace::ToolKinematicsOriCalibrateMathod method,
                                  morv_robot_namespace::ToolInEndDesc& tool);
  /// 0 when the record defines a user frame, else the code of
  /// calculate_Feature_Poses.
  int robotServiceCheckUserCoordinate(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord);
  /// The user frame of the record: the base's origin (three values) and
  /// row-major rotation (nine) in the user frame, and the user frame's
  /// origin in the base (three). Nothing is written unless the result is 0;
  /// 10002 for a null array.
  int robotServiceUserCoordinateCalibration(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                            double baseOriginInUser[3], double baseOrientationInUser[9],
                                            double userOriginInBase[3]);
  /// Joint angles that bring the tool to `target` (in the record's frame:
  /// type 0 base or 2 user frame, else 10002) with the orientation of
  /// `current`. The inverse kinematics is asked with `current`'s own
  /// flange orientation and joints; the result is its status.
  int getTargetWaypointByPosition(const morv_robot_namespace::wayPoint_S& current,
                                  const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                  const morv_robot_namespace::Pos& target,
                                  const morv_robot_namespace::ToolInEndDesc& tool,
                                  morv_robot_namespace::wayPoint_S& waypoint);
  /// getTargetWaypointByPosition from the robot's current pose and joints.
  /// Throws MorvException when reading them fails.
  int getJointAngleByTargetPositionKeepCurrentOri(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                                  const morv_robot_namespace::Pos& target,
                                                  const morv_robot_namespace::ToolInEndDesc& tool,
                                                  morv_robot_namespace::wayPoint_S& waypoint);

  // ---- Board and tool I/O ----
  //
  // The older interface addresses I/O by kind (RobotIoType) and by a name or
  // an address (index). Names: kind 0 "SI"nn (addresses 0 up) then "CI"nn,
  // "LI"nn, "F"n (16 up); kind 1 "SO"nn then "CO"nn, "LO"nn; kind 4 "U_DI_"nn,
  // 5 "U_DO_"nn, 6 "VI"n, 7 "CO"n / "VO"n ("VO"0 is address 2); tool
  // "T_DI/O_0"n and "T_AI_0"n. "nn" has a leading 0 below 10 and skips 08
  // and 09 ("SI10" is address 8). A name is checked by its length and first
  // character only; its digits are read like atoi. Kinds 2 and 3, and the
  // tool kinds on the board calls, give 10002. Every call sends its requests
  // on the caller's thread [Blocking]; nothing is cached, so the entries of a
  // list may come from different moments. Lists are appended to, not cleared.

  /// Names and addresses of the given kinds' I/O (value -1.0). Kind 0 lists
  /// as many "SI" entries as there are configurable outputs, and kind 1
  /// always twelve controller outputs, as the older interface did. Counts
  /// that cannot be read count as 0. A count above 64 (more than any board
  /// has) ends the list at once with 10010, keeping the entries listed
  /// before it. 10002 when a kind is not served (the others are still
  /// listed), else 0.
  int robotServiceGetBoardIOConfig(const std::vector<morv_robot_namespace::RobotIoType>& kinds,
                                   std::vector<morv_robot_namespace::RobotIoDesc>& list);
  /// The same entries with their values, each read by name (0.0 when the
  /// read fails).
  int robotServiceGetBoardIOStatus(std::vector<morv_robot_namespace::RobotIoType> kinds,
                                   std::vector<morv_robot_namespace::RobotIoDesc>& list);
  /// Writes a user output by name (kind 5 "U_DO_"nn, kind 7 "CO"n / "VO"n);
  /// the result of the write by address, 10002 for anything else (nothing
  /// sent).
  int robotServiceSetBoardIOStatus(morv_robot_namespace::RobotIoType kind, const std::string& name, double value);
  /// Writes user digital output `address` (kind 5, on when value is not 0)
  /// or user analogue output `address` (kind 7). The controller's result;
  /// 10002 for another kind.
  int robotServiceSetBoardIOStatus(morv_robot_namespace::RobotIoType kind, int address, double value);
  /// Reads by name: the result of the read by address; 10002 for a name of
  /// the wrong length; 0 with nothing read for a kind 0/1 name with another
  /// first character. Throws std::out_of_range for an empty kind 0/1 name.
  int robotServiceGetBoardIOStatus(morv_robot_namespace::RobotIoType kind, const std::string& name, double& value);
  /// Reads by address: digital states as 1.0 / 0.0, analogue values as
  /// they are. Kinds 0 and 1 (configurable I/O below their count, then the
  /// static-link I/O from 16): 0 with `value` unchanged beyond both; 10002
  /// for a negative address or one between the configurable count and 16.
  /// Kinds 4 to 7: 10002 at or beyond the kind's count.
  int robotServiceGetBoardIOStatus(morv_robot_namespace::RobotIoType kind, int address, double& value);
  /// Whether controller input "CI00" (online mode) / "CI01" (online master
  /// mode) is set; false when it cannot be read. Always 0.
  int robotServiceIsOnlineMode(bool& online);
  int robotServiceIsOnlineMasterMode(bool& master);

  /// Tool supply: 0 V, 12 V (OUT_12V) or 24 V (OUT_24V; any other value 0 V).
  /// The controller's result.
  int robotServiceSetToolPowerVoltageType(morv_robot_namespace::ToolPowerType type);
  int robotServiceGetToolPowerVoltageType(morv_robot_namespace::ToolPowerType& type);
  /// The supply voltage in volts (0, 12 or 24).
  int robotServiceGetToolPowerVoltageStatus(double& voltage);
  /// Sets the four tool I/O directions; the power type is not applied.
  /// Always 30000 (not implemented).
  int robotServiceSetToolPowerTypeAndDigitalIOType(morv_robot_namespace::ToolPowerType power,
                                                   morv_robot_namespace::ToolIOType io0,
                                                   morv_robot_namespace::ToolIOType io1,
                                                   morv_robot_namespace::ToolIOType io2,
                                                   morv_robot_namespace::ToolIOType io3);
  /// Direction of tool I/O `index` (IO_IN input, any other value output).
  /// The controller's result.
  int robotServiceSetToolDigitalIOType(morv_robot_namespace::ToolDigitalIOAddr index,
                                       morv_robot_namespace::ToolIOType type);
  /// The four tool digital I/O (kind 8 input, 9 output) with their input
  /// states. A failed direction query ends the list (entries kept).
  int robotServiceGetAllToolDigitalIOStatus(std::vector<morv_robot_namespace::RobotIoDesc>& list);
  /// Switches tool output `index` on (IO_STATUS_ON, 0) or off (any other
  /// value). The controller's result.
  int robotServiceSetToolDOStatus(morv_robot_namespace::ToolDigitalIOAddr index,
                                  morv_robot_namespace::IO_STATUS status);
  /// The same by name, "T_DI/O_00" to "T_DI/O_03"; 10002 (nothing sent) for
  /// any other name.
  int robotServiceSetToolDOStatus(const std::string& name, morv_robot_namespace::IO_STATUS status);
  /// Input state of the tool I/O named by a nine-character name (its last
  /// two characters are the index), whatever its direction; 10002 for
  /// another length.
  int robotServiceGetToolIoStatus(const std::string& name, double& value);
  /// The two tool analogue inputs (kind 10).
  int robotServiceGetAllToolAIStatus(std::vector<morv_robot_namespace::RobotIoDesc>& list);

  // ---- Firmware, version, safety and parameters ----

  /// [Blocking] Asks the controller for a firmware update with an empty
  /// image: the arguments are not used (no image is sent). Its result.
  int robotServiceUpdateRobotBoardFirmware(morv_robot_namespace::update_board_firmware_cmd command,
                                           const void* data, unsigned short length);
  /// [Blocking] Sends the same empty update and sets `done` to whether it
  /// was refused (result not 0), as the older interface did. 0.
  int robotServiceGetBoardFirmwareUpdateResultService(bool& done);
  /// [Blocking] The controller software's version code as decimal text. 0;
  /// throws MorvException when the request fails.
  int robotServiceGetServerVersionInfo(std::string& version);
  /// This library's interface version, "0.23.0". Nothing is sent.
  std::string getVersion();
  /// [Blocking] Sends a safety configuration with the power, momentum, tool
  /// speed, tool force and joint speed limits of `config` (the first
  /// parameter set) and sets the operational mode (byte 0 Disabled, 1
  /// Automatic, 2 Manual). Every other limit of the controller's safety
  /// record is sent as 0 (a Warning record says so on each call). 10002
  /// (nothing sent) for another mode byte; else the first refusal of the
  /// two requests, both of which are sent, or 0.
  int robotServiceSetRobotSafetyConfig(const morv_robot_namespace::RobotSafetyConfig& config);
  /// [Blocking, ten requests per joint] Fills `count` records, joint 0
  /// first, with currents, temperatures, servo modes, targets and limits,
  /// each truncated to an integer (clamped, NaN as 0; 16-bit fields keep the
  /// low 16 bits). Returns 30000 when all are filled (the older interface
  /// reports this call as not fully implemented); -1 for a null array;
  /// 10010 when an answer does not cover a joint (the joints before it are
  /// filled); the code of a failed request (records filled so far kept).
  int robotServiceGetJointCommonData(morv_robot_namespace::JointCommonData* data, int count);
  /// [Blocking] Enabling sets the speed fraction |joint 1 speed| / reference
  /// speed (the double at byte 16 of the stored regulate-speed record) and
  /// returns the controller's result. 10002 (nothing further sent) when the
  /// reference is not a positive number or the speed exceeds it. Disabling
  /// sends nothing and returns 0.
  int robotServiceEnableRegulateSpeedMode(bool enable);

  // Parameter records kept in this object and never sent: a set copies the
  // record whole, a get copies it out (all zero bytes before any set). Not
  // locked: use each record from one thread at a time.
  int robotServiceSetRobotRecognitionParam(const morv_robot_namespace::RobotRecongnitionParam& param);  ///< 0
  /// The int is not used. 0.
  int robotServiceGetRobotRecognitionParam(int unused, morv_robot_namespace::RobotRecongnitionParam& param);
  int robotServiceSetSeamTrackingParameters(const morv_robot_namespace::SeamTracking& param);      ///< 0
  int robotServiceGetSeamTrackingParameters(morv_robot_namespace::SeamTracking& param);            ///< 0
  /// Stores the record and returns 30000 (not applied to the robot).
  int robotServiceSetRobotBaseParameters(const morv_robot_namespace::RobotBaseParameters& param);
  int robotServiceGetRobotBaseParameters(morv_robot_namespace::RobotBaseParameters& param);        ///< 0
  int robotServiceSetRegulateSpeedModeParam(const morv_robot_namespace::RegulateSpeedModeParamConfig_t& param);  ///< 0
  int robotServiceGetRegulateSpeedModeParam(morv_robot_namespace::RegulateSpeedModeParamConfig_t& param);  ///< 0
  int robotServiceSetRobotJointsParameter(const morv_robot_namespace::RobotJointsParameter& param);  ///< 0
  int robotServiceGetRobotJointsParameter(morv_robot_namespace::RobotJointsParameter& param);        ///< 0

  // ---- User frames ----
  //
  // A user frame (coordinate type 2) is given by three taught joint
  // positions (origin, a point towards the first axis, a point towards the
  // second; the calibration method picks the axes) and the tool used to
  // teach them. The controller's forward kinematics gives the three points
  // [Blocking, three requests]. Results: 0; 10002 a coordinate type without
  // a frame; 10011 a refused forward kinematics; 10010 an answer of the
  // wrong size; 10015 points that define no frame (coincident, or on one
  // line); the code of a failed request. Outputs are written only with 0.

  /// The frame of a type-2 record as a pose list: origin x, y, z and the
  /// roll, pitch, yaw of its axes in the base frame.
  int calculate_Feature_Poses(const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                              std::vector<double>& frame);
  /// The pose of `tool` on the flange pose, in the record's frame: type 0
  /// the base frame; type 1 the flange (`tool` itself when the record's tool
  /// is the null tool, else the identity); type 2 the user frame.
  int baseToUserCoordinate(const morv_robot_namespace::Pos& flangePosition,
                           const morv_robot_namespace::Ori& flangeOrientation,
                           const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                           const morv_robot_namespace::ToolInEndDesc& tool, morv_robot_namespace::Pos& position,
                           morv_robot_namespace::Ori& orientation);
  /// The reverse: the flange pose in the base frame that puts `tool` at the
  /// given pose in the record's frame (type 0 or 2; another type 10002).
  int userToBaseCoordinate(const morv_robot_namespace::Pos& position, const morv_robot_namespace::Ori& orientation,
                           const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                           const morv_robot_namespace::ToolInEndDesc& tool,
                           morv_robot_namespace::Pos& flangePosition, morv_robot_namespace::Ori& flangeOrientation);
  /// A point of the user frame of the record's joint positions (the record's
  /// type and tool are not looked at) in the base frame, computed by the
  /// controller (Math::poseTrans). Throws MorvException when a request fails.
  int userCoordPointToBasePoint(const morv_robot_namespace::Pos& userPoint,
                                const morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord,
                                morv_robot_namespace::Pos& basePoint);

  // ---- Pose mathematics (local, no controller call; every result 0) ----

  /// Roll, pitch, yaw of a quaternion (single precision, rounded through degrees).
  static int quaternionToRPY(const morv_robot_namespace::Ori& quaternion, morv_robot_namespace::Rpy& angles);
  /// Quaternion of roll, pitch, yaw.
  static int RPYToQuaternion(const morv_robot_namespace::Rpy& angles, morv_robot_namespace::Ori& quaternion);
  /// Unit quaternion of a row-major rotation matrix; a matrix holding a
  /// non-finite value leaves `quaternion` unchanged.
  int robotServiceOriMatrixToQuaternion(double rotateMatrix[9], morv_robot_namespace::Ori& quaternion);
  /// Tool orientation = end * toolInEnd (`toolInEnd` is only read).
  static int endOrientation2ToolOrientation(morv_robot_namespace::Ori& toolInEnd,
                                            const morv_robot_namespace::Ori& endOrientation,
                                            morv_robot_namespace::Ori& toolOrientation);
  /// End orientation = tool * toolInEnd^-1 (`toolInEnd` is only read).
  static int toolOrientation2EndOrientation(morv_robot_namespace::Ori& toolInEnd,
                                            const morv_robot_namespace::Ori& toolOrientation,
                                            morv_robot_namespace::Ori& endOrientation);
  /// Pose of the tool centre point of a flange pose with `tool`.
  int baseToBaseAdditionalTool(const morv_robot_namespace::Pos& flangePosition,
                               const morv_robot_namespace::Ori& flangeOrientation,
                               const morv_robot_namespace::ToolInEndDesc& tool,
                               morv_robot_namespace::Pos& toolPosition, morv_robot_namespace::Ori& toolOrientation);
  /// Appends the x, y, z of the point halfway along the arc from p3 back to
  /// p1 (not passing p2). False, `out` unchanged, when a list holds fewer
  /// than three values or the points define no circle.
  bool circleFourthPoint(const std::vector<double>& p1, const std::vector<double>& p2,
                         const std::vector<double>& p3, std::vector<double>& out);

  // ---- Records and result codes ----

  static void initPosDataType(morv_robot_namespace::Pos& pos);
  static void initOriDataType(morv_robot_namespace::Ori& ori);
  static void initMoveRelativeDataType(morv_robot_namespace::MoveRelative& relative);
  /// Zeroes only the joint angles.
  static void initWayPointDataType(morv_robot_namespace::wayPoint_S& waypoint);
  static void initToolInEndDescDataType(morv_robot_namespace::ToolInEndDesc& tool);
  static void initCoordCalibrateByJointAngleAndToolDataType(
      morv_robot_namespace::CoordCalibrateByJointAngleAndTool& coord);
  static void initToolInertiaDataType(morv_robot_namespace::ToolInertia& inertia);
  static void initToolDynamicsParamDataType(morv_robot_namespace::ToolDynamicsParam& dynamics);
  /// Text of a legacy result code; "" for a code without one.
  std::string getErrDescByCode(morv_robot_namespace::RobotErrorCode code);

  // ---- Methods without effect (arguments ignored, nothing sent) ----

  int robotServiceClearReducedModeError(unsigned char value);           ///< 0
  int robotServiceClearSystemEmergencyStop(unsigned char value);        ///< 0
  int robotServiceGetRobotEthernetDeviceName(std::string& name);        ///< 0, `name` unchanged
  int robotServiceRobotSafetyguardResetSucc(unsigned char value);       ///< 0
  int robotServiceSetRealTimeEndSpeedPush(bool enable);                 ///< 0
  int robotServiceSetRealTimeJointStatusPush(bool enable);              ///< 0
  int robotServiceSetRealTimeRoadPointPush(bool enable);                ///< 0
  int robotServiceSetRobotMaxACC(int value);                            ///< 0
  int robotServiceSetRobotKespError(unsigned char* const data, int length);  ///< 0
  int robotServiceSetRobotProjectStartup();                             ///< 0
  int robotServiceSetRobotProjectStop();                                ///< 0
  int robotSetReducePara(double value, const double* const values, int count);  ///< 0
  bool robotServiceEnterRobotReduceMode();                              ///< false
  bool robotServiceExitRobotReduceMode();                               ///< false

  // Not implemented: each returns 30000.
  int HandlePosesFromFile(const char* file, const double* reference, morv_robot_namespace::ToolInEndDesc& tool,
                          std::vector<morv_robot_namespace::wayPoint_S>& waypoints);
  int tovaskRoadPointHandle(const char* file, const double* reference, morv_robot_namespace::ToolInEndDesc& tool,
                            morv_robot_namespace::wayPoint_S& waypoint);
  int moveCacheTrack();
  int moveTovaskTrack();
  int parseFileAsRoadpointCollection(const char* file, morv_robot_namespace::POSITION_ORIENTATION_TYPE type,
                                     const double* reference, const morv_robot_namespace::ToolInEndDesc& tool,
                                     std::vector<morv_robot_namespace::wayPoint_S>& waypoints);
  int parsePoseListeAsRoadpointCollection(const double* reference, const morv_robot_namespace::ToolInEndDesc& tool,
                                          const std::vector<morv_robot_namespace::PositionAndQuaternion>& poses,
                                          std::vector<morv_robot_namespace::wayPoint_S>& waypoints);
  int parseRoadPointFileAndCacheResult(const char* file, const double* reference,
                                       morv_robot_namespace::ToolInEndDesc& tool,
                                       morv_robot_namespace::wayPoint_S& waypoint);
  int robotServicEnableForceControlModeService(bool enable);
  int robotServiceAppendObject2ConveyorTrackQueue(const morv_robot_namespace::Pos& position,
                                                  const morv_robot_namespace::Ori& orientation, unsigned int timestamp);
  int robotServiceEnableConveyorTrack();
  int robotServiceEnableForceControlPlan(bool enable);
  int robotServiceForceControlCalibrationZero();
  int robotServiceGetConveyorEncoderVal(int& value);
  int robotServiceGetForceControlModeAdmittancePatam(morv_robot_namespace::AdmittancePatam_t& param);
  int robotServiceGetForceControlModeExploreForceParam(double& force, double& distance);
  int robotServiceGetKespSafetyStatus(morv_robot_namespace::KespSafetyStatus& status);
  int robotServiceGetRealtimeForceData(double* const data);
  int robotServiceGetRobotGravityComponent(morv_robot_namespace::RobotGravityComponent& component);
  int robotServiceGetRobotSafetyConfig(morv_robot_namespace::RobotSafetyConfig& config);
  int robotServiceJointPosRecover(bool enable);
  int robotServiceJointSaveDataFlash(int joint);
  int robotServiceRefreshRobotArmParamter();
  int robotServiceSetConveyorDir(int direction);
  int robotServiceSetConveyorEncoderReset();
  int robotServiceSetConveyorStartup();
  int robotServiceSetConveyorStop();
  int robotServiceSetConveyorTrackDownstream(double downstream);
  int robotServiceSetConveyorVelc(double velocity);
  int robotServiceSetEnableForceTeachWhenProjectIsRunning(bool enable);
  int robotServiceSetEncoderValPerMeter(const unsigned int& value);
  int robotServiceSetForceControlDamp(double* const damp);
  int robotServiceSetForceControlMass(double* const mass);
  int robotServiceSetForceControlModeAdmittancePatam(const morv_robot_namespace::AdmittancePatam_t& param);
  int robotServiceSetForceControlModeExploreForceParam(double force, double distance);
  int robotServiceSetForceControlStiffness(double* const stiffness);
  int robotServiceSetForceDeviation(double* const deviation);
  int robotServiceSetForceMaxValue(double* const value);
  int robotServiceSetJointParam_CurrentID(int joint, unsigned short value);
  int robotServiceSetJointParam_CurrentII(int joint, unsigned short value);
  int robotServiceSetJointParam_CurrentIP(int joint, unsigned short value);
  int robotServiceSetJointParam_PosD(int joint, unsigned short value);
  int robotServiceSetJointParam_PosDS(int joint, unsigned short value);
  int robotServiceSetJointParam_PosI(int joint, unsigned short value);
  int robotServiceSetJointParam_PosP(int joint, unsigned short value);
  int robotServiceSetJointParam_SpeedD(int joint, unsigned short value);
  int robotServiceSetJointParam_SpeedDS(int joint, unsigned short value);
  int robotServiceSetJointParam_SpeedI(int joint, unsigned short value);
  int robotServiceSetJointParam_SpeedP(int joint, unsigned short value);
  int robotServiceSetRobotAtOriginPose();
  int robotServiceSetRobotCameraCalib(const morv_robot_namespace::ToolInEndDesc& calibration);
  int robotServiceSetRobotConveyorSystemDelay(double delay);
  int robotServiceSetRobotConveyorTrackMaxAcc(double acceleration);
  int robotServiceSetRobotConveyorTrackMaxVelc(double velocity);
  int robotServiceSetRobotJointOffset(morv_robot_namespace::RobotJointOffset& offset);
  int robotServiceSetRobotTool(const morv_robot_namespace::ToolInEndDesc& tool);
  int robotServiceSetStartWindowDownstream(double downstream);
  int robotServiceSetStartWindowUpstream(double upstream);
  int robotServiceSetWeaveMoveParameters(const morv_robot_namespace::WeaveMove& parameters);

 private:
  friend class quor::legacy::ServiceInterfaceAccess;
  quor::legacy::ServiceInterfaceImpl* impl;
};

// Printing helpers of the older interface; they have no effect.
extern "C" {
MORV_EXPORT void print_waypoint(const morv_robot_namespace::wayPoint_S* waypoint);
MORV_EXPORT void print_plan(const morv_robot_namespace::MoveProfile_t* plan);
MORV_EXPORT void print_tool_dynamics(const morv_robot_namespace::ToolDynamicsParam* dynamics);
MORV_EXPORT void print_move_relative_offset(const morv_robot_namespace::MoveRelative* relative);
}
