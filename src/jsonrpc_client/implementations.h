// The implementation classes that the object graph makes: X1 for each
// interface class X, holding the private object of its handle.
#pragma once

#include <memory>

#include "morv/interfaces/morv_api.h"
#include "jsonrpc_client/stub_impl.h"

#define QUOR_DECLARE_IMPLEMENTATION(X)                     \
  class X##1 : public ::quor::common_interface::X {        \
   public:                                                 \
    explicit X##1(std::shared_ptr<StubImpl> impl);         \
    ~X##1() override;                                      \
  };

namespace quor {
namespace jsonrpc_client {

QUOR_DECLARE_IMPLEMENTATION(RobotConfig)
QUOR_DECLARE_IMPLEMENTATION(MotionControl)
QUOR_DECLARE_IMPLEMENTATION(ForceControl)
QUOR_DECLARE_IMPLEMENTATION(IoControl)
QUOR_DECLARE_IMPLEMENTATION(SyncMove)
QUOR_DECLARE_IMPLEMENTATION(RobotAlgorithm)
QUOR_DECLARE_IMPLEMENTATION(RobotManage)
QUOR_DECLARE_IMPLEMENTATION(RobotState)
QUOR_DECLARE_IMPLEMENTATION(Trace)
QUOR_DECLARE_IMPLEMENTATION(Math)
QUOR_DECLARE_IMPLEMENTATION(Socket)
QUOR_DECLARE_IMPLEMENTATION(Serial)
QUOR_DECLARE_IMPLEMENTATION(SystemInfo)
QUOR_DECLARE_IMPLEMENTATION(RuntimeMachine)
QUOR_DECLARE_IMPLEMENTATION(RegisterControl)

/// Makes interface object X1 with its private object on `channel`; an empty
/// robot name makes a controller-wide object.
template <typename X1>
std::shared_ptr<X1> makeInterface(const std::weak_ptr<RpcChannel>& channel, const std::string& robot_name,
                                  const char* class_name) {
  return std::make_shared<X1>(std::make_shared<StubImpl>(channel, robot_name, class_name));
}

}  // namespace jsonrpc_client
}  // namespace quor
