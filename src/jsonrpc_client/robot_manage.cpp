/*
 * Implements RobotManage as thin remote calls: each method sends its own name, with its arguments
 * as named parameters, through invoke and returns the converted reply. Enum arguments and results
 * go by their wire names through the forms in core/json_forms.h, and flags go as JSON booleans. No
 * mode is tracked locally, so isFreedriveEnabled and the other flag queries ask the remote on
 * every call.
 */
#include "morv/interfaces/robot_manage.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(RobotManage)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;

// Power and start-up
int RobotManage::poweron() { return invoke<int>(impl_, "poweron"); }
int RobotManage::startup() { return invoke<int>(impl_, "startup"); }
int RobotManage::poweroff() { return invoke<int>(impl_, "poweroff"); }

// Back-drive, free-drive, hand-guiding, simulation
int RobotManage::backdrive(bool enable) { return invoke<int>(impl_, "backdrive", {{"enable", enable}}); }
int RobotManage::freedrive(bool enable) { return invoke<int>(impl_, "freedrive", {{"enable", enable}}); }
// Both lists go as JSON arrays, one of integers and one of numbers, with no check that their
// lengths agree.
int RobotManage::handguideMode(const std::vector<int>& freeAxes, const std::vector<double>& feature) {
  return invoke<int>(impl_, "handguideMode", {{"freeAxes", freeAxes}, {"feature", feature}});
}
int RobotManage::exitHandguideMode() { return invoke<int>(impl_, "exitHandguideMode"); }
int RobotManage::getHandguideStatus() { return invoke<int>(impl_, "getHandguideStatus"); }
int RobotManage::getHandguideTrigger() { return invoke<int>(impl_, "getHandguideTrigger"); }
int RobotManage::setSim(bool enable) { return invoke<int>(impl_, "setSim", {{"enable", enable}}); }

// Operational and control mode, by wire name
int RobotManage::setOperationalMode(OperationalModeType mode) {
  return invoke<int>(impl_, "setOperationalMode", {{"mode", mode}});
}
OperationalModeType RobotManage::getOperationalMode() {
  return invoke<OperationalModeType>(impl_, "getOperationalMode");
}
RobotControlModeType RobotManage::getRobotControlMode() {
  return invoke<RobotControlModeType>(impl_, "getRobotControlMode");
}

// Mode flags
bool RobotManage::isSimulationEnabled() { return invoke<bool>(impl_, "isSimulationEnabled"); }
bool RobotManage::isFreedriveEnabled() { return invoke<bool>(impl_, "isFreedriveEnabled"); }
bool RobotManage::isBackdriveEnabled() { return invoke<bool>(impl_, "isBackdriveEnabled"); }

// Protective stop, recording, interface board, link mode
int RobotManage::setUnlockProtectiveStop() { return invoke<int>(impl_, "setUnlockProtectiveStop"); }
// The file name is sent unchanged under "file_name"; nothing about it is checked here.
int RobotManage::startRecord(const std::string& file_name) {
  return invoke<int>(impl_, "startRecord", {{"file_name", file_name}});
}
int RobotManage::stopRecord() { return invoke<int>(impl_, "stopRecord"); }
// The same call both pauses and continues recording, depending on the boolean sent under "pause".
int RobotManage::pauseRecord(bool pause) { return invoke<int>(impl_, "pauseRecord", {{"pause", pause}}); }
int RobotManage::restartInterfaceBoard() { return invoke<int>(impl_, "restartInterfaceBoard"); }
int RobotManage::setLinkModeEnable(bool enable) {
  return invoke<int>(impl_, "setLinkModeEnable", {{"enable", enable}});
}
bool RobotManage::isLinkModeEnabled() { return invoke<bool>(impl_, "isLinkModeEnabled"); }

}  // namespace common_interface
}  // namespace quor
