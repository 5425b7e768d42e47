// Real-time channel benchmarks: the per-package cost of decode and dispatch
// beside the bare decode-and-pop by the JSON library, allocations per
// package, and, against the stand-in on loopback over TCP, the Unix-domain
// socket and UDP side by side: the receive rate with loss (packages the
// stand-in skipped, lost in transit, sequence gaps), the latency from the
// stand-in's socket write to the callback, polling-thread CPU per package,
// idle CPU in each state and publish latency beside a raw write of the same
// frame.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "morv/rtde/rtde_client.h"
#include "rtde/package_dispatcher.h"
#include "rpc/sof_frame.h"
#include "rtde/rtde_client_access.h"
#include "controller.h"
#include "rtde_service.h"

using nlohmann::json;
using namespace quor::morv_sdk;
using Clock = std::chrono::steady_clock;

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

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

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
  state.counters["p50_us"] = percentile(latency_us, 0.50);
  state.counters["p99_us"] = percentile(latency_us, 0.99);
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

// The baseline of a publish: a peer that reads and drops what comes, and a
// socket that writes one ready frame to it, with nothing of the library between.
class RawSink {
 public:
  explicit RawSink(int transport) : transport_(transport) {
    const int type = transport == 2 ? SOCK_DGRAM : SOCK_STREAM;
    if (transport == 1) {
      char dir[] = "/tmp/rtde-bench-raw-XXXXXX";
      if (!::mkdtemp(dir)) std::abort();
      directory_ = dir;
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s/sink.socket", dir);
      std::memcpy(&address_, &address, sizeof address);
      size_ = sizeof address;
    } else {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      std::memcpy(&address_, &address, sizeof address);
      size_ = sizeof address;
    }
    listen_ = ::socket(address_.ss_family, type, 0);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address_), size_) != 0) std::abort();
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address_), &size_);
    if (type == SOCK_STREAM && ::listen(listen_, 1) != 0) std::abort();
    writer_ = ::socket(address_.ss_family, type, 0);
    // UDP as the client sends: to the address with every datagram.
    if (type == SOCK_STREAM && ::connect(writer_, reinterpret_cast<sockaddr*>(&address_), size_) != 0) std::abort();
    if (transport == 0) {
      const int one = 1;
      ::setsockopt(writer_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    reader_ = type == SOCK_STREAM ? ::accept(listen_, nullptr, nullptr) : listen_;
    drain_ = std::thread([this] {
      char buffer[65536];
      while (::recv(reader_, buffer, sizeof buffer, 0) > 0) {
      }
    });
  }
  ~RawSink() {
    ::shutdown(writer_, SHUT_RDWR);
    ::shutdown(reader_, SHUT_RDWR);
    drain_.join();
    ::close(writer_);
    if (reader_ != listen_) ::close(reader_);
    ::close(listen_);
    if (!directory_.empty()) {
      ::unlink((directory_ + "/sink.socket").c_str());
      ::rmdir(directory_.c_str());
    }
  }
  bool write(const std::vector<char>& frame) {
    const bool datagram = transport_ == 2;
    return ::sendto(writer_, frame.data(), frame.size(), MSG_NOSIGNAL,
                    datagram ? reinterpret_cast<const sockaddr*>(&address_) : nullptr, datagram ? size_ : 0) ==
           static_cast<ssize_t>(frame.size());
  }

 private:
  int transport_;
  std::string directory_;
  sockaddr_storage address_{};
  socklen_t size_ = 0;
  int listen_ = -1, writer_ = -1, reader_ = -1;
  std::thread drain_;
};

// publish() beside a raw write of the same frame, per transport. Each
// publish builds, encodes, logs and writes one package on this thread.
void BM_Publish(benchmark::State& state) {
  const int transport = static_cast<int>(state.range(0));
  const bool raw = state.range(1) == 1;
  std::unique_ptr<Session> s;
  std::unique_ptr<RawSink> sink;
  if (raw) {
    sink = std::make_unique<RawSink>(transport);
  } else {
    s = std::make_unique<Session>(transport);
    if (s->client->setTopic(true, {"input_double_register_0"}, 0.0, 0) != 0) state.SkipWithError("setTopic failed");
  }
  std::vector<char> frame;
  const auto payload = json::to_cbor(json::array({0, 1.5}));
  quor::morv_sdk::packSofFrame(0, reinterpret_cast<const char*>(payload.data()), payload.size(), frame);
  std::vector<double> latency_us;
  latency_us.reserve(1 << 20);
  int failures = 0;
  double value = 0;
  const uint64_t allocations = t_allocations;
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool ok = raw ? sink->write(frame) : s->client->publish(0, [&](OutputBuilder& b) { b.push(value += 1); }) == 0;
    latency_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (!ok) ++failures;
  }
  state.counters["allocs/op"] = static_cast<double>(t_allocations - allocations) / static_cast<double>(state.iterations());
  state.counters["failures"] = failures;
  state.counters["p50_us"] = percentile(latency_us, 0.50);
  state.counters["p99_us"] = percentile(latency_us, 0.99);
  state.SetLabel(std::string(kTransportNames[transport]) + (raw ? " raw write" : " publish"));
}
BENCHMARK(BM_Publish)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Iterations(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
