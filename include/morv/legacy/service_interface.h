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
// whose remote call logs. No callback may destroy its ServiceInterface.
//
// Copies share one private object: it lives until the last copy that refers
// to it is destroyed, and callbacks go on as long as it lives.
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
  /// Releases the private object; the last copy ends the real-time client
  /// (joining its polling thread, so no callback runs afterwards), then logs
  /// out and disconnects both links. Must not run inside a callback of this
  /// object.
  ~ServiceInterface();

  /// [Blocking] Connects the RPC client to `port` + 4 (request time-out
  /// 1,000 ms) and the RTDE client to `port` + 10, logs both in and registers
  /// the real-time topic (50 Hz) and the message topic (200 Hz); a second
  /// login removes the topics of the first. `host` is a numeric IPv4 address.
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
  // it returns only after a delivery in progress has ended, so the earlier
  // argument may be freed once it returns. Called from inside a callback of
  // this object, it applies from the next package. The records handed to a
  // callback are valid only during the call.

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

  // ---- Move profile and arrival wait ----

  // ---- Joint, line and rotate moves ----

  // ---- Tracks and target moves ----

  // ---- Teach jog and stops ----

  // ---- Offline track and CAN ----

  // ---- Kinematics and calibration ----

  // ---- Board and tool I/O ----

  // ---- Firmware, version, safety and parameters ----

  // ---- User frames ----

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
