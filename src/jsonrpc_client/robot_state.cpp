/*
 * Implements each RobotState query as a one-line remote call generated by QUOR_ROBOT_STATE_QUERY,
 * grouped into modes, Cartesian state, joint state, hardware identity, joint targets, and control
 * box and supply. No arguments go out, and nothing is cached, so two reads in a row are two round
 * trips and may differ. Because the macro stringizes the method name, the wire name is the C++
 * name letter for letter, including getElbowPosistion. Renaming a method therefore changes the
 * remote call it makes.
 */
#include "morv/interfaces/robot_state.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

// Gives RobotState and RobotState1 their constructors, copying and destructor. Copies share one
// StubImpl and so one channel and prefix. A default-constructed handle holds none, so any query on
// it raises MorvException with "interface object has no RPC client" before anything is sent.
QUOR_DEFINE_INTERFACE_SHAPE(RobotState)

// Every query is parameterless and its wire name is its own name; the result
// type alone picks the reader (enums by wire name through json_forms.h,
// integers with the checked conversion).
#define QUOR_ROBOT_STATE_QUERY(T, name) \
  T RobotState::name() { return invoke<T>(impl_, #name); }

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;
using StringList = std::vector<std::string>;
using DoubleList = std::vector<double>;
using IntList = std::vector<int>;

// Modes and flags
QUOR_ROBOT_STATE_QUERY(RobotModeType, getRobotModeType)
QUOR_ROBOT_STATE_QUERY(SafetyModeType, getSafetyModeType)
QUOR_ROBOT_STATE_QUERY(bool, isPowerOn)
QUOR_ROBOT_STATE_QUERY(bool, isSteady)
QUOR_ROBOT_STATE_QUERY(bool, isCollisionOccurred)
QUOR_ROBOT_STATE_QUERY(bool, isWithinSafetyLimits)

// Cartesian state
QUOR_ROBOT_STATE_QUERY(DoubleList, getTcpPose)
QUOR_ROBOT_STATE_QUERY(DoubleList, getTargetTcpPose)
QUOR_ROBOT_STATE_QUERY(DoubleList, getToolPose)
QUOR_ROBOT_STATE_QUERY(DoubleList, getTcpSpeed)
QUOR_ROBOT_STATE_QUERY(DoubleList, getTcpForce)
QUOR_ROBOT_STATE_QUERY(DoubleList, getElbowPosistion)
QUOR_ROBOT_STATE_QUERY(DoubleList, getElbowVelocity)
QUOR_ROBOT_STATE_QUERY(DoubleList, getBaseForce)
QUOR_ROBOT_STATE_QUERY(DoubleList, getTcpTargetPose)
QUOR_ROBOT_STATE_QUERY(DoubleList, getTcpTargetSpeed)
QUOR_ROBOT_STATE_QUERY(DoubleList, getTcpTargetForce)

// Joint state and sensor readings
QUOR_ROBOT_STATE_QUERY(std::vector<JointStateType>, getJointState)
QUOR_ROBOT_STATE_QUERY(std::vector<JointServoModeType>, getJointServoMode)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointPositions)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointSpeeds)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointAccelerations)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointTorqueSensors)
QUOR_ROBOT_STATE_QUERY(DoubleList, getBaseForceSensor)
QUOR_ROBOT_STATE_QUERY(DoubleList, getTcpForceSensors)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointCurrents)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointVoltages)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointTemperatures)

// Hardware identity and versions
QUOR_ROBOT_STATE_QUERY(StringList, getJointUniqueIds)
QUOR_ROBOT_STATE_QUERY(IntList, getJointFirmwareVersions)
QUOR_ROBOT_STATE_QUERY(IntList, getJointHardwareVersions)
QUOR_ROBOT_STATE_QUERY(std::string, getMasterBoardUniqueId)
QUOR_ROBOT_STATE_QUERY(int, getMasterBoardFirmwareVersion)
QUOR_ROBOT_STATE_QUERY(int, getMasterBoardHardwareVersion)
QUOR_ROBOT_STATE_QUERY(std::string, getSlaveBoardUniqueId)
QUOR_ROBOT_STATE_QUERY(int, getSlaveBoardFirmwareVersion)
QUOR_ROBOT_STATE_QUERY(int, getSlaveBoardHardwareVersion)
QUOR_ROBOT_STATE_QUERY(std::string, getToolUniqueId)
QUOR_ROBOT_STATE_QUERY(int, getToolFirmwareVersion)
QUOR_ROBOT_STATE_QUERY(int, getToolHardwareVersion)
QUOR_ROBOT_STATE_QUERY(std::string, getPedestalUniqueId)
QUOR_ROBOT_STATE_QUERY(int, getPedestalFirmwareVersion)
QUOR_ROBOT_STATE_QUERY(int, getPedestalHardwareVersion)

// Joint targets
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointTargetPositions)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointTargetSpeeds)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointTargetAccelerations)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointTargetTorques)
QUOR_ROBOT_STATE_QUERY(DoubleList, getJointTargetCurrents)

// Control box and supply
QUOR_ROBOT_STATE_QUERY(double, getControlBoxTemperature)
QUOR_ROBOT_STATE_QUERY(double, getControlBoxHumidity)
QUOR_ROBOT_STATE_QUERY(double, getMainVoltage)
QUOR_ROBOT_STATE_QUERY(double, getMainCurrent)
QUOR_ROBOT_STATE_QUERY(double, getRobotVoltage)
QUOR_ROBOT_STATE_QUERY(double, getRobotCurrent)

}  // namespace common_interface
}  // namespace quor
