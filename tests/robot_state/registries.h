// Every method of RobotState and RobotManage, by name, callable with its
// arguments as JSON (which also proves each exact signature exists).
#pragma once

#include "conformance.h"
#include "morv/interfaces/robot_manage.h"
#include "morv/interfaces/robot_state.h"

namespace robot_state_registries {

using conformance::invoker;
using quor::common_interface::RobotManage;
using quor::common_interface::RobotState;

// #name turns the method name into the key, so STATE_ENTRY(isPowerOn) becomes {"isPowerOn",
// invoker(&RobotState::isPowerOn)}; the key always matches the C++ name, and a removed or renamed
// method stops this header from compiling.
#define STATE_ENTRY(name) {#name, invoker(&RobotState::name)}
// The same for RobotManage; both macros are undefined at the end of the header so they do not leak
// into the files that include it.
#define MANAGE_ENTRY(name) {#name, invoker(&RobotManage::name)}

// In declared order; invoker() also pins each exact signature.
inline const conformance::Registry<RobotState> kRobotState = {
    STATE_ENTRY(getRobotModeType),
    STATE_ENTRY(getSafetyModeType),
    STATE_ENTRY(isPowerOn),
    STATE_ENTRY(isSteady),
    STATE_ENTRY(isCollisionOccurred),
    STATE_ENTRY(isWithinSafetyLimits),
    STATE_ENTRY(getTcpPose),
    STATE_ENTRY(getTargetTcpPose),
    STATE_ENTRY(getToolPose),
    STATE_ENTRY(getTcpSpeed),
    STATE_ENTRY(getTcpForce),
    STATE_ENTRY(getElbowPosistion),
    STATE_ENTRY(getElbowVelocity),
    STATE_ENTRY(getBaseForce),
    STATE_ENTRY(getTcpTargetPose),
    STATE_ENTRY(getTcpTargetSpeed),
    STATE_ENTRY(getTcpTargetForce),
    STATE_ENTRY(getJointState),
    STATE_ENTRY(getJointServoMode),
    STATE_ENTRY(getJointPositions),
    STATE_ENTRY(getJointSpeeds),
    STATE_ENTRY(getJointAccelerations),
    STATE_ENTRY(getJointTorqueSensors),
    STATE_ENTRY(getBaseForceSensor),
    STATE_ENTRY(getTcpForceSensors),
    STATE_ENTRY(getJointCurrents),
    STATE_ENTRY(getJointVoltages),
    STATE_ENTRY(getJointTemperatures),
    STATE_ENTRY(getJointUniqueIds),
    STATE_ENTRY(getJointFirmwareVersions),
    STATE_ENTRY(getJointHardwareVersions),
    STATE_ENTRY(getMasterBoardUniqueId),
    STATE_ENTRY(getMasterBoardFirmwareVersion),
    STATE_ENTRY(getMasterBoardHardwareVersion),
    STATE_ENTRY(getSlaveBoardUniqueId),
    STATE_ENTRY(getSlaveBoardFirmwareVersion),
    STATE_ENTRY(getSlaveBoardHardwareVersion),
    STATE_ENTRY(getToolUniqueId),
    STATE_ENTRY(getToolFirmwareVersion),
    STATE_ENTRY(getToolHardwareVersion),
    STATE_ENTRY(getPedestalUniqueId),
    STATE_ENTRY(getPedestalFirmwareVersion),
    STATE_ENTRY(getPedestalHardwareVersion),
    STATE_ENTRY(getJointTargetPositions),
    STATE_ENTRY(getJointTargetSpeeds),
    STATE_ENTRY(getJointTargetAccelerations),
    STATE_ENTRY(getJointTargetTorques),
    STATE_ENTRY(getJointTargetCurrents),
    STATE_ENTRY(getControlBoxTemperature),
    STATE_ENTRY(getControlBoxHumidity),
    STATE_ENTRY(getMainVoltage),
    STATE_ENTRY(getMainCurrent),
    STATE_ENTRY(getRobotVoltage),
    STATE_ENTRY(getRobotCurrent),
};

// Keys are bare method names, and the caller adds the robot and class prefix (for example
// "rob1.RobotManage"); the conformance test requires exactly 23 entries here and 54 in
// kRobotState, so an entry dropped from either list fails there. Being inline const, each registry
// is one object shared by every file that includes this header.
inline const conformance::Registry<RobotManage> kRobotManage = {
    MANAGE_ENTRY(poweron),
    MANAGE_ENTRY(startup),
    MANAGE_ENTRY(poweroff),
    MANAGE_ENTRY(backdrive),
    MANAGE_ENTRY(freedrive),
    MANAGE_ENTRY(handguideMode),
    MANAGE_ENTRY(exitHandguideMode),
    MANAGE_ENTRY(getHandguideStatus),
    MANAGE_ENTRY(getHandguideTrigger),
    MANAGE_ENTRY(setSim),
    MANAGE_ENTRY(setOperationalMode),
    MANAGE_ENTRY(getOperationalMode),
    MANAGE_ENTRY(getRobotControlMode),
    MANAGE_ENTRY(isSimulationEnabled),
    MANAGE_ENTRY(isFreedriveEnabled),
    MANAGE_ENTRY(isBackdriveEnabled),
    MANAGE_ENTRY(setUnlockProtectiveStop),
    MANAGE_ENTRY(startRecord),
    MANAGE_ENTRY(stopRecord),
    MANAGE_ENTRY(pauseRecord),
    MANAGE_ENTRY(restartInterfaceBoard),
    MANAGE_ENTRY(setLinkModeEnable),
    MANAGE_ENTRY(isLinkModeEnabled),
};

#undef STATE_ENTRY
#undef MANAGE_ENTRY

}  // namespace robot_state_registries
