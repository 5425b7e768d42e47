// The state behind MorvApi/RpcClient and RobotInterface.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "jsonrpc_client/implementations.h"
#include "morv/interfaces/morv_api.h"

namespace quor {
namespace common_interface {

// Per-robot bundle of interface handles, all built in the constructor and kept as plain public
// fields.
class RobotInterfaceImpl {
 public:
  RobotInterfaceImpl(const std::weak_ptr<jsonrpc_client::RpcChannel>& channel, const std::string& name);

  std::string robot_name;
  std::shared_ptr<RobotConfig> robot_config;
  std::shared_ptr<MotionControl> motion_control;
  std::shared_ptr<ForceControl> force_control;
  std::shared_ptr<IoControl> io_control;
  std::shared_ptr<SyncMove> sync_move;
  std::shared_ptr<RobotAlgorithm> robot_algorithm;
  std::shared_ptr<RobotManage> robot_manage;
  std::shared_ptr<RobotState> robot_state;
  std::shared_ptr<Trace> trace;
};

// Holds the connector, the RpcChannel built from it, the system-wide interface handles and the
// robot registry.
class MorvApiImpl {
 public:
  explicit MorvApiImpl(std::shared_ptr<morv_sdk::Connector> connector);

  // Must stay declared before channel, because the constructor builds channel from this member.
  std::shared_ptr<morv_sdk::Connector> connector;
  std::shared_ptr<jsonrpc_client::RpcChannel> channel;
  std::shared_ptr<Math> math;
  std::shared_ptr<Socket> socket;
  std::shared_ptr<Serial> serial;
  std::shared_ptr<SystemInfo> system_info;
  std::shared_ptr<RuntimeMachine> runtime_machine;
  std::shared_ptr<RegisterControl> register_control;

  std::mutex mutex;  // guards robot_names and robots
  // Returned by value from getRobotNames, so callers get a snapshot taken under mutex.
  std::vector<std::string> robot_names;
  // Keyed by robot name; getRobotInterface looks names up here and hands out a shared copy of the
  // stored pointer.
  std::map<std::string, std::shared_ptr<RobotInterface>> robots;

  // Whether the interface version of the current link was accepted.
  std::atomic<bool> version_verified{false};
};

}  // namespace common_interface

namespace jsonrpc_client {
// Concrete RobotInterface that creates its own RobotInterfaceImpl from a name and a channel.
class RobotInterface1 : public common_interface::RobotInterface {
 public:
  RobotInterface1(const std::string& name, const std::weak_ptr<RpcChannel>& channel);
  ~RobotInterface1() override;
};
}  // namespace jsonrpc_client
}  // namespace quor
