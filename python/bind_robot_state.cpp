// RobotState and RobotManage of one robot, every method in the library's
// declared order. RobotState's queries take no argument; enum results come
// back as members of the Python enums, which are registered later in the
// module body and looked up at call time.
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/robot_manage.h"
#include "morv/interfaces/robot_state.h"

namespace pymorv {

// Registered from bindRobotInterfaces just before bindRobotState; neither depends on the other.
// Both only need to run before RobotInterface.getRobotManage or getRobotState is first called.
// Python can also build a RobotManage directly with the default constructor, which gives an object
// separate from the robot's shared one.
void bindRobotManage(py::module_& m) {
  using C = quor::common_interface::RobotManage;
  // Each chained line adds one member of C. A library exception thrown inside any of them, such as
  // poweron or startup, surfaces as MorvException carrying the exception's text. A wrong argument
  // type raises TypeError before the member runs.
  SharedClass<C>(m, "RobotManage")
      .def(py::init<>())
      .PYMORV_METHOD(C, poweron)
      .PYMORV_METHOD(C, startup)
      .PYMORV_METHOD(C, poweroff)
      .PYMORV_METHOD(C, backdrive)
      .PYMORV_METHOD(C, freedrive)
      .PYMORV_METHOD(C, handguideMode)
      .PYMORV_METHOD(C, exitHandguideMode)
      .PYMORV_METHOD(C, getHandguideStatus)
      .PYMORV_METHOD(C, getHandguideTrigger)
      .PYMORV_METHOD(C, setSim)
      .PYMORV_METHOD(C, setOperationalMode)
      .PYMORV_METHOD(C, getOperationalMode)
      .PYMORV_METHOD(C, getRobotControlMode)
      .PYMORV_METHOD(C, isSimulationEnabled)
      .PYMORV_METHOD(C, isFreedriveEnabled)
      .PYMORV_METHOD(C, isBackdriveEnabled)
      .PYMORV_METHOD(C, setUnlockProtectiveStop)
      .PYMORV_METHOD(C, startRecord)
      .PYMORV_METHOD(C, stopRecord)
      .PYMORV_METHOD(C, pauseRecord)
      .PYMORV_METHOD(C, restartInterfaceBoard)
      .PYMORV_METHOD(C, setLinkModeEnable)
      .PYMORV_METHOD(C, isLinkModeEnabled);
}

// Registered after bindRobotManage. It can safely run before the enums exist, because enum results
// are resolved only when a method returns. A query whose enum is not yet registered when it is
// called would fail to convert its result and raise TypeError instead.
void bindRobotState(py::module_& m) {
  using C = quor::common_interface::RobotState;
  // Calling any of these queries with an argument raises TypeError before the library is reached.
  // Otherwise a TypeError can only come from converting the result. Any std::vector result arrives
  // as a new Python list, so editing it leaves the robot's state unchanged.
  SharedClass<C>(m, "RobotState")
      .def(py::init<>())
      .PYMORV_METHOD(C, getRobotModeType)
      .PYMORV_METHOD(C, getSafetyModeType)
      .PYMORV_METHOD(C, isPowerOn)
      .PYMORV_METHOD(C, isSteady)
      .PYMORV_METHOD(C, isCollisionOccurred)
      .PYMORV_METHOD(C, isWithinSafetyLimits)
      .PYMORV_METHOD(C, getTcpPose)
      .PYMORV_METHOD(C, getTargetTcpPose)
      .PYMORV_METHOD(C, getToolPose)
      .PYMORV_METHOD(C, getTcpSpeed)
      .PYMORV_METHOD(C, getTcpForce)
      .PYMORV_METHOD(C, getElbowPosistion)
      .PYMORV_METHOD(C, getElbowVelocity)
      .PYMORV_METHOD(C, getBaseForce)
      .PYMORV_METHOD(C, getTcpTargetPose)
      .PYMORV_METHOD(C, getTcpTargetSpeed)
      .PYMORV_METHOD(C, getTcpTargetForce)
      .PYMORV_METHOD(C, getJointState)
      .PYMORV_METHOD(C, getJointServoMode)
      .PYMORV_METHOD(C, getJointPositions)
      .PYMORV_METHOD(C, getJointSpeeds)
      .PYMORV_METHOD(C, getJointAccelerations)
      .PYMORV_METHOD(C, getJointTorqueSensors)
      .PYMORV_METHOD(C, getBaseForceSensor)
      .PYMORV_METHOD(C, getTcpForceSensors)
      .PYMORV_METHOD(C, getJointCurrents)
      .PYMORV_METHOD(C, getJointVoltages)
      .PYMORV_METHOD(C, getJointTemperatures)
      .PYMORV_METHOD(C, getJointUniqueIds)
      .PYMORV_METHOD(C, getJointFirmwareVersions)
      .PYMORV_METHOD(C, getJointHardwareVersions)
      .PYMORV_METHOD(C, getMasterBoardUniqueId)
      .PYMORV_METHOD(C, getMasterBoardFirmwareVersion)
      .PYMORV_METHOD(C, getMasterBoardHardwareVersion)
      .PYMORV_METHOD(C, getSlaveBoardUniqueId)
      .PYMORV_METHOD(C, getSlaveBoardFirmwareVersion)
      .PYMORV_METHOD(C, getSlaveBoardHardwareVersion)
      .PYMORV_METHOD(C, getToolUniqueId)
      .PYMORV_METHOD(C, getToolFirmwareVersion)
      .PYMORV_METHOD(C, getToolHardwareVersion)
      .PYMORV_METHOD(C, getPedestalUniqueId)
      .PYMORV_METHOD(C, getPedestalFirmwareVersion)
      .PYMORV_METHOD(C, getPedestalHardwareVersion)
      .PYMORV_METHOD(C, getJointTargetPositions)
      .PYMORV_METHOD(C, getJointTargetSpeeds)
      .PYMORV_METHOD(C, getJointTargetAccelerations)
      .PYMORV_METHOD(C, getJointTargetTorques)
      .PYMORV_METHOD(C, getJointTargetCurrents)
      .PYMORV_METHOD(C, getControlBoxTemperature)
      .PYMORV_METHOD(C, getControlBoxHumidity)
      .PYMORV_METHOD(C, getMainVoltage)
      .PYMORV_METHOD(C, getMainCurrent)
      .PYMORV_METHOD(C, getRobotVoltage)
      .PYMORV_METHOD(C, getRobotCurrent);
}

}  // namespace pymorv
