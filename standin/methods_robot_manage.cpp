/*
 * Registers one robot's RobotManage methods through addRobotMethod, which hands each handler the
 * model and the request params. Three adapters build most handlers: command for parameterless
 * changes, flagCommand for changes driven by one boolean, and reading for queries over a const
 * model. Power changes come from the power helpers. The other handlers keep state in model fields
 * such as the handguide, recording, simulation and link-mode flags, answering the status codes
 * from the included headers.
 */
#include <string>
#include <vector>

#include "catalog.h"
#include "robot_handlers.h"
#include "robot_power.h"

namespace morv_standin {
namespace {

// Only these three exact, case-sensitive names are operational modes.
bool isOperationalModeName(const std::string& name) {
  return name == "Disabled" || name == "Automatic" || name == "Manual";
}

/// A command without parameters that only changes the model.
RobotHandler command(int (*change)(RobotModel&)) {
  // The change function's status becomes the method result; params are ignored.
  return [change](RobotModel& r, const json&) { return MethodResult(change(r)); };
}

/// A command taking one boolean under `key`.
RobotHandler flagCommand(const char* key, std::function<int(RobotModel&, bool)> change) {
  // The boolean is parsed from `key` before `change` runs.
  return [key, change](RobotModel& r, const json& p) { return MethodResult(change(r, params::flag(p, key))); };
}

// The read gets a const model, so a query built this way cannot change state.
RobotHandler reading(std::function<json(const RobotModel&)> read) {
  return [read](RobotModel& r, const json&) { return MethodResult(read(r)); };
}

}  // namespace

void addRobotManageMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  const auto add = [&](const std::string& method, RobotHandler handler) {
    addRobotMethod(service, robot, "RobotManage", method, std::move(handler));
  };

  add("poweron", command(&powerOn));
  add("startup", command(&startUp));
  add("poweroff", command(&powerOff));
  add("backdrive", flagCommand("enable", &setBackdrive));
  add("freedrive", flagCommand("enable", &setFreedrive));
  add("handguideMode", [](RobotModel& r, const json& p) {
    // Both arrays are parsed before the state check. Malformed params are therefore rejected even
    // when the robot is not running; if it is not running, nothing is stored and kBadState is
    // answered.
    std::vector<int> axes = params::integers(p, "freeAxes");
    std::vector<double> feature = params::numbers(p, "feature");
    if (!isRunning(r)) return MethodResult(kBadState);
    r.handguide_axes = std::move(axes);
    r.handguide_feature = std::move(feature);
    r.handguiding = true;
    return MethodResult(kAccepted);
  });
  add("exitHandguideMode", command([](RobotModel& r) {
        r.handguiding = false;
        return kAccepted;
      }));
  add("getHandguideStatus", reading([](const RobotModel& r) { return json(r.handguiding ? 1 : 0); }));
  add("getHandguideTrigger", reading([](const RobotModel&) { return json(0); }));
  add("setSim", flagCommand("enable", [](RobotModel& r, bool enable) {
        r.simulation = enable;
        return kAccepted;
      }));
  add("setOperationalMode", [](RobotModel& r, const json& p) {
    std::string mode = params::text(p, "mode");
    // An unknown mode is a params error, not a status. For example, "Auto" gets invalidParams with
    // the message "unknown mode Auto".
    if (!isOperationalModeName(mode)) return MethodResult(params::invalidParams("unknown mode " + mode));
    r.operational_mode = std::move(mode);
    return MethodResult(kAccepted);
  });
  add("getOperationalMode", reading([](const RobotModel& r) { return json(r.operational_mode); }));
  add("getRobotControlMode", reading([](const RobotModel& r) { return json(controlMode(r)); }));
  add("isSimulationEnabled", reading([](const RobotModel& r) { return json(r.simulation); }));
  add("isFreedriveEnabled", reading([](const RobotModel& r) { return json(r.freedrive); }));
  add("isBackdriveEnabled", reading([](const RobotModel& r) { return json(r.backdrive); }));
  add("setUnlockProtectiveStop", command(&unlockProtectiveStop));
  add("startRecord", [](RobotModel& r, const json& p) {
    std::string file = params::text(p, "file_name");
    // An empty name is refused. Starting again while recording replaces the file and clears the
    // pause.
    if (file.empty()) return MethodResult(kInvalidArgument);
    r.record_file = std::move(file);
    r.record_paused = false;
    return MethodResult(kAccepted);
  });
  add("stopRecord", command([](RobotModel& r) {
        // An empty record_file means no recording, so stop and pause answer kBadState then.
        if (r.record_file.empty()) return kBadState;
        r.record_file.clear();
        r.record_paused = false;
        return kAccepted;
      }));
  add("pauseRecord", flagCommand("pause", [](RobotModel& r, bool pause) {
        if (r.record_file.empty()) return kBadState;
        r.record_paused = pause;
        return kAccepted;
      }));
  add("restartInterfaceBoard", command([](RobotModel& r) {
        // Only counts restarts.
        ++r.interface_board_restarts;
        return kAccepted;
      }));
  add("setLinkModeEnable", flagCommand("enable", [](RobotModel& r, bool enable) {
        r.link_mode = enable;
        return kAccepted;
      }));
  add("isLinkModeEnabled", reading([](const RobotModel& r) { return json(r.link_mode); }));
}

}  // namespace morv_standin
