// The stand-in controller laid out as the older interface expects it: from
// one base port P, the JSON-RPC service listens on P + 4 and the RTDE
// service on P + 10 (both on 127.0.0.1). Another base is tried when either
// port is taken.
//
//   morv_standin::LegacyStandin standin;
//   ServiceInterface robot;
//   robot.robotServiceLogin("127.0.0.1", standin.basePort(), "user", "pw");
//   standin.rpc().setResult("rob1.RobotConfig.getRobotType", "TG_1500");
//   standin.sendMessages({{{"timestamp", 0}, {"level", "INFO"}, {"code", 30001}, {"source", ""}, {"args", {}}}});
//
// Its robot's moves keep joints and tool pose together (joint moves set the
// pose by forward kinematics, Cartesian moves the joints by inverse
// kinematics), since older programs wait on the one after commanding the
// other.
//
// The RTDE service serves one client at a time: one LegacyStandin per
// logged-in ServiceInterface.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "controller.h"
#include "rtde_service.h"

namespace morv_standin {

class LegacyStandin {
 public:
  static constexpr int kRpcOffset = 4;
  static constexpr int kRtdeOffset = 10;

  /// Starts both services. Throws std::runtime_error when no base port
  /// works within a few dozen tries.
  explicit LegacyStandin(const ControllerInfo& info = ControllerInfo());
  ~LegacyStandin();
  LegacyStandin(const LegacyStandin&) = delete;
  LegacyStandin& operator=(const LegacyStandin&) = delete;

  /// The port to hand to robotServiceLogin.
  int basePort() const { return base_; }
  StandinController& controller() { return *controller_; }
  RpcService& rpc() { return controller_->rpc(); }
  quor::standin::RtdeService& rtde() { return *rtde_; }
  /// The state of the first robot.
  RobotModel& robot() { return *controller_->robots().front(); }

  /// The output channel whose topic carries exactly `items`, or -1.
  int outputChannel(const std::vector<std::string>& items) const;
  /// Waits (bounded) for the output topic of `items`; its channel or -1.
  int waitOutputChannel(const std::vector<std::string>& items,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  /// Sends one package [channel, messages] on the message topic
  /// ("R1_message"), waiting up to 5 s for its registration; false when it
  /// does not come.
  bool sendMessages(const nlohmann::json& messages);

 private:
  int base_ = 0;
  std::unique_ptr<StandinController> controller_;
  std::unique_ptr<quor::standin::RtdeService> rtde_;
};

}  // namespace morv_standin
