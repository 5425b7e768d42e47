// ServiceInterface: the object and its copies, login, logout, the connection
// query and the power-on hand-shake.
#include "morv/legacy/service_interface.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "legacy_errors.h"
#include "realtime_feed.h"
#include "service_interface_impl.h"

using morv_robot_namespace::ErrFailed;
using morv_robot_namespace::ErrSocketConnect;
using quor::common_interface::MorvException;
using quor::legacy::ServiceInterfaceImpl;
using quor::legacy::withLegacyHandler;

namespace quor {
namespace legacy {

ServiceInterfaceImpl::ServiceInterfaceImpl()
    : rpcClient(std::make_shared<morv_sdk::RpcClient>(0)), rtdeClient(std::make_shared<morv_sdk::RtdeClient>(0)) {}

ServiceInterfaceImpl::~ServiceInterfaceImpl() { rtdeClient.reset(); }

ServiceInterfaceImpl* ServiceInterfaceImpl::create() {
  const std::shared_ptr<ServiceInterfaceImpl> held(new ServiceInterfaceImpl);
  held->keepAlive = held;
  return held.get();
}

void ServiceInterfaceImpl::releaseLastCopy(ServiceInterfaceImpl& impl) noexcept {
  // A C API context was silenced, and waited for, as it left its table.
  if (silenceFeed(impl)) awaitDeliveries(impl);
  // The polling thread holds the object for all of a package, around its
  // callbacks too; ending the RTDE client joins that thread, so that the
  // object ends here. Not while a callback may still run: from a callback,
  // or past a wait that ran out, the object ends as that callback returns.
  if (callbacksDone(impl)) impl.rtdeClient.reset();
  const std::shared_ptr<ServiceInterfaceImpl> last = std::move(impl.keepAlive);
}

std::shared_ptr<RobotInterface> ServiceInterfaceImpl::robot() const {
  auto current = std::atomic_load(&robotInterface);
  if (!current) throw MorvException(-1, "No robot: the login found none");
  return current;
}

void ServiceInterfaceImpl::setRobot(std::shared_ptr<RobotInterface> robot) {
  std::atomic_store(&robotInterface, std::move(robot));
}

}  // namespace legacy
}  // namespace quor

namespace {

constexpr int kRpcPortOffset = 4;
constexpr int kRtdePortOffset = 10;
constexpr int kLoginRequestTimeoutMs = 1000;
constexpr double kRealtimeFrequency = 50.0;
constexpr double kMessageFrequency = 200.0;
constexpr double kDhReferenceTemperature = 20.0;
constexpr int kHandShakeAttempts = 10;
constexpr std::chrono::milliseconds kHandShakePause{1000};

const std::vector<std::string>& realtimeItems() {
  static const std::vector<std::string> items = {
      "R1_actual_q",         "R1_actual_current", "R1_target_q",
      "R1_target_qd",        "R1_joint_temperatures", "R1_actual_TCP_pose",
      "R1_actual_qd",        "R1_actual_joint_voltage", "R1_target_current"};
  return items;
}

void say(const char* text) { std::cout << text << std::endl; }

void release(ServiceInterfaceImpl* impl) {
  if (impl && impl->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) ServiceInterfaceImpl::releaseLastCopy(*impl);
}

/// A connect whose failure is not a MorvException (a host that is not a
/// numeric address, a malformed greeting) counts as a failed connect.
template <typename Connect>
int connectOrFail(Connect&& connect) {
  try {
    return connect();
  } catch (const MorvException&) {
    throw;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return -1;
  }
}

/// Topics of an earlier login: removed so that no package reaches two
/// handlers and the channels do not run out.
void removeEarlierTopics(ServiceInterfaceImpl& self) {
  for (int* channel : {&self.realtimeChannel, &self.messageChannel}) {
    if (*channel >= 0) self.rtdeClient->removeTopic(false, *channel);
    *channel = -1;
  }
}

/// Closes the links of a login to another address: the clients would keep
/// them (a connect on a live link returns at once) and talk to the earlier
/// controller. Its topics and robot go with them.
void dropLinksElsewhere(ServiceInterfaceImpl& self, const std::string& address, int port) {
  if (self.linkedPort < 0 || (self.linkedHost == address && self.linkedPort == port)) return;
  self.rpcClient->disconnect();
  self.rtdeClient->disconnect();
  self.realtimeChannel = -1;
  self.messageChannel = -1;
  self.setRobot(nullptr);
}

struct RobotModel {
  const char* text;
  morv_robot_namespace::RobotType type;
};

constexpr RobotModel kRobotModels[] = {
    {"morv_ta", morv_robot_namespace::RobotType_morv_ta}, {"morv_tb", morv_robot_namespace::RobotType_morv_tb},
    {"morv_tc", morv_robot_namespace::RobotType_morv_tc}, {"THZ", morv_robot_namespace::RobotType_THZ},
    {"TH", morv_robot_namespace::RobotType_TH},           {"TAZ", morv_robot_namespace::RobotType_TAZ},
    {"TAQV", morv_robot_namespace::RobotType_TAQV},       {"TAA_02", morv_robot_namespace::RobotType_TAA_02},
    {"TAA_03", morv_robot_namespace::RobotType_TAA_03},   {"TAW", morv_robot_namespace::RobotType_TAW},
    {"TCZ", morv_robot_namespace::RobotType_TCZ},         {"TF", morv_robot_namespace::RobotType_TF},
    {"TG", morv_robot_namespace::RobotType_TG},           {"TG_1500", morv_robot_namespace::RobotType_TG_1500},
    {"TG_1650_A", morv_robot_namespace::RobotType_TG_1650_A}, {"TGPW", morv_robot_namespace::RobotType_TGPW},
    {"QXA", morv_robot_namespace::RobotType_QXA},         {"QXB", morv_robot_namespace::RobotType_QXB},
    {"NRB", morv_robot_namespace::RobotType_NRB},
};

}  // namespace

ServiceInterface::ServiceInterface() : impl(ServiceInterfaceImpl::create()) {}

ServiceInterface::ServiceInterface(const ServiceInterface& other) : impl(other.impl) {
  if (impl) impl->refCount.fetch_add(1, std::memory_order_relaxed);
}

ServiceInterface& ServiceInterface::operator=(const ServiceInterface& other) {
  ServiceInterfaceImpl* incoming = other.impl;
  if (incoming) incoming->refCount.fetch_add(1, std::memory_order_relaxed);  // first: self-assignment
  release(impl);
  impl = incoming;
  return *this;
}

ServiceInterface::~ServiceInterface() {
  release(impl);
  impl = nullptr;
}

int ServiceInterface::robotServiceLogin(const char* host, int port, const char* user, const char* password) {
  ServiceInterfaceImpl& self = *impl;
  const std::string address = host ? host : "";
  const std::string name = user ? user : "";
  const std::string secret = password ? password : "";
  // Ports past the end of the range would overflow the offsets below.
  const bool port_valid = port >= 0 && port <= 65535 - kRtdePortOffset;
  if (!port_valid) std::cerr << "Invalid port " << port << std::endl;

  return withLegacyHandler([&] {
    dropLinksElsewhere(self, address, port);
    self.linkedHost = address;
    self.linkedPort = port;
    self.rpcClient->setRequestTimeout(kLoginRequestTimeoutMs);
    bool rpc_ready = false;
    if (port_valid && connectOrFail([&] { return self.rpcClient->connect(address, port + kRpcPortOffset); }) == 0 &&
        self.rpcClient->login(name, secret) == 0) {
      const std::vector<std::string> robots = self.rpcClient->getRobotNames();
      if (!robots.empty()) {
        self.setRobot(self.rpcClient->getRobotInterface(robots.front()));
        rpc_ready = true;
      }
    }

    int result = ErrSocketConnect;
    const int linked =
        port_valid ? connectOrFail([&] { return self.rtdeClient->connect(address, port + kRtdePortOffset); }) : -1;
    if (linked == 0 || linked == 1) {  // 1: the link of an earlier login is still up
      if (self.rtdeClient->hasLogined() || self.rtdeClient->login(name, secret) == 0) {
        result = 0;
        removeEarlierTopics(self);
      }
    }
    self.shortPackageReported.store(false);

    self.realtimeChannel = self.rtdeClient->setTopic(false, realtimeItems(), kRealtimeFrequency, 0);
    if (self.rtdeClient->subscribe(self.realtimeChannel,
                                   quor::legacy::feedSubscription(self, quor::legacy::handleRealtimePackage)) != 0) {
      say("Subscribe to realtime state FAILED");
    }
    self.messageChannel = self.rtdeClient->setTopic(false, {"R1_message"}, kMessageFrequency, 0);
    if (self.messageChannel < 0) {
      say("Set message topic fail!");
      return -1;
    }
    if (self.rtdeClient->subscribe(self.messageChannel,
                                   quor::legacy::feedSubscription(self, quor::legacy::handleMessagePackage)) != 0) {
      say("Subscribe to realtime state FAILED");
    }
    if (result != 0) return result;
    return rpc_ready ? 0 : static_cast<int>(ErrSocketConnect);
  });
}

int ServiceInterface::robotServiceLogin(const char* host, int port, const char* user, const char* password,
                                        morv_robot_namespace::RobotType& type,
                                        morv_robot_namespace::RobotDhPara& dh) {
  const int login = robotServiceLogin(host, port, user, password);
  if (login != 0) return login;
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto config = self.robot()->getRobotConfig();
    const auto params = config->getKinematicsCompensate(kDhReferenceTemperature);
    struct Entry {
      const char* name;
      double* field;
    };
    const Entry entries[] = {{"alpha", dh.alpha}, {"a", dh.a}, {"d", dh.d}, {"theta", dh.theta}};
    for (const Entry& entry : entries) {
      const auto it = params.find(entry.name);
      if (it == params.end() || it->second.size() != 6) return -1;
    }
    for (const Entry& entry : entries) {
      const std::vector<double>& values = params.at(entry.name);
      std::copy(values.begin(), values.end(), entry.field);
    }
    const std::string model = config->getRobotType();
    for (const RobotModel& known : kRobotModels) {
      if (model == known.text) {
        type = known.type;
        break;
      }
    }
    return 0;
  });
}

int ServiceInterface::robotServiceLogout() {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    self.rpcClient->logout();
    self.rtdeClient->logout();
    return 0;
  });
}

void ServiceInterface::robotServiceGetConnectStatus(bool& connected) {
  ServiceInterfaceImpl& self = *impl;
  withLegacyHandler([&] {
    connected = self.rpcClient->hasLogined();
    return 0;
  });
}

int ServiceInterface::robotServiceRobotHandShake(bool report) {
  ServiceInterfaceImpl& self = *impl;
  return withLegacyHandler([&] {
    const auto robot = self.robot();
    const auto manage = robot->getRobotManage();
    const auto state = robot->getRobotState();
    int result = manage->poweron();
    const auto ready = [&] {
      return result == 0 && state->getRobotModeType() == quor::common_interface::RobotModeType::Idle;
    };
    for (int attempt = 0; attempt < kHandShakeAttempts; ++attempt) {
      if (!report) {
        if (ready()) return manage->startup();
      } else if (ready()) {
        say("power on success!");
        result = manage->startup();
        if (result == 0) {
          say("Robot start up success!");
          return 0;
        }
        say("Robot start up failed!");
      } else {
        say("Robot power on failed!");
      }
      self.sleepFor(kHandShakePause);
    }
    // A power-on that was accepted but never reached Idle is a failure too.
    return result != 0 ? result : static_cast<int>(ErrFailed);
  });
}
