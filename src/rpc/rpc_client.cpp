#include "morv/rpc/rpc_client.h"

#include "jsonrpc_client/morv_api_impl.h"
#include "rpc/connector_asio.h"

namespace quor {
namespace morv_sdk {

using common_interface::MorvApiImpl;
using common_interface::MorvException;

namespace {
constexpr const char* kSdkInterfaceVersion = "0.23.0";
constexpr const char* kLocalEndpoint = "/run/quor/rpc.socket";
constexpr int kVersionMismatch = -15;
}  // namespace

RpcClient::RpcClient(int /*mode*/) : MorvApi(std::make_shared<MorvApiImpl>(std::make_shared<ConnectorAsio>())) {}

RpcClient::~RpcClient() {
  try {
    impl_->connector->logout();
    impl_->connector->disconnect();
  } catch (...) {
  }
}

void RpcClient::setLogHandler(LogHandler handler) { impl_->connector->setLogHandler(handler); }

int RpcClient::connect(const std::string& host, int port) {
  Connector& connector = *impl_->connector;
  if (connector.hasConnected()) {
    // A live link whose version was never accepted is checked again.
    if (impl_->version_verified.load()) return 0;
  } else {
    impl_->version_verified.store(false);
    const bool local = host.empty() && port == 0;
    const int result = connector.connect(local ? std::string(kLocalEndpoint) : host, port);
    if (result != 0) return result;
  }

  const LogHandler log = connector.getLogHandler();
  int code = 0;
  int result = 0;
  for (int attempt = 0; attempt < 3 && code == 0; ++attempt) {
    connector.setSkipLoginCheck(true);
    try {
      code = impl_->system_info->getInterfaceVersionCode();
      connector.setSkipLoginCheck(false);
    } catch (const MorvException& e) {
      connector.setSkipLoginCheck(false);
      result = kVersionMismatch;
      QUOR_LOG(log, LogInfo) << "SDK getInterfaceVersionCode error: " << e.what();
    } catch (...) {
      connector.setSkipLoginCheck(false);
      result = kVersionMismatch;
      QUOR_LOG(log, LogInfo) << "SDK getInterfaceVersionCode unkown error";
    }
  }
  if (result != 0) return result;

  QUOR_LOG(log, LogInfo) << "SDK INTERFACE VERSION: " << kSdkInterfaceVersion;
  const int major = code / 1000000;
  const int minor = (code % 1000000) / 1000;
  const int patch = code % 1000;
  QUOR_LOG(log, LogInfo) << "SERVER INTERFACE VERSION: " << major << "." << minor << "." << patch;
  if (major == 0 && minor == 23 && patch >= 0) {
    impl_->version_verified.store(true);
    return 0;
  }
  connector.disconnect();
  return kVersionMismatch;
}

bool RpcClient::hasConnected() { return impl_->connector->hasConnected(); }

int RpcClient::login(const std::string& user, const std::string& password) {
  const int result = impl_->connector->login(user, password);

  // Ask first, then swap the names in under the mutex: a handler that runs
  // during the request may read the names without deadlocking.
  std::vector<std::string> names =
      jsonrpc_client::callRemoteWith(impl_->channel->client, "", "getRobotNames", {},
                                     [](const nlohmann::json& r) { return r.get<std::vector<std::string>>(); });
  std::vector<std::pair<std::string, std::shared_ptr<common_interface::RobotInterface>>> made;
  made.reserve(names.size());
  for (const auto& name : names) {
    made.emplace_back(name, std::make_shared<jsonrpc_client::RobotInterface1>(name, impl_->channel));
  }
  std::lock_guard<std::mutex> guard(impl_->mutex);
  impl_->robot_names = std::move(names);
  for (auto& entry : made) impl_->robots[entry.first] = std::move(entry.second);
  return result;
}

bool RpcClient::hasLogined() { return impl_->connector->hasLogined(); }

int RpcClient::setRequestTimeout(int timeout_ms) { return impl_->connector->setRequestTimeout(timeout_ms); }

int RpcClient::setEventHandler(EventHandler handler) { return impl_->connector->setEventHandler(handler); }

int RpcClient::logout() {
  {
    std::lock_guard<std::mutex> guard(impl_->mutex);
    impl_->robot_names.clear();
    impl_->robots.clear();
  }
  return impl_->connector->logout();
}

int RpcClient::disconnect() { return impl_->connector->disconnect(); }

}  // namespace morv_sdk
}  // namespace quor
