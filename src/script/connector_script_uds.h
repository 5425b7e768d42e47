// The script transport over a Unix-domain stream socket on the controller
// computer: connect() takes the socket path in place of the host.
#pragma once

#include "script/connector_script.h"

namespace quor {
namespace script {

/// Where the controller's script service listens.
inline constexpr char kScriptSocketPath[] = "/run/quor/script.socket";

class ConnectorScriptUds final : public ConnectorScript {
 public:
  explicit ConnectorScriptUds(const ScriptTransportOptions& options = ScriptTransportOptions());
};

}  // namespace script
}  // namespace quor
