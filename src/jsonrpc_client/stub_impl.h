// The private object behind every interface handle, and the channel it
// calls through.
//
// An RpcClient owns its RpcChannel; interface objects hold it weakly, so a
// handle that outlives its client fails cleanly, and a call in flight keeps
// the channel alive until it returns.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "morv/core/error.h"
#include "rpc/call_remote.h"
#include "rpc/connector.h"

namespace quor {
namespace jsonrpc_client {

struct RpcChannel {
  explicit RpcChannel(std::shared_ptr<morv_sdk::Connector> c) : connector(std::move(c)), client(*connector) {}
  std::shared_ptr<morv_sdk::Connector> connector;
  jsonrpccxx::JsonRpcClient client;
};

constexpr const char* kClientGone = "RPC client has not connected";
constexpr const char* kNoImplementation = "interface object has no RPC client";

/// Remote names are "<prefix>.<method>": the prefix is the class name for a
/// controller-wide interface and "<robot>.<class>" for a robot's.
class StubImpl {
 public:
  StubImpl(std::weak_ptr<RpcChannel> channel, std::string robot_name, const char* class_name)
      : channel_(std::move(channel)),
        robot_name_(std::move(robot_name)),
        prefix_(robot_name_.empty() ? std::string(class_name) : robot_name_ + "." + class_name) {}

  const std::string& robotName() const noexcept { return robot_name_; }

  template <typename Reader>
  auto callWith(const char* method, const jsonrpccxx::named_parameter& params, Reader&& reader) const {
    const std::shared_ptr<RpcChannel> channel = channel_.lock();
    if (!channel) throw common_interface::MorvException(-1, method, kClientGone);
    return callRemoteWith(channel->client, prefix_, method, params, std::forward<Reader>(reader));
  }

  template <typename T>
  T call(const char* method, const jsonrpccxx::named_parameter& params) const {
    return callWith(method, params, [](const nlohmann::json& r) { return convertResult<T>(r); });
  }

 private:
  std::weak_ptr<RpcChannel> channel_;
  std::string robot_name_;
  std::string prefix_;
};

/// One remote call through a handle's private object: the whole body of an
/// interface method. A handle without one raises and sends nothing.
template <typename T>
T invoke(const std::shared_ptr<StubImpl>& impl, const char* method, const jsonrpccxx::named_parameter& params = {}) {
  if (!impl) throw common_interface::MorvException(-1, method, kNoImplementation);
  return impl->call<T>(method, params);
}

/// As invoke, with a reader of its own for results of a particular shape.
template <typename Reader>
auto invokeWith(const std::shared_ptr<StubImpl>& impl, const char* method, const jsonrpccxx::named_parameter& params,
                Reader&& reader) {
  if (!impl) throw common_interface::MorvException(-1, method, kNoImplementation);
  return impl->callWith(method, params, std::forward<Reader>(reader));
}

}  // namespace jsonrpc_client
}  // namespace quor

/// Defines the shared handle operations of interface class X and its
/// implementation class jsonrpc_client::X1 (declared in implementations.h).
#define QUOR_DEFINE_INTERFACE_SHAPE(X)                                                            \
  namespace quor {                                                                                \
  namespace common_interface {                                                                    \
  X::X() = default;                                                                               \
  X::~X() = default;                                                                              \
  X::X(const X&) = default;                                                                       \
  X& X::operator=(const X&) = default;                                                            \
  X::X(std::shared_ptr<::quor::jsonrpc_client::StubImpl> impl) : impl_(std::move(impl)) {}        \
  }                                                                                               \
  namespace jsonrpc_client {                                                                      \
  X##1::X##1(std::shared_ptr<StubImpl> impl) : common_interface::X(std::move(impl)) {}            \
  X##1::~X##1() = default;                                                                        \
  }                                                                                               \
  }
