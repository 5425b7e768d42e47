// MotionControl. moveCircle2 and moveSpiral take records that have no Python
// class, so pybind11 refuses every call of them with TypeError and sends
// nothing; their signature lines name the records by their library names.
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/motion_control.h"

namespace pymorv {

namespace ci = quor::common_interface;

// Called from bindRobotInterfaces after the RobotInterface class is registered. pybind11 looks up
// the Python type of a returned object only at call time, so RobotInterface.getMotionControl works
// as long as this runs before its first call. The pybind11/stl.h include lets any std container in
// these signatures cross as a Python list or dict. That list or dict is a new copy on each call,
// so changing it in Python does not change the C++ value.
void bindMotionControl(py::module_& m) {
  using MC = ci::MotionControl;
  // py::init<>() lets Python build a MotionControl with the library's default constructor. That
  // object is distinct from the shared one RobotInterface.getMotionControl hands out. Each chained
  // line adds one member of MC. If a call's arguments fail conversion, Python gets a TypeError
  // that lists the accepted signature, and the library member is never entered.
  SharedClass<MC>(m, "MotionControl")
      .def(py::init<>())
      .PYMORV_METHOD(MC, getEqradius)
      .PYMORV_METHOD(MC, setEqradius)
      .PYMORV_METHOD(MC, getSpeedFraction)
      .PYMORV_METHOD(MC, setSpeedFraction)
      .PYMORV_METHOD(MC, speedFractionCritical)
      .PYMORV_METHOD(MC, isSpeedFractionCritical)
      .PYMORV_METHOD(MC, isBlending)
      .PYMORV_METHOD(MC, pathOffsetEnable)
      .PYMORV_METHOD(MC, pathOffsetSet)
      .PYMORV_METHOD(MC, pathOffsetDisable)
      .PYMORV_METHOD(MC, jointOffsetEnable)
      .PYMORV_METHOD(MC, jointOffsetSet)
      .PYMORV_METHOD(MC, jointOffsetDisable)
      .PYMORV_METHOD(MC, getTrajectoryQueueSize)
      .PYMORV_METHOD(MC, getQueueSize)
      .PYMORV_METHOD(MC, getExecId)
      .PYMORV_METHOD(MC, getDuration)
      .PYMORV_METHOD(MC, getMotionLeftTime)
      .PYMORV_METHOD(MC, getProgress)
      .PYMORV_METHOD(MC, setWorkObjectHold)
      .PYMORV_METHOD(MC, getWorkObjectHold)
      .PYMORV_METHOD(MC, getPauseJointPositions)
      .PYMORV_METHOD(MC, setServoMode)
      .PYMORV_METHOD(MC, isServoModeEnabled)
      .PYMORV_METHOD(MC, servoJoint)
      .PYMORV_METHOD(MC, followJoint)
      .PYMORV_METHOD(MC, followLine)
      .PYMORV_METHOD(MC, speedJoint)
      .PYMORV_METHOD(MC, resumeSpeedJoint)
      .PYMORV_METHOD(MC, speedLine)
      .PYMORV_METHOD(MC, resumeSpeedLine)
      .PYMORV_METHOD(MC, moveSpline)
      .PYMORV_METHOD(MC, moveJoint)
      .PYMORV_METHOD(MC, resumeMoveJoint)
      .PYMORV_METHOD(MC, moveLine)
      .PYMORV_METHOD(MC, moveProcess)
      .PYMORV_METHOD(MC, resumeMoveLine)
      .PYMORV_METHOD(MC, moveCircle)
      .PYMORV_METHOD(MC, setCirclePathMode)
      .PYMORV_METHOD(MC, moveCircle2)
      .PYMORV_METHOD(MC, pathBufferAlloc)
      .PYMORV_METHOD(MC, pathBufferAppend)
      .PYMORV_METHOD(MC, pathBufferEval)
      .PYMORV_METHOD(MC, pathBufferValid)
      .PYMORV_METHOD(MC, pathBufferFree)
      .PYMORV_METHOD(MC, pathBufferList)
      .PYMORV_METHOD(MC, movePathBuffer)
      .PYMORV_METHOD(MC, moveIntersection)
      .PYMORV_METHOD(MC, stopJoint)
      .PYMORV_METHOD(MC, resumeStopJoint)
      .PYMORV_METHOD(MC, stopLine)
      .PYMORV_METHOD(MC, resumeStopLine)
      .PYMORV_METHOD(MC, weaveStart)
      .PYMORV_METHOD(MC, weaveEnd)
      .PYMORV_METHOD(MC, storePath)
      .PYMORV_METHOD(MC, stopMove)
      .PYMORV_METHOD(MC, startMove)
      .PYMORV_METHOD(MC, clearPath)
      .PYMORV_METHOD(MC, restoPath)
      .PYMORV_METHOD(MC, setFuturePointSamplePeriod)
      .PYMORV_METHOD(MC, getFuturePathPointsJoint)
      .PYMORV_METHOD(MC, conveyorTrackCircle)
      .PYMORV_METHOD(MC, conveyorTrackLine)
      .PYMORV_METHOD(MC, conveyorTrackStop)
      .PYMORV_METHOD(MC, moveSpiral);
}

}  // namespace pymorv
