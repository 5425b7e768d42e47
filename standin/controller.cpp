#include "controller.h"

#include <random>
#include <stdexcept>

#include "control_methods.h"

namespace morv_standin {

namespace {
constexpr int kLegacyTries = 64;
// With the offsets 4 and 10, the highest base gives ports up to 60010, which still fit in
// uint16_t.
constexpr int kLowestBase = 20000;
constexpr int kHighestBase = 60000;

StandinOptions withInfo(const ControllerInfo& info, uint16_t port) {
  StandinOptions options;
  options.info = info;
  options.port = port;
  return options;
}
}  // namespace

StandinController::StandinController(const ControllerInfo& info, uint16_t port)
    : StandinController(withInfo(info, port)) {}

StandinController::StandinController(const StandinOptions& options) : rpc_(std::make_shared<RpcService>()) {
  addSystemInfo(*rpc_, options.info);
  // The robot models are created before addCatalog so that the catalog receives the full list.
  for (const auto& name : options.info.robots) robots_.push_back(std::make_shared<RobotModel>(name));
  addCatalog(*rpc_, robots_);
  if (options.control_methods) addControlMethods(*rpc_);
  // With recording off, "__standin.requests" answers an empty array.
  if (options.benchmark) rpc_->setRecordRequests(false);

  if (options.legacy_layout) {
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> bases(kLowestBase, kHighestBase);
    // The loop ends as soon as server_ is set, which happens only when startRpcAndRtde returns
    // normally.
    for (int attempt = 0; attempt < kLegacyTries && !server_; ++attempt) {
      const int base = bases(pick);
      // If either bind throws, the local unique_ptrs in startRpcAndRtde release what was already
      // started before the next base is tried.
      try {
        startRpcAndRtde(options, static_cast<uint16_t>(base + kLegacyRpcOffset),
                        static_cast<uint16_t>(base + kLegacyRtdeOffset));
        // base_ stays 0 unless a base succeeded.
        base_ = base;
      } catch (const std::runtime_error&) {
        // One of the two ports is taken: another base.
      }
    }
    if (!server_) throw std::runtime_error("stand-in: no free pair of ports for the legacy layout");
  } else {
    startRpcAndRtde(options, options.port, options.rtde_port);
  }
  // The script service is always constructed, because stop() calls it unconditionally; it is
  // started only when options.script is set.
  script_ = std::make_unique<ScriptService>(options.script_path, options.script_receive_buffer);
  if (options.script) script_->start();
}

void StandinController::startRpcAndRtde(const StandinOptions& options, uint16_t rpc_port, uint16_t rtde_port) {
  auto server = std::make_unique<TcpServer>(rpc_, rpc_port);
  auto rtde = std::make_unique<RtdeService>();
  // The legacy layout forces TCP whatever options.rtde says.
  switch (options.legacy_layout ? StandinOptions::Rtde::Tcp : options.rtde) {
    case StandinOptions::Rtde::Tcp: rtde->start(rtde_port); break;
    case StandinOptions::Rtde::Uds: rtde->startUnix(options.rtde_path); break;
    case StandinOptions::Rtde::Udp: rtde->startUdp(rtde_port); break;
    case StandinOptions::Rtde::Off: break;
  }
  // The services are moved into the members only at the end, so a throw above leaves the members
  // as they were.
  server_ = std::move(server);
  rtde_ = std::move(rtde);
}

StandinController::~StandinController() { stop(); }

void StandinController::stop() {
  script_->stop();
  rtde_->stop();
  server_->stop();
}

int StandinController::outputChannel(const std::vector<std::string>& items) const {
  for (const auto& topic : rtde_->topics()) {
    // Topics whose first key flag is set are skipped; the match is an exact, ordered equality, so
    // ["a","b"] does not match items {"b","a"}, and a topic with no "segments" matches only empty
    // items.
    if (topic.first.first) continue;
    if (topic.second.value("segments", nlohmann::json::array()) == nlohmann::json(items)) return topic.first.second;
  }
  return -1;
}

int StandinController::waitOutputChannel(const std::vector<std::string>& items,
                                          std::chrono::milliseconds timeout) const {
  int channel = -1;
  // The predicate stores the channel as a side effect, so on a time-out the last lookup's -1 is
  // returned.
  rtde_->waitFor([&] { return (channel = outputChannel(items)) >= 0; }, timeout);
  return channel;
}

bool StandinController::sendMessages(const nlohmann::json& messages) {
  // The registration of a login just made may still be on its way.
  const int channel = waitOutputChannel({"R1_message"});
  if (channel < 0) return false;
  rtde_->sendPackage(nlohmann::json::array({channel, messages}));
  return true;
}

}  // namespace morv_standin
