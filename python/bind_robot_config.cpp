// RobotConfig: the configuration interface of one robot, all 60 methods in the
// library's declared order. confirmSafetyParameters and
// calcSafetyParametersCheckSum take RobotSafetyParameterRange, which has no
// Python class: they are registered all the same, and every call is refused
// with TypeError before anything is sent.
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/robot_config.h"

namespace pymorv {

// Called from bindRobotInterfaces right after the RobotInterface class and before
// bindMotionControl. This class must exist before RobotInterface.getRobotConfig is first called,
// because its result is turned into a Python object only then. A library exception thrown inside
// any of these methods reaches Python as MorvException, through the translator bindErrors
// registers for the whole module.
void bindRobotConfig(py::module_& m) {
  using C = quor::common_interface::RobotConfig;
  // The default constructor from py::init<>() builds a RobotConfig apart from the one
  // RobotInterface shares. pybind11 writes each method's signature when its line runs, so a
  // parameter type with no Python class shows up in help() under its C++ name. The TypeError for
  // such a method comes from argument conversion at call time, not from this registration, so
  // module import still succeeds.
  SharedClass<C>(m, "RobotConfig")
      .def(py::init<>())
      .PYMORV_METHOD(C, getDof)
      .PYMORV_METHOD(C, getName)
      .PYMORV_METHOD(C, getCycletime)
      .PYMORV_METHOD(C, setSlowDownFraction)
      .PYMORV_METHOD(C, getSlowDownFraction)
      .PYMORV_METHOD(C, getRobotType)
      .PYMORV_METHOD(C, getRobotSubType)
      .PYMORV_METHOD(C, getControlBoxType)
      .PYMORV_METHOD(C, getDefaultToolAcc)
      .PYMORV_METHOD(C, getDefaultToolSpeed)
      .PYMORV_METHOD(C, getDefaultJointAcc)
      .PYMORV_METHOD(C, getDefaultJointSpeed)
      .PYMORV_METHOD(C, setMountingPose)
      .PYMORV_METHOD(C, getMountingPose)
      .PYMORV_METHOD(C, setCollisionLevel)
      .PYMORV_METHOD(C, getCollisionLevel)
      .PYMORV_METHOD(C, setCollisionStopType)
      .PYMORV_METHOD(C, getCollisionStopType)
      .PYMORV_METHOD(C, setHomePosition)
      .PYMORV_METHOD(C, getHomePosition)
      .PYMORV_METHOD(C, setFreedriveDamp)
      .PYMORV_METHOD(C, getFreedriveDamp)
      .PYMORV_METHOD(C, getTcpForceSensorNames)
      .PYMORV_METHOD(C, selectTcpForceSensor)
      .PYMORV_METHOD(C, hasTcpForceSensor)
      .PYMORV_METHOD(C, setTcpForceOffset)
      .PYMORV_METHOD(C, getTcpForceOffset)
      .PYMORV_METHOD(C, getBaseForceSensorNames)
      .PYMORV_METHOD(C, selectBaseForceSensor)
      .PYMORV_METHOD(C, hasBaseForceSensor)
      .PYMORV_METHOD(C, setBaseForceOffset)
      .PYMORV_METHOD(C, getBaseForceOffset)
      .PYMORV_METHOD(C, setPersistentParameters)
      .PYMORV_METHOD(C, setKinematicsCompensate)
      .PYMORV_METHOD(C, setHardwareCustomParameters)
      .PYMORV_METHOD(C, getHardwareCustomParameters)
      .PYMORV_METHOD(C, setRobotZero)
      .PYMORV_METHOD(C, getKinematicsParam)
      .PYMORV_METHOD(C, getKinematicsCompensate)
      .PYMORV_METHOD(C, getSafetyParametersCheckSum)
      .PYMORV_METHOD(C, confirmSafetyParameters)
      .PYMORV_METHOD(C, calcSafetyParametersCheckSum)
      .PYMORV_METHOD(C, getJointMaxPositions)
      .PYMORV_METHOD(C, getJointMinPositions)
      .PYMORV_METHOD(C, getJointMaxSpeeds)
      .PYMORV_METHOD(C, getJointMaxAccelerations)
      .PYMORV_METHOD(C, getTcpMaxSpeeds)
      .PYMORV_METHOD(C, getTcpMaxAccelerations)
      .PYMORV_METHOD(C, toolSpaceInRange)
      .PYMORV_METHOD(C, setPayload)
      .PYMORV_METHOD(C, getPayload)
      .PYMORV_METHOD(C, getTcpOffset)
      .PYMORV_METHOD(C, getGravity)
      .PYMORV_METHOD(C, setGravity)
      .PYMORV_METHOD(C, setTcpOffset)
      .PYMORV_METHOD(C, setToolInertial)
      .PYMORV_METHOD(C, firmwareUpdate)
      .PYMORV_METHOD(C, getFirmwareUpdateProcess)
      .PYMORV_METHOD(C, setTcpForceSensorPose)
      .PYMORV_METHOD(C, getTcpForceSensorPose);
}

}  // namespace pymorv
