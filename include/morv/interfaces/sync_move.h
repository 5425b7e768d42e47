// SyncMove: synchronised motion of one robot with other tasks of the
// controller. Obtained from RobotInterface::getSyncMove(). The coordination
// happens on the controller: every method sends one request [Blocking]
// (up to the request timeout, waitSyncTasks included) and raises
// MorvException when the remote call fails. An `int` result is the
// controller's result code (0: success); a non-zero code raises nothing.
#pragma once

#include <string>
#include <unordered_set>

#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT SyncMove {
  QUOR_INTERFACE_SHAPE(SyncMove)

  int sync();
  /// The task set goes as an array of names in the set's iteration order.
  int syncMoveOn(const std::string& syncident, const std::unordered_set<std::string>& taskset);
  bool syncMoveSegment(int id);
  int syncMoveOff(const std::string& syncident);
  int syncMoveUndo();
  int waitSyncTasks(const std::string& syncident, const std::unordered_set<std::string>& taskset);
  bool isSyncMoveOn();
  int syncMoveSuspend();
  int syncMoveResume();
};

}  // namespace common_interface
}  // namespace quor
