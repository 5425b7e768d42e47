// For benchmarks only: the C++ side of bench/bench_python_calls.py, loaded
// into the Python driver with ctypes, so that the raw socket, the C++ API and
// the Python module are measured in one process, call by call. Each call is
// timed here, around the call alone, so the figure holds nothing of ctypes.
//
// The calls ("which"): 0 RobotState::getJointPositions of "rob1",
// 1 Math::poseInverse of a fixed pose (six doubles out and back).
#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "../raw_client.h"
#include "morv/interfaces/math.h"
#include "morv/interfaces/robot_state.h"
#include "morv/rpc/rpc_client.h"

namespace {
using Clock = std::chrono::steady_clock;

const std::vector<double> kPose{0.1, -0.2, 0.3, 0.4, -0.5, 0.6};

// The bytes the API sends for call `which`, with an id of the same length.
std::vector<char> requestFrame(int which) {
  nlohmann::json request{{"id", "abcdefgh-ijkl-mnop"}, {"jsonrpc", "2.0"}};
  if (which == 0) {
    request["method"] = "rob1.RobotState.getJointPositions";
  } else {
    request["method"] = "Math.poseInverse";
    request["params"] = {{"pose", kPose}};
  }
  const std::string text = request.dump();
  std::vector<char> frame{'S', 'O', 'F', 1};
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((text.size() >> shift) & 0xFF));
  frame.insert(frame.end(), text.begin(), text.end());
  return frame;
}

struct Bench {
  explicit Bench(int port) : raw(static_cast<uint16_t>(port)) {
    client.setLogHandler([](int, const char*, int, const std::string&) {});
    client.setRequestTimeout(2000);
    if (client.connect("127.0.0.1", port) != 0 || client.login("user", "password") != 0) {
      throw std::runtime_error("connect");
    }
    state = client.getRobotInterface("rob1")->getRobotState();
    maths = client.getMath();
    frames = {requestFrame(0), requestFrame(1)};
  }

  quor::morv_sdk::RpcClient client;
  std::shared_ptr<quor::common_interface::RobotState> state;
  std::shared_ptr<quor::common_interface::Math> maths;
  morv_bench::RawClient raw;
  std::vector<std::vector<char>> frames;
};

template <typename Call>
long long nanoseconds(Call&& call) {
  try {
    const auto start = Clock::now();
    const std::size_t size = call();
    const auto elapsed = Clock::now() - start;
    if (size == 0) return -1;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  } catch (const std::exception&) {
    return -1;
  }
}
}  // namespace

extern "C" {

/// A client and a raw socket, both connected to the stand-in on `port`; null
/// when either cannot connect.
__attribute__((visibility("default"))) void* morv_bench_open(int port) {
  try {
    return new Bench(port);
  } catch (const std::exception&) {
    return nullptr;
  }
}

__attribute__((visibility("default"))) void morv_bench_close(void* bench) { delete static_cast<Bench*>(bench); }

/// One raw round trip of call `which`: its time in ns, -1 on failure.
__attribute__((visibility("default"))) long long morv_bench_raw(void* bench, int which) {
  Bench& b = *static_cast<Bench*>(bench);
  return nanoseconds([&] { return b.raw.roundTrip(b.frames[which != 0]).size(); });
}

/// One C++ API call `which`: its time in ns, -1 on failure.
__attribute__((visibility("default"))) long long morv_bench_cpp(void* bench, int which) {
  Bench& b = *static_cast<Bench*>(bench);
  return nanoseconds([&] { return which == 0 ? b.state->getJointPositions().size() : b.maths->poseInverse(kPose).size(); });
}

}  // extern "C"
