// What the benchmarks share: --pin (every thread of the process on one core)
// and the percentile of a set of timings.
#pragma once

#include <sched.h>

#include <algorithm>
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

}  // namespace morv_bench
