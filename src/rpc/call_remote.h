// The one call sequence of every interface stub: remote name, fresh id,
// request, result conversion, and the mapping of every failure onto
// MorvException with the bare method name in front of the reason.
//
//   int dof = callRemote<int>(client, robot + ".RobotConfig", "getDof");
//   callRemote<int>(client, "Math", "poseAdd", {{"p1", p1}, {"p2", p2}});
//   auto t = callRemoteWith(client, "SystemInfo", "getControlSystemTime", {},
//                           [](const nlohmann::json& r) { return r.get<uint64_t>(); });
#pragma once

#include <string>
#include <utility>

#include "core/forced_unwind.h"
#include "morv/core/error.h"
#include "rpc/json_rpc.h"
#include "rpc/request_id.h"
#include "rpc/result_convert.h"

namespace quor {
namespace jsonrpc_client {

/// "prefix.method", or the bare method when the prefix is empty.
inline std::string remoteMethodName(const std::string& prefix, const char* method) {
  return prefix.empty() ? std::string(method) : prefix + "." + method;
}

/// Sends "prefix.method" with `params` and returns the result converted by
/// `reader(const nlohmann::json&)`. Throws MorvException only: a JSON-RPC
/// error keeps its code, every other failure (channel codes -1 to -7
/// included) carries -1; the message is method, "-" and the reason.
/// [Blocking] up to the connector's request timeout plus 100 ms for its lock.
template <typename Reader>
auto callRemoteWith(jsonrpccxx::JsonRpcClient& client, const std::string& prefix, const char* method,
                    const jsonrpccxx::named_parameter& params, Reader&& reader)
    -> decltype(reader(std::declval<const nlohmann::json&>())) {
  using common_interface::MorvException;
  try {
    const std::string name = remoteMethodName(prefix, method);
    const std::string id = morv_sdk::generateRequestId();
    const jsonrpccxx::JsonRpcResponse response = client.call_method(id, name, params);
    return reader(response.result);
  } catch (const jsonrpccxx::JsonRpcException& e) {
    throw MorvException(e.Code(), method, e.what());
  } catch (const std::exception& e) {
    throw MorvException(-1, method, e.what());
  } catch (...) {
    rethrowForcedUnwind();
    throw MorvException(-1, method, "Unkown exception");
  }
}

/// As callRemoteWith, converting the result to T by the stubs' rules (what
/// JsonRpcClient::CallMethodNamed<T> does, inside the failure mapping).
template <typename T>
T callRemote(jsonrpccxx::JsonRpcClient& client, const std::string& prefix, const char* method,
             const jsonrpccxx::named_parameter& params = {}) {
  return callRemoteWith(client, prefix, method, params,
                        [](const nlohmann::json& result) { return convertResult<T>(result); });
}

}  // namespace jsonrpc_client
}  // namespace quor
