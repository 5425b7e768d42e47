// Two calls through the public C++ API, `RobotState::getJointPositions` and
// `Math::poseInverse` (a six-double argument), each alternating with the raw
// socket sending the same request bytes, so that a change of the machine's
// load hits both alike.
//
//   build/release/bench/bench_api_calls
// serves itself from an in-process stand-in; with MORV_BENCH_PORT set it
// calls the stand-in program on that loopback port instead (the way
// bench/bench_python_calls.py runs it, beside the Python module's calls).
// The summary lines at the end, "p50 <call> raw_us=<x> cpp_us=<y>", give the
// C++ call as a multiple of the raw round trip (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller.h"
#include "morv/rpc/rpc_client.h"
#include "raw_client.h"
#include "rpc/json_rpc.h"
#include "rpc/sof_frame.h"

namespace {
using Clock = std::chrono::steady_clock;
namespace ci = quor::common_interface;

const std::vector<double> kPose{0.1, -0.2, 0.3, 0.4, -0.5, 0.6};
const char* const kCallNames[] = {"getJointPositions", "poseInverse"};

uint16_t serverPort() {
  if (const char* text = std::getenv("MORV_BENCH_PORT")) return static_cast<uint16_t>(std::atoi(text));
  static morv_standin::StandinController instance;
  return instance.port();
}

// The request the API sends for call `which`, under a fixed id of the same length.
std::string requestText(int which) {
  const std::string id("abcdefgh-ijkl-mnop");
  return which == 0 ? jsonrpccxx::JsonRpcClient::buildRequest(id, "rob1.RobotState.getJointPositions", {})
                    : jsonrpccxx::JsonRpcClient::buildRequest(id, "Math.poseInverse", {{"pose", kPose}});
}

double percentile(std::vector<double>& us, std::size_t per_cent) {
  std::sort(us.begin(), us.end());
  return us[std::min(us.size() - 1, us.size() * per_cent / 100)];
}

std::map<int, std::pair<double, double>> g_p50_us;  // call -> (raw, C++)

void BM_PairedApiCall(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const uint16_t port = serverPort();
  quor::morv_sdk::RpcClient client;
  client.setLogHandler([](int, const char*, int, const std::string&) {});
  client.setRequestTimeout(2000);
  if (client.connect("127.0.0.1", port) != 0 || client.login("user", "password") != 0) {
    state.SkipWithError("connect");
    return;
  }
  auto robot_state = client.getRobotInterface("rob1")->getRobotState();
  auto maths = client.getMath();
  const std::function<std::size_t()> call = which == 0
                                                ? std::function<std::size_t()>([&] { return robot_state->getJointPositions().size(); })
                                                : std::function<std::size_t()>([&] { return maths->poseInverse(kPose).size(); });
  morv_bench::RawClient raw(port);
  std::vector<char> frame;
  quor::morv_sdk::packSofFrame(1, requestText(which), frame);
  std::vector<double> raw_us, cpp_us;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(raw.roundTrip(frame));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(call());
    const auto end = Clock::now();
    raw_us.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
    cpp_us.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
  }
  const double raw_p50 = percentile(raw_us, 50), cpp_p50 = percentile(cpp_us, 50);
  state.counters["raw_p50_us"] = raw_p50;
  state.counters["cpp_p50_us"] = cpp_p50;
  state.counters["raw_p99_us"] = percentile(raw_us, 99);
  state.counters["cpp_p99_us"] = percentile(cpp_us, 99);
  state.counters["p50_ratio"] = cpp_p50 / raw_p50;
  g_p50_us[which] = {raw_p50, cpp_p50};
}

BENCHMARK(BM_PairedApiCall)->ArgName("call")->Arg(0)->Arg(1)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [which, p50] : g_p50_us) {
    std::printf("p50 %s raw_us=%.2f cpp_us=%.2f ratio=%.2f (goal <= 1.5)\n", kCallNames[which], p50.first,
                p50.second, p50.second / p50.first);
  }
  return 0;
}
