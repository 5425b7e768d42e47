#include "rpc/request_id.h"

#include <mutex>
#include <random>

namespace quor {
namespace morv_sdk {

namespace {
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct SharedEngine {
  std::mutex mutex;
  std::mt19937 engine{std::random_device{}()};
};

SharedEngine& sharedEngine() {
  static SharedEngine shared;  // made once, also under concurrent first use
  return shared;
}
}  // namespace

std::string generateRequestId() {
  std::string id(18, '-');
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  SharedEngine& shared = sharedEngine();
  std::lock_guard<std::mutex> lock(shared.mutex);
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13) continue;
    id[i] = kAlphabet[pick(shared.engine)];
  }
  return id;
}

}  // namespace morv_sdk
}  // namespace quor
