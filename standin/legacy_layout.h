// The stand-in controller laid out as the older interface expects it: from
// one base port P, the JSON-RPC service listens on P + 4 and the RTDE
// service on P + 10 (both on 127.0.0.1); another base is tried when either
// port is taken. It is the controller with StandinOptions::legacy_layout.
//
//   morv_standin::LegacyStandin standin;
//   ServiceInterface robot;
//   robot.robotServiceLogin("127.0.0.1", standin.basePort(), "user", "pw");
//   standin.rpc().setResult("rob1.RobotConfig.getRobotType", "TG_1500");
//   standin.sendMessages({{{"timestamp", 0}, {"level", "INFO"}, {"code", 30001}, {"source", ""}, {"args", {}}}});
//
// The RTDE service serves one client at a time: one LegacyStandin per
// logged-in ServiceInterface.
#pragma once

#include "controller.h"

namespace morv_standin {

class LegacyStandin : public StandinController {
 public:
  static constexpr int kRpcOffset = kLegacyRpcOffset;
  static constexpr int kRtdeOffset = kLegacyRtdeOffset;

  /// Throws std::runtime_error when no base port works within a few dozen tries.
  explicit LegacyStandin(const ControllerInfo& info = ControllerInfo());
};

}  // namespace morv_standin
