// Receive and publish at 1 kHz each, side by side, on every transport. A
// short run here; scripts/soak-rtde.sh sets RTDE_SOAK_SECONDS for the long
// one. Ends with no interleaved or broken frame at the stand-in, no failed
// publish, no time-out, and whole packages only.
#include <cstdlib>
#include <iostream>
#include <thread>

#include "rtde_fixture.h"

using namespace rtde_test;
using nlohmann::json;

namespace {
double soakSeconds() {
  const char* text = std::getenv("RTDE_SOAK_SECONDS");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0 ? seconds : 1.5;
}
}  // namespace

TEST_P(RtdeEach, SoakReceiveAndPublishAtOneKilohertz) {
  connectAndLogin();
  std::vector<std::string> items = legacyItems();
  items.push_back("sequence");
  std::atomic<bool> well_formed{true};
  std::atomic<uint64_t> gaps{0};
  uint64_t next_sequence = 0;  // polling thread only
  ClientStopper stopper{client};
  client->subscribe(0, [&](InputParser& p) {
    for (std::size_t i = 0; i < legacyItems().size(); ++i) {
      if (p.popVectorDouble().size() != 6) well_formed.store(false);
    }
    const auto sequence = static_cast<uint64_t>(p.popInt64());
    if (sequence != next_sequence) gaps.fetch_add(sequence - next_sequence);
    next_sequence = sequence + 1;
    received.fetch_add(1);
  });
  // Subscribed first: the first package streamed is the first one counted.
  ASSERT_EQ(client->setTopic(false, items, 1000.0, 0), 0);
  ASSERT_EQ(client->setTopic(true, {"input_int_register_0"}, 1000.0, 0), 0);

  const auto period = std::chrono::microseconds(1000);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(soakSeconds()));
  int published = 0, failures = 0;
  for (auto next = std::chrono::steady_clock::now(); next < end; next += period) {
    if (client->publish(0, [published](OutputBuilder& b) { b.push(published); }) == 0) {
      ++published;
    } else {
      ++failures;
    }
    std::this_thread::sleep_until(next + period);
  }
  ASSERT_TRUE(service.waitFor([&] { return service.inputPackages().size() == static_cast<std::size_t>(published); },
                              Ms(5000)));
  const auto errors = service.streamErrors();
  std::cout << "soak " << kindName({GetParam(), 0}) << ": " << soakSeconds() << " s, received " << received.load()
            << " (sequence gaps " << gaps.load() << "), published " << published << ", failed publishes " << failures
            << ", stand-in stream errors " << errors.size() << ", time-outs " << log.count(said(" login TIMEOUT"))
            << "+" << log.count("RTDE send TIMEOUT") + log.count("RTDE UDP send TIMEOUT") << std::endl;
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(log.count("RTDE send TIMEOUT") + log.count("RTDE UDP send TIMEOUT"), 0);
  EXPECT_TRUE(well_formed.load());
  EXPECT_GT(received.load(), 0);
  if (stream()) {
    EXPECT_EQ(gaps.load(), 0u);  // a stream loses nothing
  }
  EXPECT_EQ(log.count(std::string(texts.errors) + "type_error"), 0);
  EXPECT_EQ(log.count(std::string(texts.errors) + "parse_error"), 0);
  EXPECT_EQ(log.events(), 0);
}
