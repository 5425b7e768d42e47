// The script transport over TCP.
#pragma once

#include "script/connector_script.h"

namespace quor {
namespace script {

class ConnectorScriptTcp final : public ConnectorScript {
 public:
  explicit ConnectorScriptTcp(const ScriptTransportOptions& options = ScriptTransportOptions());
};

}  // namespace script
}  // namespace quor
