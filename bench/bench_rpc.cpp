// Round trips against the stand-in on loopback: a minimal blocking
// raw-socket client, the RPC connector (ConnectorAsio::Send) and the whole
// stub path (callRemote: id, request text, exchange, checks, conversion),
// all sending the same request; and the frame parser's throughput.
//
//   build/release/bench/bench_rpc [--pin] [benchmark options]
//
// The three contenders take turns call by call, each on its own connection
// to one stand-in in benchmark mode (no request record; its threads sleep in
// poll until bytes arrive). So every server thread sleeps through the same
// gaps and pays the same wake-up, and a change of the machine's load hits
// all three alike. The summary gives each p50 as a multiple of the raw
// socket's from that one run (goal for the connector: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controller.h"
#include "bench_support.h"
#include "raw_client.h"
#include "rpc/call_remote.h"
#include "rpc/connector_asio.h"
#include "rpc/json_rpc.h"
#include "rpc/sof_frame.h"

namespace {
using morv_bench::RawClient;

morv_standin::StandinController& standin() {
  static morv_standin::StandinController instance([] {
    morv_standin::StandinOptions options;
    options.benchmark = true;
    options.rtde = morv_standin::StandinOptions::Rtde::Off;
    options.script = false;
    return options;
  }());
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

std::unique_ptr<quor::morv_sdk::ConnectorAsio> connectedConnector() {
  auto connector = std::make_unique<quor::morv_sdk::ConnectorAsio>();
  connector->setLogHandler([](int, const char*, int, const std::string&) {});
  connector->setRequestTimeout(2000);
  if (connector->connect("127.0.0.1", standin().port()) != 0 || connector->login("u", "p") != 0) return nullptr;
  return connector;
}

enum Contender { kRaw, kConnector, kCallRemote, kContenders };
const std::array<const char*, kContenders> kNames = {"raw", "connector", "callRemote"};
std::map<int64_t, std::array<double, kContenders>> g_p50_us;  // by six_doubles

void BM_Rotation(benchmark::State& state) {
  const bool six = state.range(0) != 0;
  RawClient raw(standin().port());
  auto connector = connectedConnector();
  auto stub_link = connectedConnector();
  if (!connector || !stub_link) {
    state.SkipWithError("connect");
    return;
  }
  jsonrpccxx::JsonRpcClient client(*stub_link);
  const std::string text = requestText(six);
  std::vector<char> frame;
  quor::morv_sdk::packSofFrame(1, text, frame);
  const auto stub_call = [&] {
    return six ? quor::jsonrpc_client::callRemote<std::vector<double>>(client, "Bench", "sixDoubles", sixDoubles()).size()
               : static_cast<std::size_t>(
                     quor::jsonrpc_client::callRemote<int>(client, "SystemInfo", "getInterfaceVersionCode"));
  };

  morv_bench::TakingTurns<kContenders> turns(kNames);
  for (auto _ : state) {
    turns.round([&](std::size_t who) {
      switch (who) {
        case kRaw: benchmark::DoNotOptimize(raw.roundTrip(frame)); break;
        case kConnector: benchmark::DoNotOptimize(connector->Send(text)); break;
        default: benchmark::DoNotOptimize(stub_call()); break;
      }
    });
  }
  const auto p50 = turns.report(state);
  state.counters["connector/raw"] = p50[kConnector] / p50[kRaw];
  state.counters["callRemote/raw"] = p50[kCallRemote] / p50[kRaw];
  state.SetItemsProcessed(state.iterations() * kContenders);
  g_p50_us[state.range(0)] = p50;
}

// The stub path's own work, without the network: a connector that answers
// at once with a fixed response (what callRemote adds to a round trip).
void BM_CallPathAlone(benchmark::State& state) {
  struct Canned : jsonrpccxx::IClientConnector {
    std::string response;
    std::string Send(const std::string& request) override {
      benchmark::DoNotOptimize(request.data());
      return response;
    }
  } canned;
  const bool six = state.range(0) != 0;
  canned.response = six ? R"({"id":"abcdefgh-ijkl-mnop","jsonrpc":"2.0","result":[0.1,-1.2,2.3,-3.4,4.5,-5.6]})"
                        : R"({"id":"abcdefgh-ijkl-mnop","jsonrpc":"2.0","result":23000})";
  jsonrpccxx::JsonRpcClient client(canned);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        six ? quor::jsonrpc_client::callRemote<std::vector<double>>(client, "Bench", "sixDoubles", sixDoubles()).size()
            : static_cast<std::size_t>(
                  quor::jsonrpc_client::callRemote<int>(client, "SystemInfo", "getInterfaceVersionCode")));
  }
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

BENCHMARK(BM_Rotation)->ArgName("six_doubles")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_CallPathAlone)->ArgName("six_doubles")->Arg(0)->Arg(1);
BENCHMARK(BM_ParserRandomChunks);
}  // namespace

int main(int argc, char** argv) {
  morv_bench::takePinOption(argc, argv);  // before any thread starts
  standin().rpc().addMethod("Bench.sixDoubles", [](const nlohmann::json& params) {
    return morv_standin::MethodResult(params.at("q"));
  });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [six, p50] : g_p50_us) {
    std::printf("p50 (six_doubles=%lld): raw %.1f us, connector %.1f us (%.2fx, goal <= 1.5), callRemote %.1f us (%.2fx)\n",
                static_cast<long long>(six), p50[kRaw], p50[kConnector], p50[kConnector] / p50[kRaw],
                p50[kCallRemote], p50[kCallRemote] / p50[kRaw]);
  }
  return 0;
}
