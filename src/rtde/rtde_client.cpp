/*
 * RtdeClient sends each call to one transport that its constructor chooses by mode and keeps in
 * Impl. stream() returns the TCP or Unix-domain transport, pinned while in use, and core() falls
 * back to UDP for the calls every transport has. Connection calls that UDP lacks are answered by
 * the client with false or -1. RtdeClientAccess exposes limits, seams, the socket path and the raw
 * transports. The destructor logs out, disconnects a stream transport, and only then deletes Impl.
 */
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
// operations; the client answers those itself. Every call holds the
// transport's core for its whole run (see link::Owned::pin()).
class RtdeClient::Impl {
 public:
  // Only one of the three pointers is ever set: 0 is TCP, 1 is Unix-domain, anything else is UDP.
  explicit Impl(int m) : mode(m) {
    if (mode == 0) {
      tcp = std::make_unique<link::Owned<ConnectorRtdeTcp>>();
    } else if (mode == 1) {
      uds = std::make_unique<link::Owned<ConnectorRtdeUds>>();
    } else {
      udp = std::make_unique<link::Owned<ConnectorRtdeUdp>>();
    }
  }
  // Null for UDP, which callers use to tell the stream transports apart.
  std::shared_ptr<StreamTransport> stream() const {
    if (tcp) return tcp->pin();
    if (uds) return uds->pin();
    return nullptr;
  }
  // Never null, because the UDP pointer is set whenever no stream transport is.
  std::shared_ptr<RtdeCore> core() const {
    if (auto s = stream()) return s;
    return udp->pin();
  }
  std::unique_ptr<link::Owned<ConnectorRtdeTcp>> tcp;
  std::unique_ptr<link::Owned<ConnectorRtdeUds>> uds;
  std::unique_ptr<link::Owned<ConnectorRtdeUdp>> udp;
  const int mode;
};

StreamTransport* RtdeClientAccess::stream(RtdeClient& client) { return client.impl_->stream().get(); }
ConnectorRtdeUdp* RtdeClientAccess::udp(RtdeClient& client) {
  // Null unless the client was built for UDP.
  return client.impl_->udp ? client.impl_->udp->get() : nullptr;
}
RtdeLimits RtdeClientAccess::limits(RtdeClient& client) { return client.impl_->core()->limits(); }
void RtdeClientAccess::setLimits(RtdeClient& client, const RtdeLimits& limits) {
  client.impl_->core()->setLimits(limits);
}
bool RtdeClientAccess::setSocketPath(RtdeClient& client, const std::string& path) {
  // False, and nothing changes, unless the client uses the Unix-domain transport.
  if (!client.impl_->uds) return false;
  client.impl_->uds->get()->setPath(path);
  return true;
}

void RtdeClientAccess::setSeams(RtdeClient& client, const link::LinkSeams& seams) {
  client.impl_->core()->setSeams(seams);
}

RtdeClient::RtdeClient(int mode) : impl_(new Impl(mode)) {}

RtdeClient::~RtdeClient() {
  // Logout comes before disconnect, so the peer is told while the link is still up.
  impl_->core()->logout();
  if (auto stream = impl_->stream()) stream->disconnect();
  // Waits for the polling thread within a bound, and not at all on a
  // reading thread (see link::LinkCore::stop()).
  delete impl_;
}

void RtdeClient::setLogHandler(LogHandler handler) { impl_->core()->setLogHandler(handler); }
int RtdeClient::connect(const std::string& host, int port) {
  if (impl_->tcp) return impl_->tcp->pin()->connect(host, port);
  // A UDP client uses host and port as given.
  if (impl_->uds) return impl_->uds->pin()->connect();  // the controller's socket, whatever host and port
  return impl_->udp->pin()->connect(host, port);
}
bool RtdeClient::hasConnected() const {
  auto stream = impl_->stream();
  // A UDP client always reports false here.
  return stream ? stream->hasConnected() : false;
}
bool RtdeClient::hasConnected1(ConnectionCallback callback) {
  auto stream = impl_->stream();
  if (!stream) return false;
  // Only stream transports store the callback; a UDP client drops it.
  stream->setConnectionCallback(callback);
  return stream->hasConnected();
}
// The user name and password are not used.
int RtdeClient::login(const std::string&, const std::string&) { return impl_->core()->login(); }
bool RtdeClient::hasLogined() { return impl_->core()->hasLogined(); }
int RtdeClient::logout() { return impl_->core()->logout(); }
int RtdeClient::disconnect() {
  auto stream = impl_->stream();
  // A UDP client has no disconnect and returns -1.
  return stream ? stream->disconnect() : -1;
}
int RtdeClient::getProtocolVersion() { return impl_->core()->protocolVersion(); }
std::map<std::string, int> RtdeClient::getInputMaps() { return impl_->core()->inputMap(); }
std::map<std::string, int> RtdeClient::getOutputMaps() { return impl_->core()->outputMap(); }
int RtdeClient::setTopic(bool to_server, const std::vector<std::string>& names, double frequency, int chanel) {
  return impl_->core()->setTopic(to_server, names, frequency, chanel);
}
int RtdeClient::removeTopic(bool to_server, int chanel) { return impl_->core()->removeTopic(to_server, chanel); }
std::unordered_map<int, common_interface::RtdeRecipe> RtdeClient::getRegisteredOutputRecipe() {
  return impl_->core()->outputRecipes();
}
std::unordered_map<int, common_interface::RtdeRecipe> RtdeClient::getRegisteredInputRecipe() {
  return impl_->core()->inputRecipes();
}
int RtdeClient::subscribe(int chanel, SubscribeCallback callback) {
  return impl_->core()->subscribe(chanel, std::move(callback));
}
int RtdeClient::publish(int chanel, PublishCallback callback) { return impl_->core()->publish(chanel, callback); }
int RtdeClient::setEventHandler(EventHandler handler) { return impl_->core()->setEventHandler(handler); }

}  // namespace morv_sdk
}  // namespace quor
