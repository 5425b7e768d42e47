// The stand-in controller as tests use it: the JSON-RPC service with the
// controller-wide defaults, served on a loopback port by its own threads.
//
//   morv_standin::StandinController controller;          // port 0: a free one
//   controller.rpc().setResult("rob1.RobotConfig.getDof", 6);
//   connector.connect("127.0.0.1", controller.port());
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog.h"
#include "rpc_service.h"
#include "server.h"

namespace morv_standin {

class StandinController {
 public:
  explicit StandinController(const ControllerInfo& info = ControllerInfo(), uint16_t port = 0)
      : rpc_(std::make_shared<RpcService>()) {
    addSystemInfo(*rpc_, info);
    for (const auto& name : info.robots) robots_.push_back(std::make_shared<RobotModel>(name));
    addCatalog(*rpc_, robots_);
    server_ = std::make_unique<TcpServer>(rpc_, port);
  }

  RpcService& rpc() { return *rpc_; }
  /// The state of each robot of `info.robots`, in that order.
  const std::vector<std::shared_ptr<RobotModel>>& robots() const { return robots_; }
  uint16_t port() const { return server_->port(); }
  TcpServer& server() { return *server_; }
  void stop() { server_->stop(); }

 private:
  std::shared_ptr<RpcService> rpc_;
  std::vector<std::shared_ptr<RobotModel>> robots_;
  std::unique_ptr<TcpServer> server_;
};

}  // namespace morv_standin
