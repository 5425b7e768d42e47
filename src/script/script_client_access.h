// Internal door to ScriptClient for tests and tools: transport limits, the
// Unix-domain socket path and test seams are not part of the public interface.
#pragma once

#include <memory>
#include <string>

#include "morv/script/script_client.h"
#include "script/connector_script.h"

namespace quor {
namespace morv_sdk {

struct ScriptClientAccess {
  static std::unique_ptr<ScriptClient> make(int type, const script::ScriptTransportOptions& options,
                                            const std::string& socketPath);
  /// Test only: see link::LinkSeams. False for a client without transport.
  static bool setSeams(ScriptClient& client, const link::LinkSeams& seams);
};

}  // namespace morv_sdk
}  // namespace quor
