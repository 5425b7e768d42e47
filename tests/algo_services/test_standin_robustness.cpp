// The stand-in as a whole: its tables answer every request, however
// malformed its parameters (a result or an error object, never a throw),
// read parameters alike, and its threads sleep while nothing arrives.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conformance.h"
#include "controller.h"
#include "frame_io.h"
#include "morv/rtde/rtde_client.h"
#include "rtde_cbor.h"

namespace {

using nlohmann::json;

/// The parameters of a case with one value replaced by `value`, for each key.
std::vector<json> spoiled(const json& params, const json& value) {
  std::vector<json> out;
  if (!params.is_object()) return out;
  for (auto it = params.begin(); it != params.end(); ++it) {
    json copy = params;
    copy[it.key()] = value;
    out.push_back(copy);
  }
  return out;
}

TEST(StandinRobustness, EveryMethodAnswersMalformedParameters) {
  morv_standin::StandinController standin;
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"RobotAlgorithm", "rob1.RobotAlgorithm"}, {"SyncMove", "rob1.SyncMove"}, {"Trace", "rob1.Trace"},
      {"Math", "Math"}, {"Serial", "Serial"}, {"Socket", "Socket"}};
  const std::vector<json> odd_values = {nullptr, "x", -1, 1e308, json::array({json::array({"x"})}),
                                        json::array({1e308, -1e308, 0.0, 0.0, 0.0, 0.0}), json::object(),
                                        18446744073709551615ull, -9223372036854775807ll - 1};
  int requests = 0;
  for (const auto& [table, prefix] : tables) {
    for (const auto& c : conformance::loadCases(table)) {
      const std::string method = prefix + "." + c.at("method").get<std::string>();
      std::vector<json> variants = {json(), json::array(), json::object()};
      if (c.contains("params")) {
        for (const auto& value : odd_values) {
          for (auto& p : spoiled(c.at("params"), value)) variants.push_back(std::move(p));
        }
      }
      for (const auto& params : variants) {
        json request = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", method}};
        if (!params.is_null()) request["params"] = params;
        morv_standin::Answer answer;
        ASSERT_NO_THROW(answer = standin.rpc().handle(request.dump())) << request.dump();
        const std::size_t body = answer.bytes.find('{');
        ASSERT_NE(body, std::string::npos) << request.dump();
        const json response = json::parse(answer.bytes.substr(body));
        EXPECT_TRUE(response.contains("result") || response.contains("error")) << request.dump();
        ++requests;
      }
    }
  }
  EXPECT_GT(requests, 1000);
}

}  // namespace

// One reading of parameters across every table: a JSON number is a number,
// so an integer is taken where a double belongs; a fraction is still no
// integer and a string no number.
TEST(StandinRobustness, ParametersReadAlikeInEveryTable) {
  morv_standin::StandinController standin;
  struct Case {
    const char* method;
    json params;
    json result;  // null: any result; a string: the error code expected
  };
  const Case cases[] = {
      {"Math.poseInverse", {{"pose", {0, 0, 1, 0, 0, 0}}}, {0.0, 0.0, -1.0, 0.0, 0.0, 0.0}},
      {"rob1.IoControl.setStandardAnalogOutput", {{"index", 0}, {"value", 1}}, 0},
      {"rob1.IoControl.getStandardAnalogOutput", {{"index", 0}}, 1.0},
      {"RegisterControl.setDoubleInput", {{"address", 0}, {"value", 2}}, 0},
      {"RegisterControl.getDoubleInput", {{"address", 0}}, 2.0},
      {"rob1.MotionControl.setSpeedFraction", {{"fraction", 1}}, 0},
      {"rob1.ForceControl.setDamping", {{"damping", {1, 1, 1, 1, 1, 1}}, {"ramp_time", 0}}, 0},
      {"rob1.RobotConfig.setSlowDownFraction", {{"level", 1}, {"fraction", 0}}, 0},
      {"RuntimeMachine.triggBegin", {{"distance", 1}, {"delay", 0}}, 0},
      {"rob1.RobotAlgorithm.forwardDynamics", {{"q", {0, 0, 0, 0, 0, 0}}, {"torqs", {1, 2, 3, 4, 5, 6}}},
       {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 0}},
      {"Serial.serialOpen",
       {{"device", "/dev/ttyS0"}, {"baud", 9600}, {"stop_bits", 1}, {"even", 0}, {"serial_name", "s"}},
       nullptr},
      {"rob1.IoControl.getStandardAnalogOutput", {{"index", 0.0}}, "-32602"},
      {"rob1.MotionControl.setSpeedFraction", {{"fraction", "1"}}, "-32602"},
      {"RegisterControl.setDoubleInput", {{"address", 1.5}, {"value", 2}}, "-32602"},
      {"rob1.RobotManage.setSim", {{"enable", 1}}, "-32602"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.params.dump());
    const json request = {{"id", "1"}, {"jsonrpc", "2.0"}, {"method", c.method}, {"params", c.params}};
    const std::string bytes = standin.rpc().handle(request.dump()).bytes;
    const json answer = json::parse(bytes.substr(bytes.find('{')));
    if (c.result.is_string()) {
      ASSERT_TRUE(answer.contains("error")) << answer.dump();
      EXPECT_EQ(std::to_string(answer["error"].value("code", 0)), c.result.get<std::string>());
    } else {
      ASSERT_TRUE(answer.contains("result")) << answer.dump();
      if (!c.result.is_null()) {
        EXPECT_EQ(answer["result"], c.result);
      }
    }
  }
}

namespace {
std::set<int> threadIds() {
  std::set<int> ids;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(tasks)) {
      if (std::atoi(entry->d_name) > 0) ids.insert(std::atoi(entry->d_name));
    }
    ::closedir(tasks);
  }
  return ids;
}

/// How often the threads blocked so far (each wake-up from a wait adds one).
long voluntarySwitches(const std::set<int>& ids) {
  long total = 0;
  for (const int id : ids) {
    std::ifstream status("/proc/self/task/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atol(line.c_str() + 24);
    }
  }
  return total;
}

/// Nanoseconds the threads have run on a CPU so far.
long long cpuTime(const std::set<int>& ids) {
  long long total = 0;
  for (const int id : ids) {
    std::ifstream schedstat("/proc/self/task/" + std::to_string(id) + "/schedstat");
    long long ns = 0;
    if (schedstat >> ns) total += ns;
  }
  return total;
}

/// A loopback connection to `port`.
int connectTo(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

/// The threads started since `before`, once there are at least `count`.
std::set<int> threadsSince(const std::set<int>& before, std::size_t count) {
  std::set<int> mine;
  for (int i = 0; i < 500 && mine.size() < count; ++i) {  // a connection's thread starts soon
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mine.clear();
    for (const int id : threadIds()) {
      if (!before.count(id)) mine.insert(id);
    }
  }
  return mine;
}

/// Whether `ids` sleep through a whole window of 200 ms: no wake-up and (a
/// thread that never blocks has no wake-ups either) next to no CPU time. A
/// few tries, for the wake-ups that work still pending causes.
bool sleepThroughAWindow(const std::set<int>& ids) {
  for (int window = 0; window < 5; ++window) {
    const long switches = voluntarySwitches(ids);
    const long long cpu = cpuTime(ids);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (voluntarySwitches(ids) == switches && cpuTime(ids) - cpu < 10000000) return true;
  }
  return false;
}
}  // namespace

// An idle stand-in sleeps: its threads (the JSON-RPC listener and a
// connection's, the real-time and the script service) block until bytes
// arrive or someone signals them, instead of waking on a timer. A window
// with no wake-up at all shows it.
TEST(StandinRobustness, IdleThreadsSleepUntilSomethingArrives) {
  const std::set<int> before = threadIds();
  morv_standin::StandinController standin;
  const int fd = connectTo(standin.port());
  const std::set<int> mine = threadsSince(before, 4);
  ASSERT_GE(mine.size(), 4u);
  EXPECT_TRUE(sleepThroughAWindow(mine)) << "the stand-in's threads woke with nothing to do";
  ::close(fd);
}

// What a real-time client registers cannot end or busy the service: names
// that are not text are refused, and an output topic of a logged-in client
// at a rate that cannot be scheduled (negative, 0 with names) is kept but
// never due, so the service thread sleeps.
TEST(StandinRobustness, RecipesThatCannotBeStreamedNeitherEndNorBusyTheService) {
  const std::set<int> before = threadIds();
  morv_standin::StandinController standin;
  const int fd = connectTo(standin.rtdePort());
  const std::string numbers = morv_standin::frameBytes(
      morv_standin::encodeCbor(nlohmann::json::array(
          {100, {{"to_server", false}, {"chanel", 1}, {"frequency", 10.0}, {"segments", {1}}}})),
      0);
  ASSERT_EQ(::send(fd, numbers.data(), numbers.size(), MSG_NOSIGNAL), static_cast<ssize_t>(numbers.size()));
  auto& rtde = standin.rtde();
  ASSERT_TRUE(rtde.waitFor([&] { return rtde.streamErrors().size() == 1; }, std::chrono::milliseconds(5000)));
  EXPECT_EQ(rtde.streamErrors()[0].rfind("bad recipe", 0), 0u) << rtde.streamErrors()[0];
  ::close(fd);

  quor::morv_sdk::RtdeClient client;
  client.setLogHandler([](int, const char*, int, const std::string&) {});
  ASSERT_EQ(client.connect("127.0.0.1", standin.rtdePort()), 0);
  ASSERT_EQ(client.login("", ""), 0);
  for (const double frequency : {-1.0, 0.0}) {
    const quor::common_interface::RtdeRecipe recipe{false, frequency < 0 ? 2 : 3, frequency, 0, {"R1_actual_q"}};
    ASSERT_EQ(client.publish(100, [&](quor::morv_sdk::OutputBuilder& builder) { builder.push(recipe); }), 0);
  }
  ASSERT_TRUE(rtde.waitFor([&] { return rtde.topics().size() == 2; }, std::chrono::milliseconds(5000)));
  EXPECT_TRUE(sleepThroughAWindow(threadsSince(before, 3))) << "the real-time service is busy with nothing to send";
}
