#include "legacy_layout.h"

#include <mutex>
#include <random>
#include <stdexcept>

namespace morv_standin {

namespace {
constexpr int kTries = 64;
constexpr int kLowestBase = 20000;
constexpr int kHighestBase = 60000;
}  // namespace

LegacyStandin::LegacyStandin(const ControllerInfo& info) {
  std::mt19937 pick(std::random_device{}());
  std::uniform_int_distribution<int> bases(kLowestBase, kHighestBase);
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const int base = bases(pick);
    try {
      auto controller = std::make_unique<StandinController>(info, static_cast<uint16_t>(base + kRpcOffset));
      auto rtde = std::make_unique<quor::standin::RtdeService>();
      rtde->start(static_cast<uint16_t>(base + kRtdeOffset));
      base_ = base;
      // Older programs wait for arrival by reading joints after line moves
      // and poses after joint moves.
      for (const auto& robot : controller->robots()) {  // none when the test names no robot
        std::lock_guard<std::mutex> lock(robot->mutex);
        robot->kinematic_moves = true;
      }
      controller_ = std::move(controller);
      rtde_ = std::move(rtde);
      return;
    } catch (const std::runtime_error&) {
      // One of the two ports is taken: another base.
    }
  }
  throw std::runtime_error("legacy stand-in: no free pair of ports");
}

LegacyStandin::~LegacyStandin() {
  rtde_->stop();
  controller_->stop();
}

int LegacyStandin::outputChannel(const std::vector<std::string>& items) const {
  for (const auto& topic : rtde_->topics()) {
    if (topic.first.first) continue;
    if (topic.second.value("segments", nlohmann::json::array()) == nlohmann::json(items)) return topic.first.second;
  }
  return -1;
}

int LegacyStandin::waitOutputChannel(const std::vector<std::string>& items, std::chrono::milliseconds timeout) const {
  int channel = -1;
  rtde_->waitFor([&] { return (channel = outputChannel(items)) >= 0; }, timeout);
  return channel;
}

bool LegacyStandin::sendMessages(const nlohmann::json& messages) {
  // The registration of a login just made may still be on its way.
  const int channel = waitOutputChannel({"R1_message"});
  if (channel < 0) return false;
  rtde_->sendPackage(nlohmann::json::array({channel, messages}));
  return true;
}

}  // namespace morv_standin
