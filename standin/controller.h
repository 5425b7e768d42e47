// The stand-in controller: the JSON-RPC service with its method tables and
// robot models, the real-time (RTDE) service and the script service, each
// served on loopback by its own threads. Tests, examples, benchmarks and the
// morv_standin program all start it through this class.
//
//   morv_standin::StandinController standin;          // every port free
//   standin.rpc().setResult("rob1.RobotConfig.getDof", 6);
//   client.connect("127.0.0.1", standin.port());
//   rtde.connect("127.0.0.1", standin.rtdePort());
//
// StandinOptions chooses ports, the real-time transport and the layout of
// older programs (legacy_layout.h), and a benchmark mode.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog.h"
#include "rpc_service.h"
#include "rtde_service.h"
#include "script_service.h"
#include "server.h"

namespace morv_standin {

struct StandinOptions {
  enum class Rtde { Tcp, Uds, Udp, Off };

  ControllerInfo info;
  uint16_t port = 0;  ///< JSON-RPC (0: a free port)
  Rtde rtde = Rtde::Tcp;
  uint16_t rtde_port = 0;  ///< TCP or UDP (0: a free port)
  std::string rtde_path;   ///< Unix-domain socket file of the real-time service
  bool script = true;
  std::string script_path;  ///< the script service also listens here when set
  /// > 0: the receive buffer of accepted script sockets (small values make a
  /// stalled service block its clients sooner).
  int script_receive_buffer = 0;
  /// Older programs' layout: from a base port P, JSON-RPC on P + 4 and the
  /// real-time service (TCP) on P + 10; P is drawn at random until both are
  /// free. `port` and `rtde_port` are then ignored.
  bool legacy_layout = false;
  /// The "__standin.*" methods, for suites that steer the program remotely.
  bool control_methods = false;
  /// For benchmarks: no request is recorded (requests() stays empty).
  bool benchmark = false;
};

class StandinController {
 public:
  static constexpr int kLegacyRpcOffset = 4;
  static constexpr int kLegacyRtdeOffset = 10;

  /// Starts every service. Throws std::runtime_error when a port is taken.
  explicit StandinController(const StandinOptions& options);
  /// Every service on a free loopback port (JSON-RPC on `port` if not 0).
  explicit StandinController(const ControllerInfo& info = ControllerInfo(), uint16_t port = 0);
  virtual ~StandinController();
  StandinController(const StandinController&) = delete;
  StandinController& operator=(const StandinController&) = delete;

  RpcService& rpc() { return *rpc_; }
  TcpServer& server() { return *server_; }
  RtdeService& rtde() { return *rtde_; }
  ScriptService& script() { return *script_; }
  /// The state of each robot of `info.robots`, in that order.
  const std::vector<std::shared_ptr<RobotModel>>& robots() const { return robots_; }
  /// The first robot's state (there must be one).
  RobotModel& robot() { return *robots_.front(); }

  uint16_t port() const { return server_->port(); }
  uint16_t rtdePort() const { return rtde_->port(); }
  uint16_t scriptPort() const { return script_->port(); }
  /// The legacy layout's base port (0 in the other layouts).
  int basePort() const { return base_; }

  /// Stops every service (the destructor does it too).
  void stop();

  /// The real-time output channel whose topic carries exactly `items`, or -1.
  int outputChannel(const std::vector<std::string>& items) const;
  /// Waits (bounded) for the output topic of `items`; its channel or -1.
  int waitOutputChannel(const std::vector<std::string>& items,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  /// Sends one package [channel, messages] on the message topic
  /// ("R1_message"), waiting up to 5 s for its registration; false when it
  /// does not come.
  bool sendMessages(const nlohmann::json& messages);

 private:
  void startRpcAndRtde(const StandinOptions& options, uint16_t rpc_port, uint16_t rtde_port);

  std::shared_ptr<RpcService> rpc_;
  std::vector<std::shared_ptr<RobotModel>> robots_;
  std::unique_ptr<TcpServer> server_;
  std::unique_ptr<RtdeService> rtde_;
  std::unique_ptr<ScriptService> script_;
  int base_ = 0;
};

}  // namespace morv_standin
