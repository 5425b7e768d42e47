/*
 * Builds the client-side state behind MorvApi and RobotInterface, and gives both handle classes
 * their getters. MorvApiImpl makes one RpcChannel from the connector and passes it to each
 * system-wide interface with an empty robot name. RobotInterfaceImpl builds one interface per
 * area, each tagged with the robot's name. Each handle holds its impl through a shared pointer, so
 * copies share it. Each getter goes through checked, which throws MorvException when that pointer
 * is empty, and the robot list and name map are read under the impl's mutex.
 */
#include "jsonrpc_client/morv_api_impl.h"

namespace quor {
namespace common_interface {

using jsonrpc_client::makeInterface;

namespace {
// Reason texts passed to checked: the first for MorvApi handles, the second for RobotInterface
// handles, each used when impl_ is empty, as in a default-constructed handle.
constexpr const char* kNoApi = "MorvApi has no RPC client";
constexpr const char* kNoRobot = "RobotInterface belongs to no robot";

// Dereferences impl or throws MorvException with code -1, the getter's name and the reason, so a
// handle made without an impl fails on first use instead of dereferencing null.
template <typename Impl>
Impl& checked(const std::shared_ptr<Impl>& impl, const char* getter, const char* reason) {
  if (!impl) throw MorvException(-1, getter, reason);
  return *impl;
}
}  // namespace

// Each interface gets the same channel, the robot name and its own interface name string; the
// channel arrives as a weak pointer, so this constructor takes no ownership of it.
RobotInterfaceImpl::RobotInterfaceImpl(const std::weak_ptr<jsonrpc_client::RpcChannel>& channel,
                                       const std::string& name)
    : robot_name(name),
      robot_config(makeInterface<jsonrpc_client::RobotConfig1>(channel, name, "RobotConfig")),
      motion_control(makeInterface<jsonrpc_client::MotionControl1>(channel, name, "MotionControl")),
      force_control(makeInterface<jsonrpc_client::ForceControl1>(channel, name, "ForceControl")),
      io_control(makeInterface<jsonrpc_client::IoControl1>(channel, name, "IoControl")),
      sync_move(makeInterface<jsonrpc_client::SyncMove1>(channel, name, "SyncMove")),
      robot_algorithm(makeInterface<jsonrpc_client::RobotAlgorithm1>(channel, name, "RobotAlgorithm")),
      robot_manage(makeInterface<jsonrpc_client::RobotManage1>(channel, name, "RobotManage")),
      robot_state(makeInterface<jsonrpc_client::RobotState1>(channel, name, "RobotState")),
      trace(makeInterface<jsonrpc_client::Trace1>(channel, name, "Trace")) {}

// Members initialize in declaration order, so connector is moved in first and channel is then
// built from the stored member; system-wide interfaces get an empty robot name.
MorvApiImpl::MorvApiImpl(std::shared_ptr<morv_sdk::Connector> c)
    : connector(std::move(c)),
      channel(std::make_shared<jsonrpc_client::RpcChannel>(connector)),
      math(makeInterface<jsonrpc_client::Math1>(channel, "", "Math")),
      socket(makeInterface<jsonrpc_client::Socket1>(channel, "", "Socket")),
      serial(makeInterface<jsonrpc_client::Serial1>(channel, "", "Serial")),
      system_info(makeInterface<jsonrpc_client::SystemInfo1>(channel, "", "SystemInfo")),
      runtime_machine(makeInterface<jsonrpc_client::RuntimeMachine1>(channel, "", "RuntimeMachine")),
      register_control(makeInterface<jsonrpc_client::RegisterControl1>(channel, "", "RegisterControl")) {}

RobotInterface::RobotInterface() = default;
RobotInterface::~RobotInterface() = default;
// Copies share the same impl object rather than cloning it.
RobotInterface::RobotInterface(const RobotInterface&) = default;
RobotInterface& RobotInterface::operator=(const RobotInterface&) = default;
RobotInterface::RobotInterface(std::shared_ptr<RobotInterfaceImpl> impl) : impl_(std::move(impl)) {}

// #getter turns the method name into the string reported when impl_ is empty; each getter returns
// its own copy of the member's shared pointer.
#define QUOR_ROBOT_GETTER(Type, getter, member) \
  std::shared_ptr<Type> RobotInterface::getter() { return checked(impl_, #getter, kNoRobot).member; }
QUOR_ROBOT_GETTER(RobotConfig, getRobotConfig, robot_config)
QUOR_ROBOT_GETTER(MotionControl, getMotionControl, motion_control)
QUOR_ROBOT_GETTER(ForceControl, getForceControl, force_control)
QUOR_ROBOT_GETTER(IoControl, getIoControl, io_control)
QUOR_ROBOT_GETTER(SyncMove, getSyncMove, sync_move)
QUOR_ROBOT_GETTER(RobotAlgorithm, getRobotAlgorithm, robot_algorithm)
QUOR_ROBOT_GETTER(RobotManage, getRobotManage, robot_manage)
QUOR_ROBOT_GETTER(RobotState, getRobotState, robot_state)
QUOR_ROBOT_GETTER(Trace, getTrace, trace)
#undef QUOR_ROBOT_GETTER

MorvApi::MorvApi() = default;
MorvApi::~MorvApi() = default;
MorvApi::MorvApi(const MorvApi&) = default;
MorvApi& MorvApi::operator=(const MorvApi&) = default;
MorvApi::MorvApi(std::shared_ptr<MorvApiImpl> impl) : impl_(std::move(impl)) {}

#define QUOR_API_GETTER(Type, getter, member) \
  std::shared_ptr<Type> MorvApi::getter() { return checked(impl_, #getter, kNoApi).member; }
QUOR_API_GETTER(Math, getMath, math)
QUOR_API_GETTER(Socket, getSocket, socket)
QUOR_API_GETTER(Serial, getSerial, serial)
QUOR_API_GETTER(SystemInfo, getSystemInfo, system_info)
QUOR_API_GETTER(RuntimeMachine, getRuntimeMachine, runtime_machine)
QUOR_API_GETTER(RegisterControl, getRegisterControl, register_control)
#undef QUOR_API_GETTER

std::vector<std::string> MorvApi::getRobotNames() {
  MorvApiImpl& impl = checked(impl_, "getRobotNames", kNoApi);
  // The lock is still held while the returned vector is copied, because the return value is built
  // before guard is destroyed.
  std::lock_guard<std::mutex> guard(impl.mutex);
  return impl.robot_names;
}

std::shared_ptr<RobotInterface> MorvApi::getRobotInterface(const std::string& name) {
  MorvApiImpl& impl = checked(impl_, "getRobotInterface", kNoApi);
  std::lock_guard<std::mutex> guard(impl.mutex);
  const auto it = impl.robots.find(name);
  // An unknown name, including one asked for before any robot is recorded, throws with code -1
  // instead of returning an empty pointer.
  if (it == impl.robots.end()) throw MorvException(-1, "No candidate robot names");
  return it->second;
}

}  // namespace common_interface

namespace jsonrpc_client {
// Takes name then channel, the reverse of RobotInterfaceImpl's parameter order, and forwards them
// swapped into it.
RobotInterface1::RobotInterface1(const std::string& name, const std::weak_ptr<RpcChannel>& channel)
    : RobotInterface(std::make_shared<common_interface::RobotInterfaceImpl>(channel, name)) {}
RobotInterface1::~RobotInterface1() = default;
}  // namespace jsonrpc_client
}  // namespace quor
