// Records of the legacy interface (ServiceInterface and the rs_ C API).
//
// The byte layout of every record here is part of the exported interface:
// programs built against the older interface pass these records by address.
// Records are plain aggregates without constructors (use the initialisers
// of ServiceInterface for starting values); they use natural alignment
// unless marked packed. Every size and field offset is checked at compile
// time below.
//
// The header is also valid C99, with one definition for both languages: in
// C the records are global typedefs, outside morv_robot_namespace, and
// RobotEventInfo (it holds a C++ string) is an incomplete type.
//
// Units: metres, radians and kilograms, passed through as the controller
// uses them.
//
// Sizes chosen here where the older interface left them open:
//  - RobotDiagnosis: 22 bytes, ending after the end-effector speed at 18.
//  - RobotDevInfo: 217 bytes, ending after the tool firmware text at 201.
//  - RobotDhPara: 240 bytes, ending after `theta` at 192.
//  - MoveProfile_t: 432 bytes, ending after `tool` at 376.
//  - RobotSafetyConfig: 32 bytes, the mode byte at 29 and two spare bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <string>
#else
#include <stdbool.h>
#endif

#include "morv/legacy/rs_enums.h"

#ifdef __cplusplus
namespace morv_robot_namespace {
#endif

/// Position in metres.
typedef struct Pos {
  double x;
  double y;
  double z;
} Pos;

/// Unit quaternion, scalar first.
typedef struct Ori {
  double w;
  double x;
  double y;
  double z;
} Ori;

/// Roll, pitch and yaw in radians: R = Rz(rz) * Ry(ry) * Rx(rx).
typedef struct Rpy {
  double rx;
  double ry;
  double rz;
} Rpy;

/// A robot position: tool centre point pose and the six joint angles.
typedef struct wayPoint_S {
  Pos position;
  Ori orientation;
  double jointAngles[6];
} wayPoint_S;

/// Relative offset of a move. Bytes 1 to 3 are padding (zeroed by the
/// initialiser).
typedef struct MoveRelative {
  bool enable;
  float relativePosition[3];
  Ori relativeOrientation;
} MoveRelative;

/// Tool centre point relative to the flange.
typedef struct ToolInEndDesc {
  Pos toolPosition;
  Ori toolOrientation;
} ToolInEndDesc;

/// A coordinate system: coordType 0 base, 1 end (flange), 2 user frame given
/// by three taught joint positions and the tool used to teach them.
typedef struct CoordCalibrateByJointAngleAndTool {
  int coordType;
  int calibrateMethod;
  double jointAngles[3][6];
  ToolInEndDesc tool;
} CoordCalibrateByJointAngleAndTool;

typedef struct JointVelcAccParam {
  double values[6];
} JointVelcAccParam;

typedef struct ToolInertia {
  double values[6];
} ToolInertia;

/// Tool load: centre of mass, mass and inertia.
typedef struct ToolDynamicsParam {
  double positionX;
  double positionY;
  double positionZ;
  double payload;
  ToolInertia toolInertia;
} ToolDynamicsParam;

typedef struct JointParam {
  double jointPos[6];
} JointParam;

typedef struct ForceSensorData {
  double values[6];
} ForceSensorData;

/// Lower and upper limit of one joint.
typedef struct JointRangeLimit {
  double minValue;
  double maxValue;
} JointRangeLimit;

/// Joint limits for joints 1 to 6. The leading field is kept for layout
/// only; the legacy API neither reads nor writes it.
typedef struct JointRangeOfMotion {
  uint64_t reserved;
  JointRangeLimit rangeValues[6];
} JointRangeOfMotion;

#pragma pack(push, 1)
/// State of one joint (packed; used as an array of six).
typedef struct JointStatus {
  int32_t current;
  int32_t speed;
  float position;
  float voltage;
  float temperature;
  int32_t targetCurrent;
  float targetSpeed;
  float targetPosition;
  uint16_t errorCode;
} JointStatus;

/// Diagnosis values (packed). The `reserved*` bytes are not used.
typedef struct RobotDiagnosis {
  uint8_t reserved0;
  float robotCurrent;
  float robotVoltage;
  bool powerOn;
  int8_t controlBoxTemperature;  ///< whole degrees
  uint8_t reserved1[2];
  bool robotEmergencyStop;
  bool systemEmergencyStop;
  uint8_t reserved2[2];
  bool robotActive;  ///< robot mode is BackDrive or Running
  float endSpeed;
} RobotDiagnosis;

/// Hardware and firmware version texts of one joint.
typedef struct JointVersion {
  char hardwareVersion[8];
  char firmwareVersion[16];
} JointVersion;

/// Device information (packed). Text fields hold zero-terminated decimal
/// numbers cut to their width.
typedef struct RobotDevInfo {
  uint8_t type;
  char description[32];  ///< not filled by this library
  char revision[16];
  JointVersion jointVersions[6];
  char toolHardwareVersion[8];
  char toolFirmwareVersion[16];
} RobotDevInfo;

/// Per-joint data of robotServiceGetJointCommonData (packed, 60 bytes).
/// Values are the controller's numbers truncated to integers.
typedef struct JointCommonData {
  int16_t current;
  int16_t temperature;
  int16_t servoMode;  ///< low 16 bits of the servo mode value
  uint8_t reserved0[4];
  int32_t targetCurrent;
  int32_t targetSpeed;
  int32_t targetPosition;
  uint8_t reserved1[2];
  int16_t maxSpeed;
  int16_t maxAcceleration;
  int32_t minPosition;
  int32_t maxPosition;
  uint8_t reserved2[24];
} JointCommonData;
#pragma pack(pop)

/// A controller message as handed to the legacy event callback. It holds a
/// C++ string, so C programs see an incomplete type and only pass its
/// address on.
#ifdef __cplusplus
struct RobotEventInfo {
  int eventType;
  int eventCode;
  std::string eventContent;
};
#else
typedef struct RobotEventInfo RobotEventInfo;
#endif

/// Denavit-Hartenberg parameters, one value per joint. The leading block is
/// kept for layout only.
typedef struct RobotDhPara {
  double reserved[6];
  double alpha[6];
  double a[6];
  double d[6];
  double theta[6];
} RobotDhPara;

/// Per-call profile of the profile overloads of the joint and line moves.
typedef struct MoveProfile_t {
  double jointMaxAcc[6];
  double jointMaxVelc[6];
  double endMaxLineAcc;
  double endMaxLineVelc;
  MoveRelative relativeMove;
  CoordCalibrateByJointAngleAndTool userCoord;
  double blendRadius;
  ToolInEndDesc tool;
} MoveProfile_t;

/// One board or tool I/O.
typedef struct RobotIoDesc {
  char label[32];  ///< not filled by this library
  RobotIoType type;
  char name[32];  ///< zero-terminated
  int32_t address;
  double value;
} RobotIoDesc;

/// Safety limits handed to robotServiceSetRobotSafetyConfig.
typedef struct RobotSafetyConfig {
  uint16_t jointSpeedLimit[6];
  uint32_t tcpSpeedLimit;
  uint32_t tcpForceLimit;
  uint32_t momentumLimit;
  uint32_t powerLimit;
  uint8_t reserved0;
  uint8_t operationalMode;  ///< 0 Disabled, 1 Automatic, 2 Manual
  uint8_t reserved1[2];
} RobotSafetyConfig;

// Parameter records that the library keeps and hands back whole, without
// interpreting them: only their sizes are fixed. Three of them are unions
// with a double only to get its 8-byte alignment in C and C++ alike.
typedef struct RobotRecongnitionParam {
  uint8_t data[258];
} RobotRecongnitionParam;
typedef union SeamTracking {
  uint8_t data[272];
  double alignment;
} SeamTracking;
typedef union RobotBaseParameters {
  uint8_t data[1136];
  double alignment;
} RobotBaseParameters;
typedef union RobotJointsParameter {
  uint8_t data[168];
  double alignment;
} RobotJointsParameter;
/// Kept whole like the above; the double at byte 16 is the reference speed
/// of the regulated speed mode.
typedef struct RegulateSpeedModeParamConfig_t {
  uint8_t reserved0[16];
  double referenceSpeed;
  uint8_t reserved1[88];
} RegulateSpeedModeParamConfig_t;

// Records of the flat C API.

/// Joint limits without the leading field of JointRangeOfMotion.
typedef struct RsJointRange {
  JointRangeLimit rangeValues[6];
} RsJointRange;

/// Tool calibration points: the first `count` (at most 4) position points
/// and the first `oriCount` (at most 3) orientation points are used.
typedef struct RsToolCalibration {
  int count;
  wayPoint_S points[4];
  int oriCount;
  wayPoint_S oriPoints[3];
  int method;  ///< a ToolKinematicsOriCalibrateMathod value
} RsToolCalibration;

/// Inverse kinematics solutions: the first `count` (at most 8) are valid.
typedef struct RsIkSolutions {
  wayPoint_S solutions[8];
  int count;
} RsIkSolutions;

// Callbacks. `arg` is the user argument given at registration, handed back
// unchanged; the records pointed to are valid only during the call.
typedef void (*RealTimeJointStatusCallback)(const JointStatus* joints, int count, void* arg);
typedef void (*RealTimeRoadPointCallback)(const wayPoint_S* waypoint, void* arg);
typedef void (*RealTimeEndSpeedCallback)(double speed, void* arg);
typedef void (*RobotEventInfoCallback)(const RobotEventInfo* event, void* arg);
typedef void (*MovepStepNumNotifyCallback)(int step, void* arg);
typedef void (*LogPrintCallback)(LOG_LEVEL level, const char* message, void* arg);

#ifdef __cplusplus
// Compile-time checks of the exported layouts.
#define MORV_LEGACY_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "::" #field " is at byte " #offset)

static_assert(sizeof(Pos) == 24, "Pos");
MORV_LEGACY_AT(Pos, x, 0);
MORV_LEGACY_AT(Pos, y, 8);
MORV_LEGACY_AT(Pos, z, 16);

static_assert(sizeof(Ori) == 32, "Ori");
MORV_LEGACY_AT(Ori, w, 0);
MORV_LEGACY_AT(Ori, x, 8);
MORV_LEGACY_AT(Ori, y, 16);
MORV_LEGACY_AT(Ori, z, 24);

static_assert(sizeof(Rpy) == 24, "Rpy");
MORV_LEGACY_AT(Rpy, rx, 0);
MORV_LEGACY_AT(Rpy, ry, 8);
MORV_LEGACY_AT(Rpy, rz, 16);

static_assert(sizeof(wayPoint_S) == 104, "wayPoint_S");
MORV_LEGACY_AT(wayPoint_S, position, 0);
MORV_LEGACY_AT(wayPoint_S, orientation, 24);
MORV_LEGACY_AT(wayPoint_S, jointAngles, 56);

static_assert(sizeof(MoveRelative) == 48, "MoveRelative");
MORV_LEGACY_AT(MoveRelative, enable, 0);
MORV_LEGACY_AT(MoveRelative, relativePosition, 4);
MORV_LEGACY_AT(MoveRelative, relativeOrientation, 16);

static_assert(sizeof(ToolInEndDesc) == 56, "ToolInEndDesc");
MORV_LEGACY_AT(ToolInEndDesc, toolPosition, 0);
MORV_LEGACY_AT(ToolInEndDesc, toolOrientation, 24);

static_assert(sizeof(CoordCalibrateByJointAngleAndTool) == 208, "CoordCalibrateByJointAngleAndTool");
MORV_LEGACY_AT(CoordCalibrateByJointAngleAndTool, coordType, 0);
MORV_LEGACY_AT(CoordCalibrateByJointAngleAndTool, calibrateMethod, 4);
MORV_LEGACY_AT(CoordCalibrateByJointAngleAndTool, jointAngles, 8);
MORV_LEGACY_AT(CoordCalibrateByJointAngleAndTool, tool, 152);

static_assert(sizeof(JointVelcAccParam) == 48, "JointVelcAccParam");
static_assert(sizeof(ToolInertia) == 48, "ToolInertia");
static_assert(sizeof(JointParam) == 48, "JointParam");
static_assert(sizeof(ForceSensorData) == 48, "ForceSensorData");

static_assert(sizeof(ToolDynamicsParam) == 80, "ToolDynamicsParam");
MORV_LEGACY_AT(ToolDynamicsParam, positionX, 0);
MORV_LEGACY_AT(ToolDynamicsParam, positionY, 8);
MORV_LEGACY_AT(ToolDynamicsParam, positionZ, 16);
MORV_LEGACY_AT(ToolDynamicsParam, payload, 24);
MORV_LEGACY_AT(ToolDynamicsParam, toolInertia, 32);

static_assert(sizeof(JointRangeLimit) == 16, "JointRangeLimit");
static_assert(sizeof(JointRangeOfMotion) == 104, "JointRangeOfMotion");
MORV_LEGACY_AT(JointRangeOfMotion, reserved, 0);
MORV_LEGACY_AT(JointRangeOfMotion, rangeValues, 8);
MORV_LEGACY_AT(JointRangeOfMotion, rangeValues[5].maxValue, 96);

static_assert(sizeof(JointStatus) == 34 && sizeof(JointStatus[6]) == 204, "JointStatus");
MORV_LEGACY_AT(JointStatus, current, 0);
MORV_LEGACY_AT(JointStatus, speed, 4);
MORV_LEGACY_AT(JointStatus, position, 8);
MORV_LEGACY_AT(JointStatus, voltage, 12);
MORV_LEGACY_AT(JointStatus, temperature, 16);
MORV_LEGACY_AT(JointStatus, targetCurrent, 20);
MORV_LEGACY_AT(JointStatus, targetSpeed, 24);
MORV_LEGACY_AT(JointStatus, targetPosition, 28);
MORV_LEGACY_AT(JointStatus, errorCode, 32);

static_assert(sizeof(RobotDiagnosis) == 22, "RobotDiagnosis");
MORV_LEGACY_AT(RobotDiagnosis, robotCurrent, 1);
MORV_LEGACY_AT(RobotDiagnosis, robotVoltage, 5);
MORV_LEGACY_AT(RobotDiagnosis, powerOn, 9);
MORV_LEGACY_AT(RobotDiagnosis, controlBoxTemperature, 10);
MORV_LEGACY_AT(RobotDiagnosis, robotEmergencyStop, 13);
MORV_LEGACY_AT(RobotDiagnosis, systemEmergencyStop, 14);
MORV_LEGACY_AT(RobotDiagnosis, robotActive, 17);
MORV_LEGACY_AT(RobotDiagnosis, endSpeed, 18);

static_assert(sizeof(JointVersion) == 24, "JointVersion");
static_assert(sizeof(RobotDevInfo) == 217, "RobotDevInfo");
MORV_LEGACY_AT(RobotDevInfo, type, 0);
MORV_LEGACY_AT(RobotDevInfo, revision, 33);
MORV_LEGACY_AT(RobotDevInfo, jointVersions[0].hardwareVersion, 49);
MORV_LEGACY_AT(RobotDevInfo, jointVersions[0].firmwareVersion, 57);
MORV_LEGACY_AT(RobotDevInfo, jointVersions[5].hardwareVersion, 49 + 24 * 5);
MORV_LEGACY_AT(RobotDevInfo, jointVersions[5].firmwareVersion, 57 + 24 * 5);
MORV_LEGACY_AT(RobotDevInfo, toolHardwareVersion, 193);
MORV_LEGACY_AT(RobotDevInfo, toolFirmwareVersion, 201);

static_assert(sizeof(JointCommonData) == 60, "JointCommonData");
MORV_LEGACY_AT(JointCommonData, current, 0);
MORV_LEGACY_AT(JointCommonData, temperature, 2);
MORV_LEGACY_AT(JointCommonData, servoMode, 4);
MORV_LEGACY_AT(JointCommonData, targetCurrent, 10);
MORV_LEGACY_AT(JointCommonData, targetSpeed, 14);
MORV_LEGACY_AT(JointCommonData, targetPosition, 18);
MORV_LEGACY_AT(JointCommonData, maxSpeed, 24);
MORV_LEGACY_AT(JointCommonData, maxAcceleration, 26);
MORV_LEGACY_AT(JointCommonData, minPosition, 28);
MORV_LEGACY_AT(JointCommonData, maxPosition, 32);
MORV_LEGACY_AT(JointCommonData, reserved2, 36);

static_assert(sizeof(RobotDhPara) == 240, "RobotDhPara");
MORV_LEGACY_AT(RobotDhPara, alpha, 48);
MORV_LEGACY_AT(RobotDhPara, a, 96);
MORV_LEGACY_AT(RobotDhPara, d, 144);
MORV_LEGACY_AT(RobotDhPara, theta, 192);

static_assert(sizeof(MoveProfile_t) == 432, "MoveProfile_t");
MORV_LEGACY_AT(MoveProfile_t, jointMaxAcc, 0);
MORV_LEGACY_AT(MoveProfile_t, jointMaxVelc, 48);
MORV_LEGACY_AT(MoveProfile_t, endMaxLineAcc, 96);
MORV_LEGACY_AT(MoveProfile_t, endMaxLineVelc, 104);
MORV_LEGACY_AT(MoveProfile_t, relativeMove, 112);
MORV_LEGACY_AT(MoveProfile_t, userCoord, 160);
MORV_LEGACY_AT(MoveProfile_t, blendRadius, 368);
MORV_LEGACY_AT(MoveProfile_t, tool, 376);

static_assert(sizeof(RobotIoDesc) == 80, "RobotIoDesc");
MORV_LEGACY_AT(RobotIoDesc, label, 0);
MORV_LEGACY_AT(RobotIoDesc, type, 32);
MORV_LEGACY_AT(RobotIoDesc, name, 36);
MORV_LEGACY_AT(RobotIoDesc, address, 68);
MORV_LEGACY_AT(RobotIoDesc, value, 72);

static_assert(sizeof(RobotSafetyConfig) == 32, "RobotSafetyConfig");
MORV_LEGACY_AT(RobotSafetyConfig, jointSpeedLimit, 0);
MORV_LEGACY_AT(RobotSafetyConfig, tcpSpeedLimit, 12);
MORV_LEGACY_AT(RobotSafetyConfig, tcpForceLimit, 16);
MORV_LEGACY_AT(RobotSafetyConfig, momentumLimit, 20);
MORV_LEGACY_AT(RobotSafetyConfig, powerLimit, 24);
MORV_LEGACY_AT(RobotSafetyConfig, reserved0, 28);
MORV_LEGACY_AT(RobotSafetyConfig, operationalMode, 29);

static_assert(sizeof(RobotRecongnitionParam) == 258, "RobotRecongnitionParam");
static_assert(sizeof(SeamTracking) == 272 && alignof(SeamTracking) == 8, "SeamTracking");
static_assert(sizeof(RobotBaseParameters) == 1136 && alignof(RobotBaseParameters) == 8, "RobotBaseParameters");
static_assert(sizeof(RobotJointsParameter) == 168 && alignof(RobotJointsParameter) == 8, "RobotJointsParameter");
static_assert(sizeof(RegulateSpeedModeParamConfig_t) == 112, "RegulateSpeedModeParamConfig_t");
MORV_LEGACY_AT(RegulateSpeedModeParamConfig_t, referenceSpeed, 16);

static_assert(sizeof(RsJointRange) == 96, "RsJointRange");
MORV_LEGACY_AT(RsJointRange, rangeValues[5].maxValue, 88);

static_assert(sizeof(RsToolCalibration) == 752, "RsToolCalibration");
MORV_LEGACY_AT(RsToolCalibration, count, 0);
MORV_LEGACY_AT(RsToolCalibration, points, 8);
MORV_LEGACY_AT(RsToolCalibration, oriCount, 424);
MORV_LEGACY_AT(RsToolCalibration, oriPoints, 432);
MORV_LEGACY_AT(RsToolCalibration, method, 744);

static_assert(sizeof(RsIkSolutions) == 840, "RsIkSolutions");
MORV_LEGACY_AT(RsIkSolutions, solutions, 0);
MORV_LEGACY_AT(RsIkSolutions, count, 832);

#undef MORV_LEGACY_AT

}  // namespace morv_robot_namespace
#endif
