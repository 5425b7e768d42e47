// MorvApi hands out the controller-wide interface objects and, per robot
// name, a RobotInterface with that robot's nine interface objects.
//
// Lifetime: the objects are shared pointers and may outlive the RpcClient
// that made them; a call after the client is gone raises MorvException
// (code -1, "<method>-RPC client has not connected") and touches nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "morv/core/export.h"
#include "morv/interfaces/force_control.h"
#include "morv/interfaces/io_control.h"
#include "morv/interfaces/math.h"
#include "morv/interfaces/motion_control.h"
#include "morv/interfaces/register_control.h"
#include "morv/interfaces/robot_algorithm.h"
#include "morv/interfaces/robot_config.h"
#include "morv/interfaces/robot_manage.h"
#include "morv/interfaces/robot_state.h"
#include "morv/interfaces/runtime_machine.h"
#include "morv/interfaces/serial.h"
#include "morv/interfaces/socket.h"
#include "morv/interfaces/sync_move.h"
#include "morv/interfaces/system_info.h"
#include "morv/interfaces/trace.h"

namespace quor {
namespace common_interface {

class RobotInterfaceImpl;
class MorvApiImpl;

/// The nine interface objects of one robot; the same objects on every call.
/// [Non-blocking] no request is sent, no lock is taken. A default-made
/// RobotInterface belongs to no robot: its getters raise MorvException (-1).
class MORV_EXPORT RobotInterface {
 public:
  RobotInterface();
  virtual ~RobotInterface();
  RobotInterface(const RobotInterface&);
  RobotInterface& operator=(const RobotInterface&);

  std::shared_ptr<RobotConfig> getRobotConfig();
  std::shared_ptr<MotionControl> getMotionControl();
  std::shared_ptr<ForceControl> getForceControl();
  std::shared_ptr<IoControl> getIoControl();
  std::shared_ptr<SyncMove> getSyncMove();
  std::shared_ptr<RobotAlgorithm> getRobotAlgorithm();
  std::shared_ptr<RobotManage> getRobotManage();
  std::shared_ptr<RobotState> getRobotState();
  std::shared_ptr<Trace> getTrace();

 protected:
  explicit RobotInterface(std::shared_ptr<RobotInterfaceImpl> impl);
  std::shared_ptr<RobotInterfaceImpl> impl_;
};

/// Base of RpcClient. A default-made MorvApi hands out nothing: its getters
/// raise MorvException (-1).
class MORV_EXPORT MorvApi {
 public:
  MorvApi();
  virtual ~MorvApi();
  MorvApi(const MorvApi&);
  MorvApi& operator=(const MorvApi&);

  /// The controller-wide objects, made with the client. [Non-blocking]
  std::shared_ptr<Math> getMath();
  std::shared_ptr<Socket> getSocket();
  std::shared_ptr<Serial> getSerial();
  std::shared_ptr<SystemInfo> getSystemInfo();
  std::shared_ptr<RuntimeMachine> getRuntimeMachine();
  std::shared_ptr<RegisterControl> getRegisterControl();

  /// The names learned at the last login, in the controller's order (empty
  /// before login and after logout). [Blocking] briefly, while a login
  /// replaces the names.
  std::vector<std::string> getRobotNames();
  /// The robot's interface; MorvException(-1, "No candidate robot names")
  /// for a name that is not known.
  std::shared_ptr<RobotInterface> getRobotInterface(const std::string& name);

 protected:
  explicit MorvApi(std::shared_ptr<MorvApiImpl> impl);
  std::shared_ptr<MorvApiImpl> impl_;
};

}  // namespace common_interface
}  // namespace quor
