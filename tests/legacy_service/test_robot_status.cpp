// Identity, joint status, diagnosis, joint angles, force sensor and joint
// limits against the stand-in.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "float_overflow.h"
#include "robot_control_fixture.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using json = nlohmann::json;

// Fill byte written over an output before a call. Any byte that still holds it afterwards was not
// written by the service, so most tests here can tell written fields from untouched ones.
constexpr unsigned char kUntouched = 0x7f;

template <typename T>
T untouched() {
  T value;
  std::memset(&value, kUntouched, sizeof value);
  return value;
}

template <typename T>
bool sameBytes(const T& a, const T& b) {
  // Compares whole object representations, padding included. For that reason an expected value
  // must also start from untouched() and have only its written fields set.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// A text field as it must read: `text`, then zeros to the field's end.
template <std::size_t N>
void expectField(const char (&field)[N], const std::string& text) {
  // Zero-filled, so the check also covers the zeros after the text up to the field's end. Callers
  // pass text no longer than N.
  char want[N] = {};
  std::memcpy(want, text.data(), text.size());
  EXPECT_EQ(std::memcmp(field, want, N), 0) << "field of " << N << " bytes, expected \"" << text << "\"";
}

TEST_F(LegacyControl, DeviceInformationBytes) {
  // Starts from the fill pattern, so the byte compare below shows that only the listed fields were
  // written.
  auto info = untouched<rs::RobotDevInfo>();
  EXPECT_EQ(service.robotServiceGetRobotDevInfoService(info), 0) << err.text();

  auto expected = untouched<rs::RobotDevInfo>();
  // The expected value is built the same way: fill first, then exactly the fields the service
  // writes. Each text field holds its text and then zeros.
  expected.type = 0;
  std::memset(expected.revision, 0, sizeof expected.revision);
  expected.revision[0] = '0';
  for (auto& joint : expected.jointVersions) {
    std::memset(joint.hardwareVersion, 0, sizeof joint.hardwareVersion);
    std::memset(joint.firmwareVersion, 0, sizeof joint.firmwareVersion);
    std::memcpy(joint.hardwareVersion, "2", 1);        // the stand-in's versions
    std::memcpy(joint.firmwareVersion, "1003000", 7);
  }
  std::memset(expected.toolHardwareVersion, 0, sizeof expected.toolHardwareVersion);
  std::memset(expected.toolFirmwareVersion, 0, sizeof expected.toolFirmwareVersion);
  std::memcpy(expected.toolHardwareVersion, "1", 1);
  std::memcpy(expected.toolFirmwareVersion, "1002000", 7);
  EXPECT_TRUE(sameBytes(info, expected)) << "the description stays as the caller left it";
  // The type and subtype are each fetched exactly once per call.
  EXPECT_EQ(callCount(robotMethod("RobotConfig.getRobotType")), 1u);
  EXPECT_EQ(callCount(robotMethod("RobotConfig.getRobotSubType")), 1u);
}

TEST_F(LegacyControl, DeviceInformationCutsLongNumbersToTheirFields) {
  // Numbers become decimal text cut to seven characters. For example, -1234567890 gives "-123456"
  // and 12345678 gives "1234567", while -7 stays whole.
  standin.rpc().setResult(robotMethod("RobotState.getJointHardwareVersions"),
                          {-1234567890, 12345678, 1234567, -7, 0, 42});
  // The tool firmware field is long enough for the widest int: INT_MIN keeps all eleven
  // characters, "-2147483648".
  standin.rpc().setResult(robotMethod("RobotState.getToolFirmwareVersion"), std::numeric_limits<int>::min());
  auto info = untouched<rs::RobotDevInfo>();
  EXPECT_EQ(service.robotServiceGetRobotDevInfoService(info), 0);
  const char* hardware[] = {"-123456", "1234567", "1234567", "-7", "0", "42"};
  for (int j = 0; j < 6; ++j) expectField(info.jointVersions[j].hardwareVersion, hardware[j]);
  expectField(info.toolFirmwareVersion, "-2147483648");
}

TEST_F(LegacyControl, DeviceInformationWithTooFewJointsLeavesTheTexts) {
  // Only three firmware entries arrive for six joints, so the call fails with ErrResolveResponse.
  standin.rpc().setResult(robotMethod("RobotState.getJointFirmwareVersions"), {1, 2, 3});
  auto info = untouched<rs::RobotDevInfo>();
  EXPECT_EQ(service.robotServiceGetRobotDevInfoService(info), rs::ErrResolveResponse);
  auto expected = untouched<rs::RobotDevInfo>();
  // The type is the only field written. Every version text keeps its fill bytes.
  expected.type = 0;
  EXPECT_TRUE(sameBytes(info, expected));
}

TEST_F(LegacyControl, JointStatusAsTheControllerSendsIt) {
  standin.rpc().setResult(robotMethod("RobotState.getJointCurrents"), {1e12, -1e12, 2.9, -2.9, 0.5, 0.0});
  standin.rpc().setResult(robotMethod("RobotState.getJointSpeeds"), {0.25, -3e9, 1.5, 4e9, 0.0, -1.0});
  standin.rpc().setResult(robotMethod("RobotState.getJointPositions"), {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
  standin.rpc().setResult(robotMethod("RobotState.getJointVoltages"), {48.0, 47.5, 47.0, 46.5, 46.0, 45.5});
  standin.rpc().setResult(robotMethod("RobotState.getJointTemperatures"), {30, 31, 32, 33, 34, 35});
  standin.rpc().setResult(robotMethod("RobotState.getJointTargetCurrents"), {7.7, -7.7, 1e10, 0, 0, 0});
  standin.rpc().setResult(robotMethod("RobotState.getJointTargetSpeeds"), {0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
  standin.rpc().setResult(robotMethod("RobotState.getJointTargetPositions"), {1.1, 1.2, 1.3, 1.4, 1.5, 1.6});
  rs::JointStatus joints[6];
  // Fill first, so the errorCode check below can tell that the field was never written.
  std::memset(joints, kUntouched, sizeof joints);
  EXPECT_EQ(service.robotServiceGetRobotJointStatus(joints, 6), 0);

  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Integer fields truncate toward zero and clamp to int32. For example, 2.9 gives 2 and -2.9
  // gives -2, while 1e12 gives kMax and -1e12 gives kMin.
  const std::int32_t currents[] = {kMax, kMin, 2, -2, 0, 0};  // truncated and clamped, no scaling
  // 0.25 truncates to 0, -3e9 and 4e9 clamp to kMin and kMax, and -1.0 gives -1.
  const std::int32_t speeds[] = {0, kMin, 1, kMax, 0, -1};
  const std::int32_t targetCurrents[] = {7, -7, kMax, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {  // (+: a packed field is read by value, never bound)
    SCOPED_TRACE(i);
    EXPECT_EQ(+joints[i].current, currents[i]);
    EXPECT_EQ(+joints[i].speed, speeds[i]);
    EXPECT_EQ(+joints[i].targetCurrent, targetCurrents[i]);
    EXPECT_EQ(+joints[i].position, static_cast<float>(0.1 * (i + 1))) << "radians, not degrees";
    EXPECT_EQ(+joints[i].voltage, static_cast<float>(48.0 - 0.5 * i));
    EXPECT_EQ(+joints[i].temperature, static_cast<float>(30 + i));
    EXPECT_EQ(+joints[i].targetSpeed, 0.5f);
    EXPECT_EQ(+joints[i].targetPosition, static_cast<float>(1.1 + 0.1 * i));
    // Both bytes still hold the fill byte, so the value reads 0x7f7f.
    EXPECT_EQ(+joints[i].errorCode, 0x7f7f) << "not written";
  }
}

TEST_F(LegacyControl, FloatFieldsTakeReadingsBeyondTheFloatRangeAsInfinities) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    double reading;
    float expected;
  } cases[] = {{1e300, inf}, {-1e300, -inf}, {-48.25, -48.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    for (const char* method : {"getJointPositions", "getJointVoltages", "getJointTemperatures", "getJointTargetSpeeds",
                               "getJointTargetPositions"}) {
      standin.rpc().setResult(robotMethod(std::string("RobotState.") + method), std::vector<double>(6, c.reading));
    }
    // The diagnosis call's whole-robot current and voltage take the same reading, so they are
    // checked for the same conversion.
    standin.rpc().setResult(robotMethod("RobotState.getRobotCurrent"), c.reading);
    standin.rpc().setResult(robotMethod("RobotState.getRobotVoltage"), c.reading);
    rs::JointStatus joints[6];
    auto diagnosis = untouched<rs::RobotDiagnosis>();
    // A plain cast gives the same infinity, but as undefined behaviour that
    // raises the overflow flag.
    int results[2] = {-1, -1};
    // raisesFloatOverflow reports whether the floating-point overflow flag was raised while the
    // lambda ran. The conversions must produce their infinities without raising it.
    EXPECT_FALSE(morv_test::raisesFloatOverflow([&] {
      results[0] = service.robotServiceGetRobotJointStatus(joints, 6);
      results[1] = service.robotServiceGetRobotDiagnosisInfo(diagnosis);
    }));
    ASSERT_EQ(results[0], 0);
    ASSERT_EQ(results[1], 0);
    for (const rs::JointStatus& joint : joints) {
      for (const float field : {+joint.position, +joint.voltage, +joint.temperature, +joint.targetSpeed,
                                +joint.targetPosition}) {
        EXPECT_EQ(field, c.expected);
      }
    }
    EXPECT_EQ(+diagnosis.robotCurrent, c.expected);
    EXPECT_EQ(+diagnosis.robotVoltage, c.expected);
  }
}

TEST_F(LegacyControl, JointStatusCountsAndNullArray) {
  const std::size_t before = standin.rpc().requestCount();
  // A null array is refused with -1 before any request is sent.
  EXPECT_EQ(service.robotServiceGetRobotJointStatus(nullptr, 6), -1);
  EXPECT_EQ(standin.rpc().requestCount(), before) << "nothing sent";

  rs::JointStatus joints[8];
  std::memset(joints, kUntouched, sizeof joints);
  // A fill-pattern element, kept as the reference for entries that must stay unwritten.
  const rs::JointStatus blank = joints[0];
  // A zero or negative count returns 0 and writes nothing.
  EXPECT_EQ(service.robotServiceGetRobotJointStatus(joints, 0), 0);
  EXPECT_EQ(service.robotServiceGetRobotJointStatus(joints, -3), 0);
  EXPECT_TRUE(sameBytes(joints[0], blank));

  // Beyond the controller's six joints: the six are filled.
  EXPECT_EQ(service.robotServiceGetRobotJointStatus(joints, 8), rs::ErrResolveResponse);
  EXPECT_EQ(+joints[5].temperature, 32.5f);
  EXPECT_TRUE(sameBytes(joints[6], blank));

  // A short list limits what is filled.
  std::memset(joints, kUntouched, sizeof joints);
  // With only three voltages, only joints 0 to 2 are filled and the call reports
  // ErrResolveResponse. Joint 3 stays as filled.
  standin.rpc().setResult(robotMethod("RobotState.getJointVoltages"), {1.0, 2.0, 3.0});
  EXPECT_EQ(service.robotServiceGetRobotJointStatus(joints, 6), rs::ErrResolveResponse);
  EXPECT_EQ(+joints[2].voltage, 3.0f);
  EXPECT_TRUE(sameBytes(joints[3], blank));
}

TEST_F(LegacyControl, DiagnosisBytes) {
  // A handshake first, so the robot is running when the diagnosis is read.
  ASSERT_EQ(service.robotServiceRobotHandShake(false), 0);  // running
  auto diagnosis = untouched<rs::RobotDiagnosis>();
  EXPECT_EQ(service.robotServiceGetRobotDiagnosisInfo(diagnosis), 0);
  auto expected = untouched<rs::RobotDiagnosis>();
  // These are the readings the `standin` object returns without a set result. The byte compare
  // proves that these seven fields are the only ones written.
  expected.robotCurrent = 2.4f;  // the stand-in's readings
  expected.robotVoltage = 48.0f;
  expected.powerOn = true;
  expected.controlBoxTemperature = 38;
  expected.robotEmergencyStop = false;
  expected.systemEmergencyStop = false;
  expected.robotActive = true;
  EXPECT_TRUE(sameBytes(diagnosis, expected)) << "no other byte is written";
}

TEST_F(LegacyControl, DiagnosisTemperatureClampsToItsByte) {
  const struct {
    double reading;
    int expected;
  } cases[] = {{300.0, 127}, {-300.0, -128}, {-12.9, -12}, {127.9, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    standin.rpc().setResult(robotMethod("RobotState.getControlBoxTemperature"), c.reading);
    auto diagnosis = untouched<rs::RobotDiagnosis>();
    EXPECT_EQ(service.robotServiceGetRobotDiagnosisInfo(diagnosis), 0);
    EXPECT_EQ(diagnosis.controlBoxTemperature, c.expected);
  }
}

TEST_F(LegacyControl, DiagnosisStopsAndActivityByMode) {
  const struct {
    const char* safety;
    const char* robot;
    bool robotStop;
    bool systemStop;
    bool active;
  } cases[] = {{"RobotEmergencyStop", "Idle", true, false, false},
               {"SystemEmergencyStop", "BackDrive", false, true, true},
               {"Normal", "Running", false, false, true},
               {"ProtectiveStop", "PowerOn", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.safety);
    standin.rpc().setResult(robotMethod("RobotState.getSafetyModeType"), c.safety);
    standin.rpc().setResult(robotMethod("RobotState.getRobotModeType"), c.robot);
    auto diagnosis = untouched<rs::RobotDiagnosis>();
    EXPECT_EQ(service.robotServiceGetRobotDiagnosisInfo(diagnosis), 0);
    EXPECT_EQ(diagnosis.robotEmergencyStop, c.robotStop);
    EXPECT_EQ(diagnosis.systemEmergencyStop, c.systemStop);
    EXPECT_EQ(diagnosis.robotActive, c.active);
  }
}

TEST_F(LegacyControl, JointAnglesAndForceSensor) {
  const std::vector<double> joints = {0.1, -0.2, 0.3, -0.4, 0.5, -0.6};
  {
    // The robot's joint positions are shared with the `standin` object's own threads, so they are
    // written under its mutex.
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().joint_positions = joints;
  }
  rs::JointParam angles{};
  EXPECT_EQ(service.robotServiceGetJointAngleInfo(angles), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(angles.jointPos[i], joints[i]);

  // Seven values arrive, but only the first six are copied. The trailing 99.0 is ignored.
  standin.rpc().setResult(robotMethod("RobotState.getTcpForceSensors"), {1.5, -2.5, 3.5, 0.1, -0.2, 0.3, 99.0});
  rs::ForceSensorData force{};
  EXPECT_EQ(service.robotServerGetToolForceSensorData(force), 0);
  const double expected[] = {1.5, -2.5, 3.5, 0.1, -0.2, 0.3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(force.values[i], expected[i]);
}

TEST_F(LegacyControl, CurrentWaypointIsTheForwardKinematicsOfTheJointAngles) {
  const double joints[] = {0.1, -0.5, 1.2, 0.3, 1.0, -0.7};
  {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    standin.robot().joint_positions.assign(std::begin(joints), std::end(joints));
  }
  auto waypoint = untouched<rs::wayPoint_S>();
  EXPECT_EQ(service.robotServiceGetCurrentWaypointInfo(waypoint), 0) << err.text();
  auto expected = untouched<rs::wayPoint_S>();
  // The expected waypoint is the forward kinematics of the same six angles, so the current
  // waypoint must match it byte for byte.
  ASSERT_EQ(service.robotServiceRobotFk(joints, 6, expected), 0);
  EXPECT_TRUE(sameBytes(waypoint, expected));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(waypoint.jointAngles[i], joints[i]);

  // A two-entry position list makes the call fail with ErrInternalVariable. It prints the error
  // line, and the waypoint keeps all its fill bytes.
  standin.rpc().setResult(robotMethod("RobotState.getJointPositions"), {0.1, 0.2});
  waypoint = untouched<rs::wayPoint_S>();
  EXPECT_EQ(service.robotServiceGetCurrentWaypointInfo(waypoint), rs::ErrInternalVariable);
  EXPECT_TRUE(out.contains("get joint angle error!\n"));
  EXPECT_TRUE(sameBytes(waypoint, untouched<rs::wayPoint_S>()));
}

TEST_F(LegacyControl, ShortListsLeaveTheOutputUnchanged) {
  // Each list is too short: two positions, no force values, and five maxima for six joints. Each
  // call fails with ErrResolveResponse and leaves its output byte for byte as filled.
  standin.rpc().setResult(robotMethod("RobotState.getJointPositions"), {0.1, 0.2});
  standin.rpc().setResult(robotMethod("RobotState.getTcpForceSensors"), json::array());
  standin.rpc().setResult(robotMethod("RobotConfig.getJointMaxPositions"), {1, 2, 3, 4, 5});
  auto angles = untouched<rs::JointParam>();
  auto force = untouched<rs::ForceSensorData>();
  auto limits = untouched<rs::JointRangeOfMotion>();
  EXPECT_EQ(service.robotServiceGetJointAngleInfo(angles), rs::ErrResolveResponse);
  EXPECT_EQ(service.robotServerGetToolForceSensorData(force), rs::ErrResolveResponse);
  EXPECT_EQ(service.robotServiceGetJointPositionLimit(limits), rs::ErrResolveResponse);
  EXPECT_TRUE(sameBytes(angles, untouched<rs::JointParam>()));
  EXPECT_TRUE(sameBytes(force, untouched<rs::ForceSensorData>()));
  EXPECT_TRUE(sameBytes(limits, untouched<rs::JointRangeOfMotion>()));
}

TEST_F(LegacyControl, JointPositionLimitsFromTheController) {
  standin.rpc().setResult(robotMethod("RobotConfig.getJointMinPositions"), {-1, -2, -3, -4, -5, -6});
  standin.rpc().setResult(robotMethod("RobotConfig.getJointMaxPositions"), {1, 2, 3, 4, 5, 6});
  auto limits = untouched<rs::JointRangeOfMotion>();
  EXPECT_EQ(service.robotServiceGetJointPositionLimit(limits), 0);
  for (int i = 0; i < 6; ++i) {
    // The minima and maxima come straight from the two controller lists, joint by joint.
    EXPECT_EQ(limits.rangeValues[i].minValue, -(i + 1));
    EXPECT_EQ(limits.rangeValues[i].maxValue, i + 1);
  }
  EXPECT_EQ(limits.reserved, untouched<rs::JointRangeOfMotion>().reserved) << "the leading field is not written";
}

TEST_F(LegacyControl, JointRangesAreKeptLocallyAndDecideJoint6Rotation) {
  const std::size_t before = standin.rpc().requestCount();
  auto range = untouched<rs::JointRangeOfMotion>();
  for (int i = 0; i < 6; ++i) range.rangeValues[i] = {-170.0 + i, 170.0 - i};
  // Joint 6 set to exactly -180 to 180 turns the 360-degree rotation flag on.
  range.rangeValues[5] = {-180.0, 180.0};
  EXPECT_EQ(service.robotServiceSetJointRangeOfMotion(range), 0);
  bool enabled = false;
  EXPECT_EQ(service.robotServiceGetJoint6Rotate360EnableFlag(enabled), 0);
  EXPECT_TRUE(enabled);

  auto read = untouched<rs::JointRangeOfMotion>();
  // A marker value in the leading field, to show that reading the ranges leaves it alone.
  read.reserved = 5;
  EXPECT_EQ(service.robotServiceGetJointRangeOfMotion(read), 0);
  EXPECT_EQ(read.reserved, 5u) << "the leading field is not written";
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(read.rangeValues[i].minValue, range.rangeValues[i].minValue);
    EXPECT_EQ(read.rangeValues[i].maxValue, range.rangeValues[i].maxValue);
  }

  // Moving either bound of joint 6 inward by 0.1 turns the flag off.
  for (const rs::JointRangeLimit& limit : {rs::JointRangeLimit{-180.0, 179.9}, rs::JointRangeLimit{-179.9, 180.0}}) {
    range.rangeValues[5] = limit;
    service.robotServiceSetJointRangeOfMotion(range);
    EXPECT_EQ(service.robotServiceGetJoint6Rotate360EnableFlag(enabled), 0);
    EXPECT_FALSE(enabled) << limit.minValue << " .. " << limit.maxValue;
  }
  // Setting and reading ranges and the rotation flag send no request. The ranges are held in the
  // service object.
  EXPECT_EQ(standin.rpc().requestCount(), before) << "kept locally";
}

}  // namespace
}  // namespace legacy_test
