// Result codes of the legacy interface and their texts.
#pragma once

#include "morv/core/export.h"

namespace morv_robot_namespace {

/// Legacy result codes (0: success).
enum RobotErrorCode : int {
  ErrSuccess = 0,
  ErrBase = 10000,
  ErrFailed = 10001,
  ErrParam = 10002,
  ErrSocketConnect = 10003,
  ErrSocketDisconnect = 10004,
  ErrCreateRequest = 10005,
  ErrInternalVariable = 10006,
  ErrRequestTimeout = 10007,
  ErrSendRequest = 10008,
  ErrResponseNull = 10009,
  ErrResolveResponse = 10010,
  ErrForwardKin = 10011,
  ErrInverseKin = 10012,
  ErrToolCalibration = 10013,
  ErrToolCalibrationParam = 10014,
  ErrCoordCalibration = 10015,
  ErrBaseToUser = 10016,
  ErrUserToBase = 10017,
  ErrMotionVariable = 10018,
  ErrMotionRequest = 10019,
  ErrMotionCreateRequest = 10020,
  ErrMoveInterrupted = 10021,
  ErrWaypointLength = 10022,
  ErrResponseHasError = 10023,
  ErrRealRobotMissing = 10024,
  ErrSlowStop = 11025,
  ErrFastStop = 11026,
  ErrPause = 11027,
  ErrContinue = 11028,
};

// Other results of legacy methods (not RobotErrorCode values). Any other
// value is a controller result passed through unchanged.
constexpr int kLegacyFailure = -1;             ///< a failure without a legacy code
constexpr int kLegacyInverseKinFailed = 21104;  ///< a joint move's inverse kinematics failed
constexpr int kLegacyNotImplemented = 30000;   ///< the method is not implemented

/// Text of a legacy result code; "" for a code that has none.
/// The text is static and stays valid for the life of the library, so it
/// may be handed out as a pointer; safe on any thread. Never null.
MORV_EXPORT const char* robotErrorText(int code) noexcept;

}  // namespace morv_robot_namespace
