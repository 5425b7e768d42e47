// SyncMove of the stand-in: synchronised motion is a switch with its
// identifier and task names. syncMoveOn while on, and syncMoveOff with
// another identifier, answer MORV_BAD_STATE (1); syncMoveSegment answers
// whether motion is synchronised; suspend and resume need it on.
#include "params.h"
#include "catalog.h"
#include "morv/core/error.h"

namespace morv_standin {

namespace {
using quor::common_interface::MORV_BAD_STATE;
using quor::common_interface::MORV_OK;

std::vector<std::string> taskNames(const json& p) { return params::texts(p, "taskset"); }
}  // namespace

void addSyncMoveMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  const std::string prefix = robot->name + ".SyncMove.";
  // Every body runs under the robot's lock.
  const auto method = [&](const char* name, std::function<json(RobotModel&, const json&)> body) {
    service.addMethod(prefix + name, params::checked([robot, body = std::move(body)](const json& p) {
                        std::lock_guard<std::mutex> lock(robot->mutex);
                        return body(*robot, p);
                      }));
  };
  method("sync", [](RobotModel&, const json&) { return json(MORV_OK); });
  method("syncMoveOn", [](RobotModel& r, const json& p) {
    const std::string ident = params::text(p, "syncident");
    const std::vector<std::string> tasks = taskNames(p);
    if (r.sync_move_on) return json(MORV_BAD_STATE);
    r.sync_move_on = true;
    r.sync_move_suspended = false;
    r.sync_ident = ident;
    r.sync_tasks = tasks;
    return json(MORV_OK);
  });
  method("syncMoveSegment", [](RobotModel& r, const json& p) {
    params::integer(p, "id");
    return json(r.sync_move_on && !r.sync_move_suspended);
  });
  method("syncMoveOff", [](RobotModel& r, const json& p) {
    if (!r.sync_move_on || params::text(p, "syncident") != r.sync_ident) return json(MORV_BAD_STATE);
    r.sync_move_on = false;
    r.sync_move_suspended = false;
    return json(MORV_OK);
  });
  method("syncMoveUndo", [](RobotModel& r, const json&) {
    r.sync_move_on = false;
    r.sync_move_suspended = false;
    return json(MORV_OK);
  });
  method("waitSyncTasks", [](RobotModel&, const json& p) {
    params::text(p, "syncident");
    taskNames(p);
    return json(MORV_OK);  // the other tasks are always ready
  });
  method("isSyncMoveOn", [](RobotModel& r, const json&) { return json(r.sync_move_on); });
  method("syncMoveSuspend", [](RobotModel& r, const json&) {
    if (!r.sync_move_on) return json(MORV_BAD_STATE);
    r.sync_move_suspended = true;
    return json(MORV_OK);
  });
  method("syncMoveResume", [](RobotModel& r, const json&) {
    if (!r.sync_move_on) return json(MORV_BAD_STATE);
    r.sync_move_suspended = false;
    return json(MORV_OK);
  });
}

}  // namespace morv_standin
