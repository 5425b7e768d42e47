// Round trips through the RPC connector against the stand-in on loopback,
// side by side with a minimal blocking raw-socket client that sends the same
// bytes to the same server; and the frame parser's throughput.
//
//   build/release/bench/bench_rpc
// The summary at the end gives the connector's p50 as a multiple of the raw
// client's (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "controller.h"
#include "raw_client.h"
#include "rpc/call_remote.h"
#include "rpc/connector_asio.h"
#include "rpc/json_rpc.h"
#include "rpc/sof_frame.h"

namespace {
using Clock = std::chrono::steady_clock;
using morv_bench::RawClient;

morv_standin::StandinController& controller() {
  static morv_standin::StandinController instance;
  return instance;
}

const jsonrpccxx::named_parameter& sixDoubles() {
  static const jsonrpccxx::named_parameter params{{"q", {0.1, -1.2, 2.3, -3.4, 4.5, -5.6}}};
  return params;
}

std::string requestText(bool with_params) {
  return with_params ? jsonrpccxx::JsonRpcClient::buildRequest(std::string("abcdefgh-ijkl-mnop"), "Bench.sixDoubles",
                                                               sixDoubles())
                     : jsonrpccxx::JsonRpcClient::buildRequest(std::string("abcdefgh-ijkl-mnop"),
                                                               "SystemInfo.getInterfaceVersionCode", {});
}

std::map<std::string, double> g_p50_us;

// Times each call; reports p50, p99 and calls per second.
template <typename Call>
void timeCalls(benchmark::State& state, const char* kind, Call&& call) {
  std::vector<double> us;
  us.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(call());
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  const double p50 = us[us.size() / 2];
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.SetItemsProcessed(state.iterations());
  g_p50_us[std::string(kind) + std::to_string(state.range(0))] = p50;
}

void BM_Raw(benchmark::State& state) {
  RawClient raw(controller().port());
  std::vector<char> frame;
  quor::morv_sdk::packSofFrame(1, requestText(state.range(0) != 0), frame);
  timeCalls(state, "raw", [&] { return raw.roundTrip(frame); });
}

void BM_Connector(benchmark::State& state) {
  quor::morv_sdk::ConnectorAsio connector;
  connector.setLogHandler([](int, const char*, int, const std::string&) {});
  connector.setRequestTimeout(2000);
  if (connector.connect("127.0.0.1", controller().port()) != 0) state.SkipWithError("connect");
  connector.login("u", "p");
  const std::string text = requestText(state.range(0) != 0);
  timeCalls(state, "connector", [&] { return connector.Send(text); });
}

// The whole stub path: id, request text, exchange, response checks, conversion.
void BM_CallRemote(benchmark::State& state) {
  quor::morv_sdk::ConnectorAsio connector;
  connector.setLogHandler([](int, const char*, int, const std::string&) {});
  connector.setRequestTimeout(2000);
  if (connector.connect("127.0.0.1", controller().port()) != 0) state.SkipWithError("connect");
  connector.login("u", "p");
  jsonrpccxx::JsonRpcClient client(connector);
  const bool six = state.range(0) != 0;
  timeCalls(state, "call", [&] {
    return six ? quor::jsonrpc_client::callRemote<std::vector<double>>(client, "Bench", "sixDoubles", sixDoubles()).size()
               : static_cast<std::size_t>(
                     quor::jsonrpc_client::callRemote<int>(client, "SystemInfo", "getInterfaceVersionCode"));
  });
}

// Raw and connector calls alternate within one run, so that a change of the
// machine's load hits both alike; the ratio of their p50s is the figure.
void BM_PairedRatio(benchmark::State& state) {
  RawClient raw(controller().port());
  quor::morv_sdk::ConnectorAsio connector;
  connector.setLogHandler([](int, const char*, int, const std::string&) {});
  connector.setRequestTimeout(2000);
  if (connector.connect("127.0.0.1", controller().port()) != 0) state.SkipWithError("connect");
  connector.login("u", "p");
  const std::string text = requestText(state.range(0) != 0);
  std::vector<char> frame;
  quor::morv_sdk::packSofFrame(1, text, frame);
  std::vector<double> raw_us, connector_us;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(raw.roundTrip(frame));
    auto middle = Clock::now();
    benchmark::DoNotOptimize(connector.Send(text));
    auto end = Clock::now();
    raw_us.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
    connector_us.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
  }
  std::sort(raw_us.begin(), raw_us.end());
  std::sort(connector_us.begin(), connector_us.end());
  const double raw_p50 = raw_us[raw_us.size() / 2], connector_p50 = connector_us[connector_us.size() / 2];
  state.counters["raw_p50_us"] = raw_p50;
  state.counters["conn_p50_us"] = connector_p50;
  state.counters["raw_p99_us"] = raw_us[raw_us.size() * 99 / 100];
  state.counters["conn_p99_us"] = connector_us[connector_us.size() * 99 / 100];
  state.counters["p50_ratio"] = connector_p50 / raw_p50;
}

void BM_ParserRandomChunks(benchmark::State& state) {
  std::mt19937 rng(11);
  std::string stream;
  for (int i = 0; i < 2000; ++i) {
    std::vector<char> frame;
    quor::morv_sdk::packSofFrame(1, std::string(40 + rng() % 400, 'x'), frame);
    stream.append(frame.begin(), frame.end());
  }
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t n = std::min<std::size_t>(1 + rng() % 1024, stream.size() - at);
    cuts.push_back(n);
    at += n;
  }
  quor::morv_sdk::SofFrameParser parser;
  std::size_t frames = 0;
  const quor::morv_sdk::FrameCallback count = [&frames](const char*, uint64_t, uint8_t) { return ++frames, 0; };
  for (auto _ : state) {
    const char* p = stream.data();
    for (std::size_t n : cuts) {
      parser.parse(p, n, count);
      p += n;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["frames"] = static_cast<double>(frames);
}

BENCHMARK(BM_Raw)->ArgName("six_doubles")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_Connector)->ArgName("six_doubles")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_CallRemote)->ArgName("six_doubles")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_PairedRatio)->ArgName("six_doubles")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_ParserRandomChunks);
}  // namespace

int main(int argc, char** argv) {
  controller().rpc().setRecordRequests(false);
  controller().rpc().addMethod("Bench.sixDoubles", [](const nlohmann::json& params) {
    return morv_standin::MethodResult(params.at("q"));
  });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* arg : {"0", "1"}) {
    const auto raw = g_p50_us.find(std::string("raw") + arg);
    const auto connector = g_p50_us.find(std::string("connector") + arg);
    if (raw != g_p50_us.end() && connector != g_p50_us.end() && raw->second > 0) {
      std::printf("p50 connector / raw socket (six_doubles=%s): %.2f (goal <= 1.5)\n", arg,
                  connector->second / raw->second);
    }
  }
  return 0;
}
