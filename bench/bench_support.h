// What the benchmarks share: --pin (every thread of the process on one core),
// the percentile of a set of timings, and contenders timed in turns.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace morv_bench {

// With --pin, every thread of the process (the caller's and the stand-in's)
// runs on one core, the last one allowed: a call is then context switches on
// that core with no idle core to wake, and the figures show the software's
// own cost. Without it they include where the scheduler puts the server
// threads, which varies from run to run on a shared machine.
inline void pinToOneCore() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    return;
  }
}

// Takes --pin out of the arguments and pins. Call it first in main, before
// any thread starts: they all inherit the affinity.
inline bool takePinOption(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--pin") {
      pinToOneCore();
      std::copy(argv + i + 1, argv + argc, argv + i);
      --argc;
      return true;
    }
  }
  return false;
}

// The value below which `per_cent` of the values lie (sorts them).
inline double percentile(std::vector<double>& values, std::size_t per_cent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * per_cent / 100)];
}

// Contenders timed call by call in turns: each round calls every one once,
// starting with the next one each round so that none always follows the
// same one, and a change of the machine's load hits all of them alike.
template <std::size_t N>
class TakingTurns {
 public:
  explicit TakingTurns(const std::array<const char*, N>& names) : names_(names) {}

  // One round: call(who) for each contender, each call timed on its own.
  template <typename Call>
  void round(Call&& call) {
    for (std::size_t k = 0; k < N; ++k) {
      const std::size_t who = (first_ + k) % N;
      const auto start = std::chrono::steady_clock::now();
      call(who);
      us_[who].push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    first_ = (first_ + 1) % N;
  }

  // Each contender's "<name>_p50_us" and "<name>_p99_us" counters; returns the p50s.
  std::array<double, N> report(benchmark::State& state) {
    std::array<double, N> p50{};
    for (std::size_t who = 0; who < N; ++who) {
      p50[who] = percentile(us_[who], 50);
      state.counters[std::string(names_[who]) + "_p50_us"] = p50[who];
      state.counters[std::string(names_[who]) + "_p99_us"] = percentile(us_[who], 99);
    }
    return p50;
  }

 private:
  std::array<const char*, N> names_;
  std::array<std::vector<double>, N> us_;
  std::size_t first_ = 0;
};

}  // namespace morv_bench
