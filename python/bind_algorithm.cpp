// SyncMove and RobotAlgorithm. Task sets are taken only as set or frozenset
// of str; generatePayloadIdentifyTraj takes a record that has no Python class,
// so every call of it is refused with TypeError and nothing is sent.
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/robot_algorithm.h"
#include "morv/interfaces/sync_move.h"

namespace pymorv {

namespace ci = quor::common_interface;

void bindSyncMove(py::module_& m) {
  using SM = ci::SyncMove;
  SharedClass<SM>(m, "SyncMove")
      .def(py::init<>())
      .PYMORV_METHOD(SM, sync)
      .PYMORV_METHOD(SM, syncMoveOn)
      .PYMORV_METHOD(SM, syncMoveSegment)
      .PYMORV_METHOD(SM, syncMoveOff)
      .PYMORV_METHOD(SM, syncMoveUndo)
      .PYMORV_METHOD(SM, waitSyncTasks)
      .PYMORV_METHOD(SM, isSyncMoveOn)
      .PYMORV_METHOD(SM, syncMoveSuspend)
      .PYMORV_METHOD(SM, syncMoveResume);
}

void bindRobotAlgorithm(py::module_& m) {
  using RA = ci::RobotAlgorithm;
  SharedClass<RA>(m, "RobotAlgorithm")
      .def(py::init<>())
      .PYMORV_METHOD(RA, calibrateTcpForceSensor)
      .PYMORV_METHOD(RA, calibrateTcpForceSensor2)
      .PYMORV_METHOD(RA, payloadIdentify)
      .PYMORV_METHOD(RA, payloadCalculateFinished)
      .PYMORV_METHOD(RA, getPayloadIdentifyResult)
      .PYMORV_METHOD(RA, generatePayloadIdentifyTraj)
      .PYMORV_METHOD(RA, payloadIdentifyTrajGenFinished)
      .PYMORV_METHOD(RA, frictionModelIdentify)
      .PYMORV_METHOD(RA, calibWorkpieceCoordinatePara)
      .PYMORV_METHOD(RA, forwardDynamics)
      .PYMORV_METHOD(RA, forwardKinematics)
      .PYMORV_METHOD(RA, forwardToolKinematics)
      .PYMORV_METHOD(RA, inverseKinematics)
      .PYMORV_METHOD(RA, inverseKinematicsAll)
      .PYMORV_METHOD(RA, inverseToolKinematics)
      .PYMORV_METHOD(RA, inverseToolKinematicsAll)
      .PYMORV_METHOD(RA, pathMovej)
      .PYMORV_METHOD(RA, pathBlend3Points);
}

}  // namespace pymorv
