// Legacy firmware, version, safety configuration, joint data, speed
// regulation and the parameter records kept in the object.
#include <cstring>
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "request_log.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using json = nlohmann::json;
using Values = std::vector<double>;

class LegacyParameters : public LegacyLoggedIn {
 protected:
  // Requests logged under the robot-qualified name of method.
  std::vector<json> sentParams(const std::string& method) { return paramsOf(standin.rpc(), robotMethod(method)); }
  void setReferenceSpeed(double speed) {
    rs::RegulateSpeedModeParamConfig_t param{};
    param.referenceSpeed = speed;
    // ASSERT inside a void helper only ends the helper; the test itself carries on.
    ASSERT_EQ(service.robotServiceSetRegulateSpeedModeParam(param), 0);
  }
};

/// Fills a record with a recognisable byte pattern.
template <typename Record>
Record patterned(unsigned char seed) {
  // Byte i is seed + 7i modulo 256, e.g. seed 1 gives 1, 8, 15, so each seed yields a distinct
  // record.
  Record r;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(&r);
  for (std::size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
  return r;
}

template <typename Record>
bool allZero(const Record& r) {
  // Value-initialised record, compared bytewise.
  const Record zero{};
  return std::memcmp(&r, &zero, sizeof r) == 0;
}

template <typename Record>
bool sameBytes(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(LegacyStoredRecords, ZeroUntilSetThenByteForByte) {
  ServiceInterface service;  // nothing connects: the records are local
  // Filled with patterns first, so the zero checks show the getters overwrite every byte.
  auto recognition = patterned<rs::RobotRecongnitionParam>(1);
  auto seam = patterned<rs::SeamTracking>(2);
  auto base = patterned<rs::RobotBaseParameters>(3);
  auto regulate = patterned<rs::RegulateSpeedModeParamConfig_t>(4);
  auto joints = patterned<rs::RobotJointsParameter>(5);

  // Before any setter runs, each getter returns 0 and an all-zero record.
  EXPECT_EQ(service.robotServiceGetRobotRecognitionParam(0, recognition), 0);
  EXPECT_EQ(service.robotServiceGetSeamTrackingParameters(seam), 0);
  EXPECT_EQ(service.robotServiceGetRobotBaseParameters(base), 0);
  EXPECT_EQ(service.robotServiceGetRegulateSpeedModeParam(regulate), 0);
  EXPECT_EQ(service.robotServiceGetRobotJointsParameter(joints), 0);
  EXPECT_TRUE(allZero(recognition) && allZero(seam) && allZero(base) && allZero(regulate) && allZero(joints));

  EXPECT_EQ(service.robotServiceSetRobotRecognitionParam(patterned<rs::RobotRecongnitionParam>(11)), 0);
  EXPECT_EQ(service.robotServiceSetSeamTrackingParameters(patterned<rs::SeamTracking>(12)), 0);
  EXPECT_EQ(service.robotServiceSetRobotBaseParameters(patterned<rs::RobotBaseParameters>(13)),
            rs::kLegacyNotImplemented);  // stored all the same
  EXPECT_EQ(service.robotServiceSetRegulateSpeedModeParam(patterned<rs::RegulateSpeedModeParamConfig_t>(14)), 0);
  EXPECT_EQ(service.robotServiceSetRobotJointsParameter(patterned<rs::RobotJointsParameter>(15)), 0);

  // Index 99 returns the record stored through the call made with index 0.
  EXPECT_EQ(service.robotServiceGetRobotRecognitionParam(99, recognition), 0);
  EXPECT_EQ(service.robotServiceGetSeamTrackingParameters(seam), 0);
  EXPECT_EQ(service.robotServiceGetRobotBaseParameters(base), 0);
  EXPECT_EQ(service.robotServiceGetRegulateSpeedModeParam(regulate), 0);
  EXPECT_EQ(service.robotServiceGetRobotJointsParameter(joints), 0);
  EXPECT_TRUE(sameBytes(recognition, patterned<rs::RobotRecongnitionParam>(11)));
  EXPECT_TRUE(sameBytes(seam, patterned<rs::SeamTracking>(12)));
  EXPECT_TRUE(sameBytes(base, patterned<rs::RobotBaseParameters>(13)));
  EXPECT_TRUE(sameBytes(regulate, patterned<rs::RegulateSpeedModeParamConfig_t>(14)));
  EXPECT_TRUE(sameBytes(joints, patterned<rs::RobotJointsParameter>(15)));
  // The version string is fixed and needs no connection.
  EXPECT_EQ(service.getVersion(), "0.23.0");
}

TEST_F(LegacyParameters, FirmwareAndServerVersion) {
  // The stand-in refuses an empty image (5), which is all the older call sent.
  EXPECT_EQ(service.robotServiceUpdateRobotBoardFirmware(rs::update_board_firmware_master, "image", 5), 5);
  bool done = false;
  // The default answer reports the update done; a scripted 0 reports it not done.
  EXPECT_EQ(service.robotServiceGetBoardFirmwareUpdateResultService(done), 0);
  EXPECT_TRUE(done);
  standin.rpc().setResult(robotMethod("RobotConfig.firmwareUpdate"), 0);
  EXPECT_EQ(service.robotServiceGetBoardFirmwareUpdateResultService(done), 0);
  EXPECT_FALSE(done);
  const auto sent = sentParams("RobotConfig.firmwareUpdate");
  ASSERT_EQ(sent.size(), 3u);
  // All three requests carry an empty fw, whatever image and length were passed.
  for (const json& p : sent) EXPECT_EQ(p, (json{{"fw", ""}}));

  std::string version = "old";
  EXPECT_EQ(service.robotServiceGetServerVersionInfo(version), 0);
  // "old" is replaced by the controller's version code as text; an RPC error throws.
  EXPECT_EQ(version, "23000");
  standin.rpc().setError("SystemInfo.getControlSoftwareVersionCode", -32000, "down");
  EXPECT_THROW(service.robotServiceGetServerVersionInfo(version), quor::common_interface::MorvException);
}

TEST_F(LegacyParameters, SafetyConfiguration) {
  rs::RobotSafetyConfig config{};
  const std::uint16_t joints[6] = {100, 100, 100, 120, 120, 120};
  std::memcpy(config.jointSpeedLimit, joints, sizeof joints);
  config.tcpSpeedLimit = 2000;
  config.tcpForceLimit = 150;
  config.momentumLimit = 25;
  config.powerLimit = 300;
  config.operationalMode = 2;
  testing::internal::CaptureStderr();  // the default log handler writes to the stderr file
  EXPECT_EQ(service.robotServiceSetRobotSafetyConfig(config), 0) << err.text();
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("[Warning]"), std::string::npos) << logged;
  EXPECT_NE(logged.find("every other safety limit is sent as 0"), std::string::npos) << logged;
  // Only the first parameter set carries the configured limits; the second goes out with an empty
  // qdmax and zero power.
  const json sent = sentParams("RobotConfig.confirmSafetyParameters").back().at("parameters");
  EXPECT_EQ(sent["params"][0]["qdmax"], json({100.0, 100.0, 100.0, 120.0, 120.0, 120.0}));
  EXPECT_EQ(sent["params"][0]["power"], 300.0);
  EXPECT_EQ(sent["params"][0]["tcp_force"], 150.0);
  EXPECT_EQ(sent["params"][1]["qdmax"], json::array());
  EXPECT_EQ(sent["params"][1]["power"], 0.0);
  EXPECT_EQ(sent["tp_3pe_for_handguide"], 0);
  EXPECT_EQ(sentParams("RobotManage.setOperationalMode").back(), (json{{"mode", "Manual"}}));

  // Both requests go out; the first refusal is the result (was 0).
  standin.rpc().setResult(robotMethod("RobotConfig.confirmSafetyParameters"), 3);
  config.operationalMode = 1;
  // The confirmation's 3 becomes the result, yet the mode request still goes out.
  EXPECT_EQ(service.robotServiceSetRobotSafetyConfig(config), 3);
  EXPECT_EQ(sentParams("RobotManage.setOperationalMode").back(), (json{{"mode", "Automatic"}}));
  standin.rpc().setResult(robotMethod("RobotConfig.confirmSafetyParameters"), 0);
  standin.rpc().setResult(robotMethod("RobotManage.setOperationalMode"), 4);
  // With the confirmation accepted, the mode request's 4 is returned.
  EXPECT_EQ(service.robotServiceSetRobotSafetyConfig(config), 4);

  // A mode byte without an operational mode: nothing sent.
  const std::size_t before = standin.rpc().requestCount();
  config.operationalMode = 3;
  // Mode 3 maps to no operational mode: ErrParam, with no request sent.
  EXPECT_EQ(service.robotServiceSetRobotSafetyConfig(config), rs::ErrParam);
  EXPECT_EQ(standin.rpc().requestCount(), before);
}

TEST_F(LegacyParameters, JointCommonData) {
  const std::size_t before = standin.rpc().requestCount();
  // A null array gives kLegacyFailure and a zero count kLegacyNotImplemented, both before any
  // request.
  EXPECT_EQ(service.robotServiceGetJointCommonData(nullptr, 6), rs::kLegacyFailure);
  rs::JointCommonData one{};
  EXPECT_EQ(service.robotServiceGetJointCommonData(&one, 0), rs::kLegacyNotImplemented);
  EXPECT_EQ(standin.rpc().requestCount(), before);

  standin.rpc().setResult(robotMethod("RobotState.getJointCurrents"), Values{1.9, -1.9, 70000.5, 0, 0, 0});
  standin.rpc().setResult(robotMethod("RobotState.getJointTargetSpeeds"), Values{3e9, -3e9, 0.5, 0, 0, 0});
  standin.rpc().setResult(robotMethod("RobotState.getJointTemperatures"), Values{35.7, 36, 37, 38, 39, 40});
  // Seven records filled with 0x44; record 6 is kept to show later calls leave records beyond the
  // count alone.
  rs::JointCommonData data[7];
  std::memset(data, 0x44, sizeof data);
  const rs::JointCommonData untouched = data[6];
  // kLegacyNotImplemented is returned even when every record is filled.
  ASSERT_EQ(service.robotServiceGetJointCommonData(data, 6), rs::kLegacyNotImplemented) << err.text();
  // Currents truncate toward zero (1.9 to 1, -1.9 to -1) and wrap to 16 bits (70000 - 65536 =
  // 4464), while target speeds clamp to the 32-bit range.
  EXPECT_EQ(+data[0].current, 1);
  EXPECT_EQ(+data[1].current, -1);
  EXPECT_EQ(+data[2].current, 4464);  // low 16 bits of 70000
  EXPECT_EQ(+data[0].targetSpeed, 2147483647);
  EXPECT_EQ(+data[1].targetSpeed, -2147483647 - 1);
  EXPECT_EQ(+data[0].temperature, 35);
  EXPECT_EQ(+data[3].maxSpeed, 3);  // 3.93 rad/s, no unit conversion
  EXPECT_EQ(+data[3].maxAcceleration, 12);
  // Position limits come out as -6 and 6.
  EXPECT_EQ(+data[0].minPosition, -6);
  EXPECT_EQ(+data[0].maxPosition, 6);
  EXPECT_EQ(+data[0].servoMode, 0);  // the stand-in's robot is powered off: Open
  const unsigned char gap[4] = {0x44, 0x44, 0x44, 0x44};
  EXPECT_EQ(std::memcmp(data[0].reserved0, gap, sizeof gap), 0);  // bytes the call does not write
  EXPECT_EQ(sentParams("RobotState.getJointCurrents").size(), 6u);  // ten requests per joint

  // More joints than the answers cover: those covered are filled, then 10010.
  std::memset(data, 0x44, sizeof data);
  // Seven joints but six answers: records 0 to 5 are filled, record 6 keeps its 0x44 bytes, and
  // the result is ErrResolveResponse.
  EXPECT_EQ(service.robotServiceGetJointCommonData(data, 7), rs::ErrResolveResponse);
  EXPECT_EQ(+data[5].current, 0);
  EXPECT_EQ(std::memcmp(&data[6], &untouched, sizeof untouched), 0);

  // A failed request: its code; records filled before keep their values.
  std::memset(data, 0x44, sizeof data);
  standin.rpc().setResult(robotMethod("RobotConfig.getJointMaxPositions"), Values{1, 2});
  // Only two max positions for three joints: records 0 and 1 are filled, then ErrResolveResponse.
  EXPECT_EQ(service.robotServiceGetJointCommonData(data, 3), rs::ErrResolveResponse);
  EXPECT_EQ(+data[1].maxPosition, 2);
  standin.rpc().setError(robotMethod("RobotConfig.getJointMaxPositions"), -32000, "lost");
  // An RPC error maps to ErrSendRequest, and record 1 keeps the 2 from the call before.
  EXPECT_EQ(service.robotServiceGetJointCommonData(data, 3), rs::ErrSendRequest);
  EXPECT_EQ(+data[1].maxPosition, 2);
}

TEST_F(LegacyParameters, RegulatedSpeedMode) {
  const std::size_t before = standin.rpc().requestCount();
  // Disabling sends no request.
  EXPECT_EQ(service.robotServiceEnableRegulateSpeedMode(false), 0);
  EXPECT_EQ(standin.rpc().requestCount(), before);

  const std::string speeds = robotMethod("RobotState.getJointSpeeds");
  setReferenceSpeed(1.0);
  struct Case {
    double speed;
    int result;
    double fraction;  // sent, or -1 for nothing sent
  };
  // Only the first joint's speed counts, since the other joints' 9s pass; at reference 1.0, 0.5
  // sends 0.5, -0.25 sends 0.25, and magnitudes above the reference give ErrParam with nothing
  // sent.
  for (const Case& c : {Case{0.5, 0, 0.5}, Case{-0.25, 0, 0.25}, Case{1.5, rs::ErrParam, -1},
                        Case{-1.5, rs::ErrParam, -1}}) {
    standin.rpc().setResult(speeds, Values{c.speed, 9, 9, 9, 9, 9});
    const std::size_t sent = sentParams("MotionControl.setSpeedFraction").size();
    EXPECT_EQ(service.robotServiceEnableRegulateSpeedMode(true), c.result) << c.speed;
    const auto fractions = sentParams("MotionControl.setSpeedFraction");
    if (c.fraction < 0) {
      EXPECT_EQ(fractions.size(), sent) << c.speed;
    } else {
      ASSERT_EQ(fractions.size(), sent + 1) << c.speed;
      EXPECT_EQ(fractions.back().at("fraction").get<double>(), c.fraction);
    }
  }

  // No usable reference: refused before the fraction is sent.
  standin.rpc().setResult(speeds, Values{0.5, 0, 0, 0, 0, 0});
  // A zero or negative reference is refused before any fraction is sent.
  for (const double reference : {0.0, -1.0}) {
    setReferenceSpeed(reference);
    const std::size_t sent = sentParams("MotionControl.setSpeedFraction").size();
    EXPECT_EQ(service.robotServiceEnableRegulateSpeedMode(true), rs::ErrParam) << reference;
    EXPECT_EQ(sentParams("MotionControl.setSpeedFraction").size(), sent);
  }

  // The controller's answer is the result (was 0).
  setReferenceSpeed(2.0);
  standin.rpc().setResult(robotMethod("MotionControl.setSpeedFraction"), 6);
  // The fraction request's answer 6 is returned; an empty speed list gives ErrResolveResponse.
  EXPECT_EQ(service.robotServiceEnableRegulateSpeedMode(true), 6);
  standin.rpc().setResult(speeds, json::array());
  EXPECT_EQ(service.robotServiceEnableRegulateSpeedMode(true), rs::ErrResolveResponse);
}

}  // namespace
}  // namespace legacy_test
