#include "morv/rpc/rpc_client.h"

#include "core/forced_unwind.h"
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

// A connect whose probe is running on this thread. The probe may report a
// lost link to the event handler, and a handler that reconnects the same
// client answers for the connect that probed.
struct ProbingConnect;
thread_local ProbingConnect* t_probing = nullptr;

struct ProbingConnect {
  explicit ProbingConnect(const MorvApiImpl* c) : client(c), outer(t_probing) { t_probing = this; }
  ~ProbingConnect() { t_probing = outer; }
  ProbingConnect(const ProbingConnect&) = delete;
  ProbingConnect& operator=(const ProbingConnect&) = delete;

  const MorvApiImpl* client;
  ProbingConnect* outer;
  bool answered = false;
  int result = 0;
};

// Hands `result` to the innermost connect of `client` probing on this thread.
void answerProbingConnect(const MorvApiImpl* client, int result) {
  for (ProbingConnect* p = t_probing; p != nullptr; p = p->outer) {
    if (p->client == client) {
      p->answered = true;
      p->result = result;
      return;
    }
  }
}

// connect after its probe: opens the link unless it is `live`, then checks
// the interface version unless that link's was accepted already.
int connectAfterProbe(MorvApiImpl& impl, bool live, const std::string& host, int port) {
  Connector& connector = *impl.connector;
  if (live) {
    // A live link whose version was never accepted is checked again.
    if (impl.version_verified.load()) return 0;
  } else {
    impl.version_verified.store(false);
    const bool local = host.empty() && port == 0;
    const int result = connector.connect(local ? std::string(kLocalEndpoint) : host, port);
    if (result != 0) return result;
  }

  const LogHandler log = connector.getLogHandler();
  int code = 0;
  int result = 0;
  for (int attempt = 0; attempt < 3 && code == 0; ++attempt) {
    connector.setSkipLoginCheck(true);
    std::string failure;
    try {
      code = impl.system_info->getInterfaceVersionCode();
      connector.setSkipLoginCheck(false);
    } catch (const MorvException& e) {
      connector.setSkipLoginCheck(false);
      result = kVersionMismatch;
      failure = std::string("error: ") + e.what();
    } catch (...) {
      connector.setSkipLoginCheck(false);
      rethrowForcedUnwind();
      result = kVersionMismatch;
      failure = "unkown error";
    }
    // Logged outside the handler: the log handler may end this thread.
    if (!failure.empty()) QUOR_LOG(log, LogInfo) << "SDK getInterfaceVersionCode " << failure;
  }
  if (result != 0) return result;

  QUOR_LOG(log, LogInfo) << "SDK INTERFACE VERSION: " << kSdkInterfaceVersion;
  const int major = code / 1000000;
  const int minor = (code % 1000000) / 1000;
  const int patch = code % 1000;
  QUOR_LOG(log, LogInfo) << "SERVER INTERFACE VERSION: " << major << "." << minor << "." << patch;
  if (major == 0 && minor == 23 && patch >= 0) {
    impl.version_verified.store(true);
    return 0;
  }
  connector.disconnect();
  return kVersionMismatch;
}
}  // namespace

RpcClient::RpcClient(int /*mode*/) : MorvApi(std::make_shared<MorvApiImpl>(std::make_shared<ConnectorAsio>())) {}

RpcClient::~RpcClient() {
  try {
    impl_->connector->logout();
    impl_->connector->disconnect();
  } catch (...) {
    rethrowForcedUnwind();
  }
  // A request of another thread may still be ending (the disconnect cut it):
  // its log record and event belong to this client, so they come first.
  impl_->connector->retire();
}

void RpcClient::setLogHandler(LogHandler handler) { impl_->connector->setLogHandler(handler); }

int RpcClient::connect(const std::string& host, int port) {
  bool live = false;
  {
    ProbingConnect probing(impl_.get());
    live = impl_->connector->hasConnected();
    if (probing.answered) return probing.result;  // an event handler has connected meanwhile
  }
  const int result = connectAfterProbe(*impl_, live, host, port);
  answerProbingConnect(impl_.get(), result);
  return result;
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
