// The stand-in controller as a program, for Python tests and demos:
//   morv_standin [--port N] [--version-code N] [--robots a,b] [--bench]
// Prints "PORT <n>" (JSON-RPC), "RTDE_PORT <n>" and "SCRIPT_PORT <n>" on stdout,
// one a line, then serves until stdin closes or SIGTERM. Tests steer it through
// the "__standin.*" methods of control_methods.h. --bench: benchmark mode
// (no request is recorded, so "__standin.requests" answers none).
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <vector>
#include <string>

#include "controller.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--port N] [--version-code N] [--robots a,b] [--bench]\n", program);
  return 2;
}

bool parseInt(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && out >= low && out <= high;
}

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!name.empty()) names.push_back(name);
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}
}  // namespace

int main(int argc, char** argv) {
  morv_standin::StandinOptions options;
  options.control_methods = true;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--bench") {
      options.benchmark = true;
      continue;
    }
    if (i + 1 >= argc) return usage(argv[0]);
    const char* value = argv[++i];
    long number = 0;
    if (option == "--port" && parseInt(value, 0, 65535, number)) {
      options.port = static_cast<uint16_t>(number);
    } else if (option == "--version-code" && parseInt(value, -2147483647L - 1, 2147483647L, number)) {
      options.info.interface_version_code = static_cast<int>(number);
    } else if (option == "--robots") {
      options.info.robots = splitNames(value);
    } else {
      return usage(argv[0]);
    }
  }

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // Blocked everywhere but in the wait below, so that none comes between
  // the check of g_stop and the wait (the service threads inherit the mask).
  sigset_t stops, waiting;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, &waiting);

  try {
    morv_standin::StandinController controller(options);
    std::printf("PORT %u\nRTDE_PORT %u\nSCRIPT_PORT %u\n", static_cast<unsigned>(controller.port()),
                static_cast<unsigned>(controller.rtdePort()), static_cast<unsigned>(controller.scriptPort()));
    std::fflush(stdout);
    char buffer[256];
    while (!g_stop) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      const int n = ::ppoll(&p, 1, nullptr, &waiting);  // a signal ends the wait (EINTR)
      if (n > 0 && ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;  // stdin closed
    }
    controller.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morv_standin: %s\n", e.what());
    return 1;
  }
  return 0;
}
