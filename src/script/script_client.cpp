/*
 * Forwards each ScriptClient call to a transport connector chosen when the client is built: type 0
 * gets a TCP connector, type 1 a Unix-domain connector, and any other type gets none. Without a
 * connector, the value-returning calls give -1 or false and setLogHandler does nothing. The Impl
 * is held by a raw pointer and deleted by the destructor, which first logs out and disconnects any
 * connector. ScriptClientAccess builds clients with explicit transport options and a socket path,
 * and installs test seams. For type 1, connect ignores the given host and port and uses the stored
 * socket path.
 */
#include "morv/script/script_client.h"

#include <utility>

#include "script/connector_script_tcp.h"
#include "script/connector_script_uds.h"
#include "script/script_client_access.h"

namespace quor {
namespace morv_sdk {

class ScriptClient::Impl {
 public:
  // The two type checks below are independent, so a type other than 0 or 1 leaves connector empty;
  // every member checks it before use.
  Impl(int type, const script::ScriptTransportOptions& options, std::string socketPath)
      : type(type), socketPath(std::move(socketPath)) {
    if (type == 0) connector = std::make_unique<script::ConnectorScriptTcp>(options);
    if (type == 1) connector = std::make_unique<script::ConnectorScriptUds>(options);
  }

  int type;
  std::string socketPath;
  std::unique_ptr<script::ConnectorScript> connector;  // empty for an unknown type
};

// The public constructor uses default transport options and the fixed kScriptSocketPath; only
// ScriptClientAccess::make can choose either.
ScriptClient::ScriptClient(int type) : ScriptClient(new Impl(type, {}, script::kScriptSocketPath)) {}

ScriptClient::ScriptClient(Impl* impl) : impl_(impl) {}

// Logout comes before disconnect and runs only when a connector exists; both results are ignored.
ScriptClient::~ScriptClient() {
  if (impl_->connector) {
    impl_->connector->logout();
    impl_->connector->disconnect();
  }
  delete impl_;
}

std::unique_ptr<ScriptClient> ScriptClientAccess::make(int type, const script::ScriptTransportOptions& options,
                                                       const std::string& socketPath) {
  return std::unique_ptr<ScriptClient>(new ScriptClient(new ScriptClient::Impl(type, options, socketPath)));
}

bool ScriptClientAccess::setSeams(ScriptClient& client, const link::LinkSeams& seams) {
  // A client built with an unknown type has no connector to take seams, so this reports false.
  if (!client.impl_->connector) return false;
  client.impl_->connector->setSeams(seams);
  return true;
}

void ScriptClient::setLogHandler(LogHandler handler) {
  if (impl_->connector) impl_->connector->setLogHandler(std::move(handler));
}

int ScriptClient::connect(const std::string& ip, int port) {
  if (!impl_->connector) return -1;
  // For the Unix-domain transport the caller's ip and port are ignored: the stored socket path
  // goes in place of the host, with port 0.
  if (impl_->type == 1) {
    const std::string path = impl_->socketPath;  // not a reference into this client
    return impl_->connector->connect(path, 0);
  }
  return impl_->connector->connect(ip, port);
}

bool ScriptClient::hasConnected() const { return impl_->connector && impl_->connector->hasConnected(); }

int ScriptClient::login(const std::string& user, const std::string& password) {
  return impl_->connector ? impl_->connector->login(user, password) : -1;
}

bool ScriptClient::hasLogined() { return impl_->connector && impl_->connector->hasLogined(); }
int ScriptClient::logout() { return impl_->connector ? impl_->connector->logout() : -1; }
int ScriptClient::disconnect() { return impl_->connector ? impl_->connector->disconnect() : -1; }
int ScriptClient::sendFile(const std::string& path) { return impl_->connector ? impl_->connector->sendFile(path) : -1; }

int ScriptClient::sendString(const std::string& script) {
  return impl_->connector ? impl_->connector->sendString(script) : -1;
}

int ScriptClient::send(const std::string& name, ScriptBodyCallback body) {
  return impl_->connector ? impl_->connector->send(name, std::move(body)) : -1;
}

int ScriptClient::subscribeVariableUpdate(VariableUpdateCallback callback) {
  return impl_->connector ? impl_->connector->subscribeVariableUpdate(std::move(callback)) : -1;
}

int ScriptClient::subscribeScriptError(ScriptErrorCallback callback) {
  return impl_->connector ? impl_->connector->subscribeScriptError(std::move(callback)) : -1;
}

int ScriptClient::subscribeScriptError2(ScriptErrorCallback2 callback) {
  return impl_->connector ? impl_->connector->subscribeScriptError2(std::move(callback)) : -1;
}

int ScriptClient::setEventHandler(EventHandler handler) {
  return impl_->connector ? impl_->connector->setEventHandler(std::move(handler)) : -1;
}

}  // namespace morv_sdk
}  // namespace quor
