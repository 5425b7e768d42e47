// Real-time channel benchmarks: the per-package cost of decode and dispatch
// beside the bare decode-and-pop by the JSON library, allocations per
// package, and, against the stand-in on loopback over TCP, the Unix-domain
// socket and UDP side by side: the receive rate with loss (packages the
// stand-in skipped, lost in transit, sequence gaps), the latency from the
// stand-in's socket write to the callback, polling-thread CPU per package,
// idle CPU in each state, and publish taking turns with a raw write of the
// same kind of frame on the same socket (the summary gives each transport's
// publish p50 as a multiple of the raw write's from that one run).
//
//   build/release/bench/rtde_bench [--pin] [benchmark options]
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_support.h"
#include "link/link_core.h"
#include "morv/rtde/rtde_client.h"
#include "rtde/package_dispatcher.h"
#include "rpc/sof_frame.h"
#include "rtde/connector_rtde_udp.h"
#include "rtde/rtde_client_access.h"
#include "rtde/stream_transport.h"
#include "controller.h"
#include "rtde_service.h"

using nlohmann::json;
using namespace quor::morv_sdk;
using Clock = std::chrono::steady_clock;
using morv_bench::percentile;

// Counts every allocation of the process (the library's included). GCC
// cannot see that these replace the global pair together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<uint64_t> g_allocations{0};
static thread_local uint64_t t_allocations = 0;  // of the calling thread
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const std::vector<std::string> kLegacyItems = {
    "R1_actual_q", "R1_actual_current", "R1_target_q", "R1_target_qd", "R1_joint_temperatures",
    "R1_actual_TCP_pose", "R1_actual_qd", "R1_actual_joint_voltage", "R1_target_current"};

std::vector<uint8_t> legacyPackage() {
  json package = json::array({0});
  for (int item = 0; item < 9; ++item) {
    json values = json::array();
    for (int j = 0; j < 6; ++j) values.push_back(std::sin(0.37 * item + j));
    package.push_back(values);
  }
  return json::to_cbor(package);
}

std::vector<uint8_t> smallPackage() { return json::to_cbor(json::array({0, 1234567890123LL, 42, 0.75})); }

// The pops a subscriber of each package makes.
void popLegacy(InputParser& p) {
  for (int i = 0; i < 9; ++i) benchmark::DoNotOptimize(p.popVectorDouble());
}
void popSmall(InputParser& p) {
  benchmark::DoNotOptimize(p.popInt64());
  benchmark::DoNotOptimize(p.popInt32());
  benchmark::DoNotOptimize(p.popDouble());
}

void bareLegacy(const std::vector<uint8_t>& bytes) {
  const json j = json::from_cbor(bytes);
  for (std::size_t i = 1; i < 10; ++i) benchmark::DoNotOptimize(j[i].get<std::vector<double>>());
}
void bareSmall(const std::vector<uint8_t>& bytes) {
  const json j = json::from_cbor(bytes);
  benchmark::DoNotOptimize(j[1].get<int64_t>());
  benchmark::DoNotOptimize(j[2].get<int>());
  benchmark::DoNotOptimize(j[3].get<double>());
}

template <typename F>
void countAllocations(benchmark::State& state, F&& once) {
  const uint64_t before = g_allocations.load();
  for (auto _ : state) once();
  state.counters["allocs/pkg"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_BareDecodeAndPop(benchmark::State& state) {
  const bool legacy = state.range(0) == 1;
  const auto bytes = legacy ? legacyPackage() : smallPackage();
  countAllocations(state, [&] { legacy ? bareLegacy(bytes) : bareSmall(bytes); });
  state.SetLabel(legacy ? "legacy 9x6 doubles" : "small");
}
BENCHMARK(BM_BareDecodeAndPop)->Arg(1)->Arg(0);

void BM_DispatchPackage(benchmark::State& state) {
  const bool legacy = state.range(0) == 1;
  const auto bytes = legacy ? legacyPackage() : smallPackage();
  TopicTable topics;
  topics.subscribe(0, legacy ? SubscribeCallback(popLegacy) : SubscribeCallback(popSmall));
  int failures = 0;
  PackageDispatcher dispatcher(topics, true, [&](int, int, const std::string&) { ++failures; });
  countAllocations(state, [&] { dispatcher.dispatch(reinterpret_cast<const char*>(bytes.data()), bytes.size()); });
  if (failures) state.SkipWithError("dispatch reported a failure");
  state.SetLabel(legacy ? "legacy 9x6 doubles" : "small");
}
BENCHMARK(BM_DispatchPackage)->Arg(1)->Arg(0);

// The two side by side in alternating batches, so that machine noise hits
// both alike: the ratio is the library's cost over the bare decode-and-pop.
void BM_DispatchOverBare(benchmark::State& state) {
  const bool legacy = state.range(0) == 1;
  const auto bytes = legacy ? legacyPackage() : smallPackage();
  TopicTable topics;
  topics.subscribe(0, legacy ? SubscribeCallback(popLegacy) : SubscribeCallback(popSmall));
  PackageDispatcher dispatcher(topics, true, [](int, int, const std::string&) {});
  constexpr int kBatch = 200;
  double bare_ns = 0, dispatch_ns = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) legacy ? bareLegacy(bytes) : bareSmall(bytes);
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) dispatcher.dispatch(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto t2 = Clock::now();
    bare_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    dispatch_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * kBatch;
  state.counters["bare_ns"] = bare_ns / n;
  state.counters["dispatch_ns"] = dispatch_ns / n;
  state.counters["ratio"] = dispatch_ns / bare_ns;
  state.SetLabel(legacy ? "legacy 9x6 doubles" : "small");
}
BENCHMARK(BM_DispatchOverBare)->Arg(1)->Arg(0);

const char* kTransportNames[] = {"tcp", "uds", "udp"};

// The kernel threads of this process.
std::set<pid_t> threadIds() {
  std::set<pid_t> ids;
  if (DIR* dir = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] != '.') ids.insert(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    ::closedir(dir);
  }
  return ids;
}

// CPU time of one thread of this process, in microseconds.
double threadCpuUs(pid_t tid) {
  const clockid_t clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6);  // per-thread, scheduler
  timespec ts{};
  if (::clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// A client of one transport (0 TCP, 1 Unix-domain, 2 UDP) against the stand-in.
morv_standin::StandinOptions standinOptions(int transport, const std::string& directory) {
  morv_standin::StandinOptions options;
  using Rtde = morv_standin::StandinOptions::Rtde;
  options.rtde = transport == 0 ? Rtde::Tcp : transport == 1 ? Rtde::Uds : Rtde::Udp;
  options.rtde_path = directory + "/rtde.socket";
  options.script = false;
  options.benchmark = true;
  return options;
}

std::string temporaryDirectory() {
  char dir[] = "/tmp/rtde-bench-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  return dir;
}

struct Session {
  std::string directory = temporaryDirectory();
  morv_standin::StandinController standin;
  morv_standin::RtdeService& service;
  std::unique_ptr<RtdeClient> client;
  pid_t polling_tid = 0;
  explicit Session(int transport, bool login = true)
      : standin(standinOptions(transport, directory)), service(standin.rtde()) {
    const auto before = threadIds();
    client = std::make_unique<RtdeClient>(transport == 0 ? 0 : transport == 1 ? 1 : 7);
    for (const pid_t id : threadIds()) {
      if (!before.count(id)) polling_tid = id;  // the client's one thread
    }
    if (transport == 1) RtdeClientAccess::setSocketPath(*client, directory + "/rtde.socket");
    client->setLogHandler([](int, const char*, int, const std::string&) {});
    if (client->connect("127.0.0.1", service.port()) != 0) std::abort();
    if (login && client->login("", "") != 0) std::abort();
  }
  ~Session() {
    client.reset();
    standin.stop();
    ::rmdir(directory.c_str());
  }
  double pollingCpuUs() const { return threadCpuUs(polling_tid); }
};

// Streams one channel at the given frequency for one second.
void BM_ReceiveStream(benchmark::State& state) {
  const int transport = static_cast<int>(state.range(0));
  const bool legacy = state.range(1) == 1;
  const double frequency = static_cast<double>(state.range(2));
  Session s(transport);
  auto& client = *s.client;
  std::vector<std::string> items = legacy ? kLegacyItems : std::vector<std::string>{"R1_speed_scaling"};
  items.push_back("send_timestamp");
  items.push_back("sequence");
  std::vector<double> latency_us;
  latency_us.reserve(static_cast<std::size_t>(frequency * 3));
  std::atomic<uint64_t> received{0};
  uint64_t gaps = 0, expected_sequence = 0;
  // Allocations of the polling thread from one package to the next: the
  // whole receive path (read, frame, decode, dispatch, pops), steady state.
  uint64_t last_allocations = 0, polling_allocations = 0, counted = 0;
  client.subscribe(0, [&](InputParser& p) {
    const auto now = Clock::now().time_since_epoch();
    if (received.load(std::memory_order_relaxed) > 100) {
      polling_allocations += t_allocations - last_allocations;
      ++counted;
    }
    last_allocations = t_allocations;
    for (std::size_t i = 0; i + 2 < items.size(); ++i) legacy ? (void)p.popVectorDouble() : (void)p.popDouble();
    const int64_t sent = p.popInt64();
    const auto sequence = static_cast<uint64_t>(p.popInt64());
    if (sequence != expected_sequence) gaps += sequence - expected_sequence;
    expected_sequence = sequence + 1;
    if (latency_us.size() < latency_us.capacity()) {
      latency_us.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - sent) / 1e3);
    }
    received.fetch_add(1, std::memory_order_relaxed);
  });
  double cpu_us = 0;
  for (auto _ : state) {
    const double cpu_before = s.pollingCpuUs();
    if (client.setTopic(false, items, frequency, 0) != 0) state.SkipWithError("setTopic failed");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    s.service.setStreaming(false);
    cpu_us = s.pollingCpuUs() - cpu_before;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the service sees it
  }
  // Let what is on the way arrive, then compare with what was streamed.
  s.service.waitFor([&] { return received.load() >= s.service.packagesStreamed(0); }, std::chrono::milliseconds(500));
  client.removeTopic(false, 0);
  const double streamed = static_cast<double>(s.service.packagesStreamed(0));
  state.counters["streamed"] = streamed;
  state.counters["received"] = static_cast<double>(received.load());
  state.counters["skipped"] = static_cast<double>(s.service.packagesSkipped(0));
  state.counters["lost"] = streamed - static_cast<double>(received.load());
  state.counters["seq_gaps"] = static_cast<double>(gaps);
  state.counters["pkg/s"] = static_cast<double>(received.load());
  state.counters["p50_us"] = percentile(latency_us, 50);
  state.counters["p99_us"] = percentile(latency_us, 99);
  state.counters["poll_cpu_us/pkg"] = received.load() ? cpu_us / static_cast<double>(received.load()) : 0;
  state.counters["poll_allocs/pkg"] = counted ? static_cast<double>(polling_allocations) / static_cast<double>(counted) : 0;
  state.SetLabel(std::string(kTransportNames[transport]) + (legacy ? " legacy 9x6 doubles" : " small"));
}
BENCHMARK(BM_ReceiveStream)
    ->ArgsProduct({{0, 1, 2}, {1}, {1000, 10000}})
    ->Args({0, 0, 10000})
    ->Args({1, 0, 10000})
    ->Args({2, 0, 10000})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// CPU of the polling thread while nothing arrives, in each state: connected
// (not logged in), logged in without data, logged out, after the peer closed
// (UDP: the service forgot the client). Microseconds per second; all near zero.
void BM_IdleCpu(benchmark::State& state) {
  const int transport = static_cast<int>(state.range(0));
  Session s(transport, false);
  s.service.setStreaming(false);
  const auto window = std::chrono::milliseconds(500);
  const auto measure = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // past the change of state
    const double before = s.pollingCpuUs();
    std::this_thread::sleep_for(window);
    return (s.pollingCpuUs() - before) / std::chrono::duration<double>(window).count();
  };
  for (auto _ : state) {
    state.counters["connected_us/s"] = measure();
    if (s.client->login("", "") != 0) state.SkipWithError("login failed");
    state.counters["logged_in_us/s"] = measure();
    s.client->logout();
    state.counters["logged_out_us/s"] = measure();
    if (s.client->login("", "") != 0) state.SkipWithError("login failed");
    s.service.closeClient();
    state.counters["peer_closed_us/s"] = measure();
  }
  state.SetLabel(kTransportNames[transport]);
}
BENCHMARK(BM_IdleCpu)->DenseRange(0, 2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline of a publish: the same kind of frame written with one system
// call on the client's own socket to the same peer (the stand-in's service
// thread, which reads and records both alike), nothing of the library between.
class RawWriter {
 public:
  explicit RawWriter(RtdeClient& client) {
    quor::link::LinkCore* core = RtdeClientAccess::stream(client);
    if (!core) core = RtdeClientAccess::udp(client);
    if (core) link_ = core->link();
    const auto payload = json::to_cbor(json::array({0, 1.5}));
    packSofFrame(0, reinterpret_cast<const char*>(payload.data()), payload.size(), frame_);
  }
  explicit operator bool() const { return link_ != nullptr; }
  // The client's socket does not block: a full buffer is waited out as a
  // blocking write would (the client's send waits likewise).
  bool write() const {
    const bool datagram = link_->peerSize != 0;  // UDP: to the address with every datagram, as the client sends
    for (;;) {
      const ssize_t n = ::sendto(link_->fd.get(), frame_.data(), frame_.size(), MSG_NOSIGNAL,
                                 datagram ? reinterpret_cast<const sockaddr*>(&link_->peer) : nullptr,
                                 datagram ? link_->peerSize : 0);
      if (n >= 0) return n == static_cast<ssize_t>(frame_.size());
      pollfd writable{link_->fd.get(), POLLOUT, 0};
      if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || ::poll(&writable, 1, 2000) < 0) return false;
    }
  }

 private:
  std::shared_ptr<quor::link::Link> link_;
  std::vector<char> frame_;
};

// The p50 of the raw write and of publish, by transport, for the summary.
enum PublishContender { kRawWrite, kPublish, kPublishContenders };
const std::array<const char*, kPublishContenders> kPublishNames = {"raw", "publish"};
std::map<int, std::array<double, kPublishContenders>> g_publish_p50_us;

// publish() and a raw write of the same kind of frame taking turns call by
// call on one connection, per transport: the stand-in's thread reads both
// alike and a change of the machine's load hits both alike. Each publish
// builds, encodes, logs and writes one package on this thread.
void BM_PublishOverRaw(benchmark::State& state) {
  const int transport = static_cast<int>(state.range(0));
  Session s(transport);
  auto& client = *s.client;
  if (client.setTopic(true, {"input_double_register_0"}, 0.0, 0) != 0) {
    state.SkipWithError("setTopic failed");
    return;
  }
  const RawWriter raw(client);
  if (!raw) {
    state.SkipWithError("no link");
    return;
  }
  morv_bench::TakingTurns<kPublishContenders> turns(kPublishNames);
  int failures = 0;
  double value = 0;
  uint64_t publish_allocations = 0;
  for (auto _ : state) {
    turns.round([&](std::size_t who) {
      if (who == kRawWrite) {
        failures += !raw.write();
        return;
      }
      const uint64_t allocations = t_allocations;
      failures += client.publish(0, [&](OutputBuilder& b) { b.push(value += 1); }) != 0;
      publish_allocations += t_allocations - allocations;
    });
  }
  // Every frame of both went out and arrived whole.
  const auto sent = 2 * static_cast<std::size_t>(state.iterations()) + 1;  // and the recipe
  s.service.waitFor([&] { return s.service.framePayloads().size() >= sent; }, std::chrono::seconds(5));
  if (failures || s.service.framePayloads().size() != sent || !s.service.streamErrors().empty()) {
    state.SkipWithError("a write failed, or the stand-in did not receive every frame whole");
    return;
  }
  const auto p50 = turns.report(state);
  state.counters["publish/raw"] = p50[kPublish] / p50[kRawWrite];
  state.counters["publish_allocs/op"] = static_cast<double>(publish_allocations) / static_cast<double>(state.iterations());
  state.SetLabel(kTransportNames[transport]);
  g_publish_p50_us[transport] = p50;
}
BENCHMARK(BM_PublishOverRaw)
    ->DenseRange(0, 2)
    ->Iterations(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  morv_bench::takePinOption(argc, argv);  // before any thread starts
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [transport, p50] : g_publish_p50_us) {
    std::printf("p50 %s: raw write %.2f us, publish %.2f us (%.2fx)\n", kTransportNames[transport], p50[kRawWrite],
                p50[kPublish], p50[kPublish] / p50[kRawWrite]);
  }
  return 0;
}
