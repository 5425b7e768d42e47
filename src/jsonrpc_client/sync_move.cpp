#include "morv/interfaces/sync_move.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(SyncMove)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;

namespace {
using TaskSet = std::unordered_set<std::string>;

/// An array of the names, in the set's iteration order; [] for no names.
nlohmann::json taskArray(const TaskSet& taskset) {
  nlohmann::json names = nlohmann::json::array();
  for (const auto& name : taskset) names.push_back(name);
  return names;
}
}  // namespace

int SyncMove::sync() { return invoke<int>(impl_, "sync"); }
int SyncMove::syncMoveOn(const std::string& syncident, const TaskSet& taskset) {
  return invoke<int>(impl_, "syncMoveOn", {{"syncident", syncident}, {"taskset", taskArray(taskset)}});
}
bool SyncMove::syncMoveSegment(int id) { return invoke<bool>(impl_, "syncMoveSegment", {{"id", id}}); }
int SyncMove::syncMoveOff(const std::string& syncident) {
  return invoke<int>(impl_, "syncMoveOff", {{"syncident", syncident}});
}
int SyncMove::syncMoveUndo() { return invoke<int>(impl_, "syncMoveUndo"); }
int SyncMove::waitSyncTasks(const std::string& syncident, const TaskSet& taskset) {
  return invoke<int>(impl_, "waitSyncTasks", {{"syncident", syncident}, {"taskset", taskArray(taskset)}});
}
bool SyncMove::isSyncMoveOn() { return invoke<bool>(impl_, "isSyncMoveOn"); }
int SyncMove::syncMoveSuspend() { return invoke<int>(impl_, "syncMoveSuspend"); }
int SyncMove::syncMoveResume() { return invoke<int>(impl_, "syncMoveResume"); }

}  // namespace common_interface
}  // namespace quor
