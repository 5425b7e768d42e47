#include "morv/rtde/rtde_client.h"

#include <memory>
#include <string>

#include "rtde/connector_rtde_tcp.h"
#include "rtde/connector_rtde_udp.h"
#include "rtde/connector_rtde_uds.h"
#include "rtde/rtde_client_access.h"

namespace quor {
namespace morv_sdk {

// One transport per client: TCP (mode 0) or Unix-domain (1), which share the
// stream transport, or UDP (any other mode), which lacks the connection
// operations; the client answers those itself.
class RtdeClient::Impl {
 public:
  explicit Impl(int m) : mode(m) {
    if (mode == 0) {
      tcp = std::make_unique<ConnectorRtdeTcp>();
      stream = tcp.get();
    } else if (mode == 1) {
      uds = std::make_unique<ConnectorRtdeUds>();
      stream = uds.get();
    } else {
      udp = std::make_unique<ConnectorRtdeUdp>();
    }
  }
  // Calls `f` with whichever transport this client has.
  template <typename F>
  auto with(F&& f) {
    return stream ? f(*stream) : f(*udp);
  }
  std::unique_ptr<ConnectorRtdeTcp> tcp;
  std::unique_ptr<ConnectorRtdeUds> uds;
  std::unique_ptr<ConnectorRtdeUdp> udp;
  StreamTransport* stream = nullptr;  // tcp or uds
  const int mode;
};

StreamTransport* RtdeClientAccess::stream(RtdeClient& client) { return client.impl_->stream; }
ConnectorRtdeUdp* RtdeClientAccess::udp(RtdeClient& client) { return client.impl_->udp.get(); }
RtdeLimits RtdeClientAccess::limits(RtdeClient& client) {
  return client.impl_->with([](auto& t) { return t.limits(); });
}
void RtdeClientAccess::setLimits(RtdeClient& client, const RtdeLimits& limits) {
  client.impl_->with([&](auto& t) { t.setLimits(limits); });
}
bool RtdeClientAccess::setSocketPath(RtdeClient& client, const std::string& path) {
  if (!client.impl_->uds) return false;
  client.impl_->uds->setPath(path);
  return true;
}

RtdeClient::RtdeClient(int mode) : impl_(new Impl(mode)) {}

RtdeClient::~RtdeClient() {
  impl_->with([](auto& t) { t.logout(); });
  if (impl_->stream) impl_->stream->disconnect();
  delete impl_;
}

void RtdeClient::setLogHandler(LogHandler handler) {
  impl_->with([&](auto& t) { t.setLogHandler(handler); });
}
int RtdeClient::connect(const std::string& host, int port) {
  if (impl_->tcp) return impl_->tcp->connect(host, port);
  if (impl_->uds) return impl_->uds->connect();  // the controller's socket, whatever host and port
  return impl_->udp->connect(host, port);
}
bool RtdeClient::hasConnected() const { return impl_->stream ? impl_->stream->hasConnected() : false; }
bool RtdeClient::hasConnected1(ConnectionCallback callback) {
  if (!impl_->stream) return false;
  impl_->stream->setConnectionCallback(callback);
  return impl_->stream->hasConnected();
}
int RtdeClient::login(const std::string&, const std::string&) {
  return impl_->with([](auto& t) { return t.login(); });
}
bool RtdeClient::hasLogined() {
  return impl_->with([](auto& t) { return t.hasLogined(); });
}
int RtdeClient::logout() {
  return impl_->with([](auto& t) { return t.logout(); });
}
int RtdeClient::disconnect() { return impl_->stream ? impl_->stream->disconnect() : -1; }
int RtdeClient::getProtocolVersion() {
  return impl_->with([](auto& t) { return t.protocolVersion(); });
}
std::map<std::string, int> RtdeClient::getInputMaps() {
  return impl_->with([](auto& t) { return t.inputMap(); });
}
std::map<std::string, int> RtdeClient::getOutputMaps() {
  return impl_->with([](auto& t) { return t.outputMap(); });
}
int RtdeClient::setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel) {
  return impl_->with([&](auto& t) { return t.setTopic(to_server, names, frequency, chanel); });
}
int RtdeClient::removeTopic(bool to_server, int chanel) {
  return impl_->with([&](auto& t) { return t.removeTopic(to_server, chanel); });
}
std::unordered_map<int, common_interface::RtdeRecipe> RtdeClient::getRegisteredOutputRecipe() {
  return impl_->with([](auto& t) { return t.outputRecipes(); });
}
std::unordered_map<int, common_interface::RtdeRecipe> RtdeClient::getRegisteredInputRecipe() {
  return impl_->with([](auto& t) { return t.inputRecipes(); });
}
int RtdeClient::subscribe(int chanel, SubscribeCallback callback) {
  return impl_->with([&](auto& t) { return t.subscribe(chanel, std::move(callback)); });
}
int RtdeClient::publish(int chanel, PublishCallback callback) {
  return impl_->with([&](auto& t) { return t.publish(chanel, callback); });
}
int RtdeClient::setEventHandler(EventHandler handler) {
  return impl_->with([&](auto& t) { return t.setEventHandler(handler); });
}

}  // namespace morv_sdk
}  // namespace quor
