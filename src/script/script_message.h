// Turning one received event message into calls of the script callbacks.
// Pure code: the callbacks are the only effect.
#pragma once

#include <string>

#include "morv/script/script_client.h"

namespace quor {
namespace script {

/// The callbacks one message may reach; empty members count as not set.
struct ScriptCallbacks {
  morv_sdk::VariableUpdateCallback variableUpdate;
  morv_sdk::ScriptErrorCallback scriptError;
  morv_sdk::ScriptErrorCallback2 scriptError2;
};

/// Messages nested deeper than this are refused before parsing.
inline constexpr int kMaxJsonDepth = 256;
/// How much of a refused message its warning repeats.
inline constexpr std::size_t kMaxEchoedMessage = 4096;

/// Handles one event message: an "updateVariable" event reaches
/// variableUpdate (when set) with the value's text; an "error" event reaches
/// scriptError2, or else scriptError. A message that does not parse as it
/// stands is parsed again with a repaired start ('{' or '{"' put in front).
/// Returns the warning text when the message was refused or a callback
/// threw, else the empty text. Never throws.
std::string handleScriptMessage(const std::string& message, const ScriptCallbacks& callbacks);

/// The repaired start: '{' before a leading '"'; '{"' before anything that
/// does not already begin with '{"'.
std::string repairMessageStart(const std::string& message);

}  // namespace script
}  // namespace quor
