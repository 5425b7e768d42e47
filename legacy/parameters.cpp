// Legacy firmware, version, safety configuration, joint data table, speed
// regulation and the parameter records kept in the object.
#include <cstring>
#include <string>
#include <vector>

#include "legacy_errors.h"
#include "morv/core/log.h"
#include "morv/interfaces/motion_control.h"
#include "morv/interfaces/robot_config.h"
#include "morv/interfaces/robot_manage.h"
#include "morv/interfaces/robot_state.h"
#include "morv/interfaces/system_info.h"
#include "morv/legacy/service_interface.h"
#include "narrow.h"
#include "parameter_forms.h"
#include "service_interface_impl.h"

namespace {

namespace rs = morv_robot_namespace;
namespace lg = quor::legacy;
using lg::ServiceInterfaceImpl;
using quor::common_interface::OperationalModeType;

// Copies the whole record byte for byte with memcpy, so Record must be trivially copyable; there
// is no failure path and it always returns ErrSuccess, which the setters and getters below pass on
// as their own result.
template <typename Record>
int copyRecord(const Record& from, Record& to) {
  std::memcpy(&to, &from, sizeof(Record));
  return rs::ErrSuccess;
}

/// One joint's record from the ten answers; false when an answer does not
/// reach joint i (the record is then left as it was).
struct JointAnswers {
  // The nine double lists and servoModes each hold one controller answer indexed by joint; six
  // come from the robot state and four from the robot config.
  std::vector<double> currents, temperatures, targetCurrents, targetSpeeds, targetPositions, maxSpeeds,
      maxAccelerations, minPositions, maxPositions;
  std::vector<quor::common_interface::JointServoModeType> servoModes;

  // Joint i is covered only when every one of the ten lists is longer than i; one short answer,
  // even an empty one, fails the whole joint.
  bool cover(std::size_t i) const {
    for (const auto* list : {&currents, &temperatures, &targetCurrents, &targetSpeeds, &targetPositions,
                             &maxSpeeds, &maxAccelerations, &minPositions, &maxPositions}) {
      if (list->size() <= i) return false;
    }
    return servoModes.size() > i;
  }

  // Narrows each value as parameter_forms.h describes: jointDataInt32 truncates towards zero (-2.9
  // gives -2), and a 16-bit field keeps only the low 16 bits, so a temperature of 70000 becomes
  // 4464. The vectors are indexed unchecked, so call this only after cover(i) has returned true.
  void write(std::size_t i, rs::JointCommonData& record) const {
    record.current = lg::jointDataInt16(currents[i]);
    record.temperature = lg::jointDataInt16(temperatures[i]);
    record.servoMode = lg::low16Bits(static_cast<int>(servoModes[i]));
    record.targetCurrent = lg::jointDataInt32(targetCurrents[i]);
    record.targetSpeed = lg::jointDataInt32(targetSpeeds[i]);
    record.targetPosition = lg::jointDataInt32(targetPositions[i]);
    record.maxSpeed = lg::jointDataInt16(maxSpeeds[i]);
    record.maxAcceleration = lg::jointDataInt16(maxAccelerations[i]);
    record.minPosition = lg::jointDataInt32(minPositions[i]);
    record.maxPosition = lg::jointDataInt32(maxPositions[i]);
  }
};

}  // namespace

// The command, data and length arguments are not used; the call passes an empty string to
// firmwareUpdate and returns its result through withLegacyHandler.
int ServiceInterface::robotServiceUpdateRobotBoardFirmware(rs::update_board_firmware_cmd /*command*/,
                                                           const void* /*data*/, unsigned short /*length*/) {
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] { return self.robot()->getRobotConfig()->firmwareUpdate(""); });
}

int ServiceInterface::robotServiceGetBoardFirmwareUpdateResultService(bool& done) {
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    // done is true when this firmwareUpdate call returns non-zero; that value is not passed on,
    // and the method itself reports ErrSuccess.
    done = self.robot()->getRobotConfig()->firmwareUpdate("") != 0;
    return static_cast<int>(rs::ErrSuccess);
  });
}

int ServiceInterface::robotServiceGetServerVersionInfo(std::string& version) {
  // Runs outside withLegacyHandler and always reports ErrSuccess; a version code of 23000 yields
  // the text "23000".
  version = lg::versionText(impl->rpcClient->getSystemInfo()->getControlSoftwareVersionCode());
  return rs::ErrSuccess;
}

// A fixed text that does not depend on the controller's version code above.
std::string ServiceInterface::getVersion() { return "0.23.0"; }

int ServiceInterface::robotServiceSetRobotSafetyConfig(const rs::RobotSafetyConfig& config) {
  OperationalModeType mode = OperationalModeType::Disabled;
  // The mode byte is checked first, so a byte such as 3 returns ErrParam before the warning is
  // logged or any controller call is made.
  if (!lg::operationalModeOf(config.operationalMode, mode)) return rs::ErrParam;
  QUOR_LOG(quor::LogHandler(), quor::LogWarning)
      << "robotServiceSetRobotSafetyConfig: only the power, momentum, tool speed, tool force and joint speed limits "
         "are taken from the legacy configuration; every other safety limit is sent as 0";
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const auto robot = self.robot();
    // Both calls run even when the safety confirmation fails, and a non-zero confirmation result
    // takes precedence: confirmed 0 with moded 5 returns 5, while confirmed 7 returns 7 whatever
    // moded is.
    const int confirmed = robot->getRobotConfig()->confirmSafetyParameters(lg::safetyParametersOf(config));
    const int moded = robot->getRobotManage()->setOperationalMode(mode);
    return confirmed != 0 ? confirmed : moded;
  });
}

int ServiceInterface::robotServiceGetJointCommonData(rs::JointCommonData* data, int count) {
  // A null array fails at once; a count of zero or less skips the loop and still ends in
  // kLegacyNotImplemented.
  if (data == nullptr) return rs::kLegacyFailure;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    for (int i = 0; i < count; ++i) {
      // Each joint queries all ten answers again and uses only index i of each.
      const auto robot = self.robot();
      const auto state = robot->getRobotState();
      const auto config = robot->getRobotConfig();
      JointAnswers a;
      a.currents = state->getJointCurrents();
      a.temperatures = state->getJointTemperatures();
      a.servoModes = state->getJointServoMode();
      a.targetCurrents = state->getJointTargetCurrents();
      a.targetSpeeds = state->getJointTargetSpeeds();
      a.targetPositions = state->getJointTargetPositions();
      a.maxSpeeds = config->getJointMaxSpeeds();
      a.maxAccelerations = config->getJointMaxAccelerations();
      a.minPositions = config->getJointMinPositions();
      a.maxPositions = config->getJointMaxPositions();
      const auto joint = static_cast<std::size_t>(i);
      // Stops at the first joint the answers do not reach: the earlier entries of data are already
      // written, while this entry and later ones keep their old contents.
      if (!a.cover(joint)) return static_cast<int>(rs::ErrResolveResponse);
      a.write(joint, data[i]);
    }
    return rs::kLegacyNotImplemented;  // reported so even when every joint is filled
  });
}

int ServiceInterface::robotServiceEnableRegulateSpeedMode(bool enable) {
  // Disabling makes no controller call and always succeeds.
  if (!enable) return rs::ErrSuccess;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const auto robot = self.robot();
    const std::vector<double> speeds = robot->getRobotState()->getJointSpeeds();
    // Only the first joint's speed is used, and an empty answer cannot supply one.
    if (speeds.empty()) return static_cast<int>(rs::ErrResolveResponse);
    double fraction = 0.0;
    // Divides |speeds[0]| by the reference speed stored by robotServiceSetRegulateSpeedModeParam.
    // A speed of -0.5 with reference 2 gives a fraction of 0.25, while a speed of 3 with reference
    // 2 returns 10002 and sets no fraction.
    if (const int refused = lg::regulateSpeedFraction(speeds[0], self.regulateSpeedParam.referenceSpeed, fraction)) {
      return refused;
    }
    return robot->getMotionControl()->setSpeedFraction(fraction);
  });
}

int ServiceInterface::robotServiceSetRobotRecognitionParam(const rs::RobotRecongnitionParam& param) {
  // The record is kept in the object only, with no controller call; the getter returns the last
  // record stored here.
  return copyRecord(param, impl->recognitionParam);
}

int ServiceInterface::robotServiceGetRobotRecognitionParam(int /*unused*/, rs::RobotRecongnitionParam& param) {
  return copyRecord(impl->recognitionParam, param);
}

int ServiceInterface::robotServiceSetSeamTrackingParameters(const rs::SeamTracking& param) {
  return copyRecord(param, impl->seamTracking);
}

int ServiceInterface::robotServiceGetSeamTrackingParameters(rs::SeamTracking& param) {
  return copyRecord(impl->seamTracking, param);
}

int ServiceInterface::robotServiceSetRobotBaseParameters(const rs::RobotBaseParameters& param) {
  copyRecord(param, impl->baseParameters);
  return rs::kLegacyNotImplemented;  // stored, not applied
}

int ServiceInterface::robotServiceGetRobotBaseParameters(rs::RobotBaseParameters& param) {
  return copyRecord(impl->baseParameters, param);
}

int ServiceInterface::robotServiceSetRegulateSpeedModeParam(const rs::RegulateSpeedModeParamConfig_t& param) {
  // robotServiceEnableRegulateSpeedMode reads referenceSpeed from this stored record when the mode
  // is enabled; nothing is sent to the controller here.
  return copyRecord(param, impl->regulateSpeedParam);
}

int ServiceInterface::robotServiceGetRegulateSpeedModeParam(rs::RegulateSpeedModeParamConfig_t& param) {
  return copyRecord(impl->regulateSpeedParam, param);
}

int ServiceInterface::robotServiceSetRobotJointsParameter(const rs::RobotJointsParameter& param) {
  return copyRecord(param, impl->jointsParameter);
}

int ServiceInterface::robotServiceGetRobotJointsParameter(rs::RobotJointsParameter& param) {
  return copyRecord(impl->jointsParameter, param);
}
