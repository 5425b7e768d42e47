// Receive and publish at 1 kHz each, side by side, on every transport. A
// short run here; scripts/soak-rtde.sh sets RTDE_SOAK_SECONDS for the long
// one. Ends with what was due received (streams: all that was written, and
// no gap but for packages the stand-in skipped), no interleaved or broken
// frame at the stand-in, no failed publish, no time-out, and whole packages
// only.
#include <cstdlib>
#include <future>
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
  // Delivery over the soak: what the stand-in owed (written or skipped, each
  // with its sequence number) against what arrived by now. A subscriber at a
  // fraction of the rate falls far behind; a loaded machine may hold one
  // back for a moment, so the bound is loose (the long soak makes it tight).
  const uint64_t skipped = service.packagesSkipped(0);
  const uint64_t due = service.packagesStreamed(0) + skipped;
  const uint64_t arrived = static_cast<uint64_t>(received.load());
  ASSERT_TRUE(service.waitFor([&] { return service.inputPackages().size() == static_cast<std::size_t>(published); },
                              Ms(5000)));
  const auto errors = service.streamErrors();
  std::cout << "soak " << kindName({GetParam(), 0}) << ": " << soakSeconds() << " s, due " << due << ", received "
            << arrived << " (skipped by the stand-in " << skipped << ", sequence gaps " << gaps.load()
            << "), published " << published << ", failed publishes " << failures << ", stand-in stream errors "
            << errors.size() << ", time-outs " << log.count(said(" login TIMEOUT")) << "+"
            << log.count("RTDE send TIMEOUT") + log.count("RTDE UDP send TIMEOUT") << std::endl;
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(log.count("RTDE send TIMEOUT") + log.count("RTDE UDP send TIMEOUT"), 0);
  EXPECT_TRUE(well_formed.load());
  EXPECT_GE(due, static_cast<uint64_t>(soakSeconds() * 1000 / 2)) << "the stand-in streamed";
  EXPECT_GE(arrived * 2, due) << "a subscriber that keeps up receives what is due";
  if (stream()) {
    // A stream loses nothing on the way: every package written arrives, and
    // every gap is a package the stand-in skipped while the client lagged
    // (which an instrumented build on a loaded machine may do).
    service.setStreaming(false);
    EXPECT_TRUE(service.waitFor([&] { return static_cast<uint64_t>(received.load()) == service.packagesStreamed(0); },
                                Ms(5000)))
        << received.load() << " of " << service.packagesStreamed(0);
    EXPECT_LE(gaps.load(), service.packagesSkipped(0));
  }
  EXPECT_EQ(log.count(std::string(texts.errors) + "type_error"), 0);
  EXPECT_EQ(log.count(std::string(texts.errors) + "parse_error"), 0);
  EXPECT_EQ(log.events(), 0);
}

// A subscriber that stops reading: the stand-in skips what the socket cannot
// take at once, each skipped package still takes its sequence number, and the
// subscriber, reading again, sees them as gaps. What was written all arrives.
TEST_P(RtdeStream, SkippedPackagesShowAsSequenceGaps) {
  connectAndLogin();
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<uint64_t> gaps{0}, arrived{0};
  uint64_t next_sequence = 0;  // polling thread only
  ClientStopper stopper{client};
  struct Releaser {
    std::promise<void>& promise;
    bool done = false;
    void operator()() {
      if (!done) promise.set_value();
      done = true;
    }
    ~Releaser() { (*this)(); }
  } releaser{release};
  client->subscribe(0, [&](InputParser& p) {
    released.wait_for(std::chrono::seconds(20));  // the polling thread stops reading meanwhile
    for (std::size_t i = 0; i < legacyItems().size(); ++i) p.popVectorDouble();
    const auto sequence = static_cast<uint64_t>(p.popInt64());
    gaps.fetch_add(sequence - next_sequence);
    next_sequence = sequence + 1;
    arrived.fetch_add(1);
  });
  std::vector<std::string> items = legacyItems();
  items.push_back("sequence");
  // Large packages at a high rate fill the socket buffers quickly.
  ASSERT_EQ(client->setTopic(false, items, 20000.0, 0), 0);
  ASSERT_TRUE(service.waitFor([&] { return service.packagesSkipped(0) > 0; }, Ms(15000)));
  releaser();
  // Reading again, the subscriber soon gets a package written after skipped ones.
  EXPECT_TRUE(service.waitFor([&] { return gaps.load() > 0; }, Ms(15000)))
      << service.packagesSkipped(0) << " skipped, no gap seen";
  service.setStreaming(false);
  ASSERT_TRUE(service.waitFor([&] { return arrived.load() == service.packagesStreamed(0); }, Ms(15000)))
      << "arrived " << arrived.load() << " of " << service.packagesStreamed(0);
  // Packages skipped after the last one written cannot show yet.
  EXPECT_LE(gaps.load(), service.packagesSkipped(0));
}
