#include "morv/rtde/rtde_client.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "rtde/connector_rtde_tcp.h"
#include "rtde/rtde_client_access.h"

namespace quor {
namespace morv_sdk {

class RtdeClient::Impl {
 public:
  explicit Impl(int m) : mode(m) {
    if (mode != 0) throw std::invalid_argument("RTDE transport mode " + std::to_string(mode) + " is not available");
    tcp = std::make_unique<ConnectorRtdeTcp>();
  }
  std::unique_ptr<ConnectorRtdeTcp> tcp;
  const int mode;
};

StreamTransport& RtdeClientAccess::transport(RtdeClient& client) { return *client.impl_->tcp; }

RtdeClient::RtdeClient(int mode) : impl_(new Impl(mode)) {}

RtdeClient::~RtdeClient() {
  impl_->tcp->logout();
  impl_->tcp->disconnect();
  delete impl_;
}

void RtdeClient::setLogHandler(LogHandler handler) { impl_->tcp->setLogHandler(handler); }
int RtdeClient::connect(const std::string& host, int port) { return impl_->tcp->connect(host, port); }
bool RtdeClient::hasConnected() const { return impl_->tcp->hasConnected(); }
bool RtdeClient::hasConnected1(ConnectionCallback callback) {
  impl_->tcp->setConnectionCallback(callback);
  return impl_->tcp->hasConnected();
}
int RtdeClient::login(const std::string&, const std::string&) { return impl_->tcp->login(); }
bool RtdeClient::hasLogined() { return impl_->tcp->hasLogined(); }
int RtdeClient::logout() { return impl_->tcp->logout(); }
int RtdeClient::disconnect() { return impl_->tcp->disconnect(); }
int RtdeClient::getProtocolVersion() { return impl_->tcp->protocolVersion(); }
std::map<std::string, int> RtdeClient::getInputMaps() { return impl_->tcp->inputMap(); }
std::map<std::string, int> RtdeClient::getOutputMaps() { return impl_->tcp->outputMap(); }
int RtdeClient::setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel) {
  return impl_->tcp->setTopic(to_server, names, frequency, chanel);
}
int RtdeClient::removeTopic(bool to_server, int chanel) { return impl_->tcp->removeTopic(to_server, chanel); }
std::unordered_map<int, common_interface::RtdeRecipe> RtdeClient::getRegisteredOutputRecipe() {
  return impl_->tcp->outputRecipes();
}
std::unordered_map<int, common_interface::RtdeRecipe> RtdeClient::getRegisteredInputRecipe() {
  return impl_->tcp->inputRecipes();
}
int RtdeClient::subscribe(int chanel, SubscribeCallback callback) {
  return impl_->tcp->subscribe(chanel, std::move(callback));
}
int RtdeClient::publish(int chanel, PublishCallback callback) { return impl_->tcp->publish(chanel, callback); }
int RtdeClient::setEventHandler(EventHandler handler) { return impl_->tcp->setEventHandler(handler); }

}  // namespace morv_sdk
}  // namespace quor
