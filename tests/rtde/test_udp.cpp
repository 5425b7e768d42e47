// What is the UDP transport's own: the greeting request and its answer, no
// connection operations, datagrams that split and merge frames, frames whose
// rest was lost with a datagram, strangers ignored, receive failures that
// rest instead of spinning, reconnecting while logged in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include <asio/error.hpp>

#include "rtde_fixture.h"

using namespace rtde_test;
using nlohmann::json;
using morv_standin::encodeCbor;

namespace {
std::string packageFrame(const json& package) { return RtdeService::frame(encodeCbor(package)); }

// The values of every package of channel 3, in the order they arrive.
class Arrivals {
 public:
  void collect(quor::morv_sdk::RtdeClient& client, std::atomic<int>& received) {
    client.subscribe(3, [this, &received](InputParser& p) {
      std::lock_guard<std::mutex> guard(mutex_);
      got_.push_back(p.popVectorDouble());
      received.fetch_add(1);
    });
  }
  std::vector<std::vector<double>> values() {
    std::lock_guard<std::mutex> guard(mutex_);
    return got_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<double>> got_;
};

// Datagrams to the client from 127.0.0.2, as a stranger sends them.
class Stranger {
 public:
  explicit Stranger(uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(0x7F000002);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
    to_.sin_family = AF_INET;
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to_.sin_port = htons(port);
  }
  ~Stranger() { ::close(fd_); }
  void send(const std::string& bytes) {
    (void)::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  }

 private:
  int fd_;
  sockaddr_in to_{};
};
}  // namespace

TEST_F(RtdeUdp, GreetingIsAskedForAndTheClientHasNoConnection) {
  service.setGreeting(RtdeService::Greeting::ForeignFirst);  // a stranger answers first: ignored
  ASSERT_EQ(connect(), 0);
  EXPECT_EQ(service.greetingRequests(), 1);  // exactly "__getInputOutputMap", once
  EXPECT_EQ(client->getProtocolVersion(), 1);
  EXPECT_EQ(client->getOutputMaps(), RtdeService::defaultOutputItems());
  EXPECT_FALSE(client->hasConnected());
  EXPECT_FALSE(client->hasConnected1([](bool) {}));
  EXPECT_EQ(client->disconnect(), -1);
  EXPECT_TRUE(log.records().empty());  // connect logs nothing
  ASSERT_EQ(client->login("u", "p"), 0);
  EXPECT_EQ(client->disconnect(), -1);
  EXPECT_EQ(client->getProtocolVersion(), 1);
  EXPECT_EQ(log.events(), 0);
}

TEST_F(RtdeUdp, EveryConnectFailureIsRaised) {
  limits([](RtdeLimits& l) { l.greeting_timeout = Ms(100); });
  const auto code = [&](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::system_error& e) {
      return e.code();
    }
    return std::error_code();
  };
  service.setGreeting(RtdeService::Greeting::Missing);
  EXPECT_EQ(code([&] { connect(); }), asio::error::timed_out);  // no wait without a bound
  EXPECT_NE(code([&] { client->connect("localhost", service.port()); }), std::error_code());
  EXPECT_NE(code([&] { client->connect("127.0.0.1", 70000); }), std::error_code());
  EXPECT_NE(code([&] { client->connect("::1", service.port()); }), std::error_code());  // an IPv4 socket
  service.setGreeting(RtdeService::Greeting::Spaced);  // cut at the blank
  EXPECT_THROW(connect(), json::parse_error);
  service.setGreeting(RtdeService::Greeting::NoProtocol);
  EXPECT_THROW(connect(), json::type_error);
  // An answer over 32,768 bytes is refused, not cut.
  std::map<std::string, int> many;
  for (int i = 0; i < 2000; ++i) many["output_item_number_" + std::to_string(i)] = i;
  service.setItems(RtdeService::defaultInputItems(), many);
  service.setGreeting(RtdeService::Greeting::Normal);
  EXPECT_EQ(code([&] { connect(); }), asio::error::message_size);
  EXPECT_TRUE(log.records().empty());
}

TEST(RtdeUdpGreeting, StrangersKeepingUpTheirDatagramsDoNotStretchTheWait) {
  // Strangers' datagrams are always there: the wait must still end at its deadline.
  long calls = 0;
  const auto flood = [&] {
    // Ends the flood far past the deadline, so that a wait that ignores it returns instead of hanging.
    return quor::morv_sdk::GreetingDatagram{2, ++calls > 200000000L, 0};
  };
  const auto never = [](quor::link::Clock::time_point) { return std::error_code(); };
  try {
    quor::morv_sdk::awaitGreeting(flood, never, quor::link::Clock::now() + Ms(20));
    ADD_FAILURE() << "the wait ended with the server's answer after " << calls << " strangers";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), asio::error::timed_out);
  }
}

TEST_F(RtdeUdp, TextsBeforeLogin) {
  ASSERT_EQ(connect(), 0);
  EXPECT_EQ(client->setTopic(false, {"R1_actual_q"}, 10.0, 0), -1);
  EXPECT_EQ(log.count("setTopic: RTDE UDP client has not logined"), 1);
  EXPECT_EQ(client->removeTopic(false, 0), 1);
  EXPECT_EQ(log.count("RTDE UDP client has not logined"), 1);
  EXPECT_EQ(client->publish(0, [](OutputBuilder& b) { b.push(1); }), -1);
  EXPECT_EQ(log.count("publish: RTDE UDP client has not logined"), 1);
}

TEST_F(RtdeUdp, FramesSpanAndShareDatagramsAndLongDatagramsArriveWhole) {
  connectAndLogin();
  std::vector<double> values;
  std::mutex values_mutex;
  ClientStopper stopper{client};
  client->subscribe(3, [&](InputParser& p) {
    std::lock_guard<std::mutex> guard(values_mutex);
    values.push_back(p.popDouble());
    received.fetch_add(1);
  });
  client->subscribe(5, [&](InputParser& p) {
    std::lock_guard<std::mutex> guard(values_mutex);
    values.push_back(-static_cast<double>(p.popVectorDouble().size()));
    received.fetch_add(1);
  });
  const std::string first = packageFrame(json::array({3, 1.0}));
  service.sendRaw(first.substr(0, 5));
  std::this_thread::sleep_for(Ms(30));
  EXPECT_EQ(received.load(), 0);
  service.sendRaw(first.substr(5));
  ASSERT_TRUE(waitReceived(1));
  service.sendRaw(packageFrame(json::array({3, 2.0})) + packageFrame(json::array({3, 3.0})));
  ASSERT_TRUE(waitReceived(3));
  // 400 doubles: one datagram of about 3.6 kB, read whole.
  service.sendPackage(json::array({5, std::vector<double>(400, 0.5)}));
  service.sendPackage(json::array({3, 4.0}));
  ASSERT_TRUE(waitReceived(5));
  std::lock_guard<std::mutex> guard(values_mutex);
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0, -400.0, 4.0}));
  EXPECT_EQ(log.count("RTDE UDP "), 1);  // the login record only
}

TEST_F(RtdeUdp, StrangersAreIgnoredAndReceptionGoesOn) {
  connectAndLogin();
  countOn(4);
  const std::string frame = packageFrame(json::array({4, 9.0}));
  service.sendRawFromOther(frame);
  service.sendRawFromOther(frame.substr(0, 6));  // half a frame: must not join the next
  service.sendPackage(json::array({4, 1.0}));
  service.sendPackage(json::array({4, 2.0}));
  ASSERT_TRUE(waitReceived(2));
  std::this_thread::sleep_for(Ms(20));
  EXPECT_EQ(received.load(), 2);
  EXPECT_EQ(last_double.load(), 2.0);
}

TEST_F(RtdeUdp, ReceiveFailuresRestInsteadOfSpinning) {
  limits([](RtdeLimits& l) { l.retry_pause = Ms(300); });
  connectAndLogin();
  countOn(2);
  RtdeClientAccess::udp(*client)->failReceives(4, asio::error::connection_refused);
  for (int i = 0; i < 4; ++i) service.sendPackage(json::array({2, 1.0}));
  ASSERT_TRUE(log.waitLog("RTDE UDP client recv retry fail\n"));
  EXPECT_EQ(log.count("RTDE UDP client recv package failed: "), 4);
  EXPECT_EQ(log.count("Data: "), 4);
  // Resting: nothing more is logged and nothing received meanwhile.
  const auto records = log.records().size();
  service.sendPackage(json::array({2, 5.0}));
  std::this_thread::sleep_for(Ms(100));
  EXPECT_EQ(log.records().size(), records);
  EXPECT_EQ(received.load(), 0);
  // Then it receives again; nothing was closed and no event reported.
  ASSERT_TRUE(waitReceived(1));
  EXPECT_EQ(last_double.load(), 5.0);
  EXPECT_TRUE(client->hasLogined());
  EXPECT_EQ(log.events(), 0);
}

TEST_F(RtdeUdp, StrangersDoNotResetTheCountOfFailedReceives) {
  connectAndLogin();
  countOn(2);
  RtdeClientAccess::udp(*client)->failReceives(3, asio::error::connection_refused);
  for (int i = 0; i < 3; ++i) service.sendPackage(json::array({2, 1.0}));
  ASSERT_TRUE(service.waitFor([&] { return log.count("RTDE UDP client recv package failed: ") == 3; }, Ms(5000)));
  // A stranger's datagrams are not received packages: the count goes on.
  Stranger stranger(service.udpClientPort());
  for (int i = 0; i < 100; ++i) stranger.send(packageFrame(json::array({2, 9.0})));
  RtdeClientAccess::udp(*client)->failReceives(1, asio::error::connection_refused);
  service.sendPackage(json::array({2, 1.0}));
  EXPECT_TRUE(log.waitLog("RTDE UDP client recv retry fail\n"));
  EXPECT_EQ(received.load(), 0);
}

TEST_F(RtdeUdp, ConnectWhileLoggedInMovesReceptionToTheNewSocket) {
  connectAndLogin();
  ASSERT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 0);
  countOn(0);
  ASSERT_TRUE(waitReceived(3));
  ASSERT_EQ(connect(), 0);  // the service now streams nothing: it saw a new client
  EXPECT_EQ(service.greetingRequests(), 2);
  EXPECT_TRUE(client->hasLogined());
  EXPECT_EQ(client->getRegisteredOutputRecipe().count(0), 1u);  // recipes and subscribers stay
  const int before = received.load();
  service.sendPackage(json::array({0, 7.0}));
  ASSERT_TRUE(waitReceived(before + 1));
  EXPECT_EQ(last_double.load(), 7.0);
  EXPECT_EQ(client->setTopic(false, {"R1_speed_scaling"}, 200.0, 0), 1);
}

TEST_F(RtdeUdp, AnOverlongFrameIsDroppedAndReceptionGoesOn) {
  connectAndLogin();
  countOn(1);
  service.sendFault(RtdeService::Fault::OversizeLength);
  EXPECT_TRUE(log.waitLog("RTDE UDP client recv package failed: frame longer than"));
  service.sendPackage(json::array({1, 3.0}));
  ASSERT_TRUE(waitReceived(1));
  EXPECT_EQ(log.events(), 0);
}

TEST_F(RtdeUdp, StreamedPackagesSplitOrMergedArriveWhole) {
  std::atomic<int> packages{0};
  std::atomic<bool> well_formed{true};
  ClientStopper stopper{client};
  for (const auto shape : {RtdeService::UdpShape::Split, RtdeService::UdpShape::Merge}) {
    service.setUdpShape(shape);
    connectAndLogin();
    packages.store(0);
    const int channel = client->setTopic(false, legacyItems(), 1000.0, 0);
    ASSERT_EQ(channel, 0);
    client->subscribe(channel, [&](InputParser& p) {
      for (std::size_t i = 0; i < legacyItems().size(); ++i) {
        if (p.popVectorDouble().size() != 6) well_formed.store(false);
      }
      packages.fetch_add(1);
    });
    ASSERT_TRUE(service.waitFor([&] { return packages.load() >= 50; }, Ms(5000))) << static_cast<int>(shape);
    EXPECT_TRUE(well_formed.load());
    ASSERT_EQ(client->removeTopic(false, 0), 0);
    client->logout();
  }
  EXPECT_EQ(log.count("RTDE UDP type_error"), 0);
  EXPECT_EQ(log.count("RTDE UDP parse_error"), 0);
}

// A lossy network: each package datagram loses its tail (cut inside the
// magic, the width, the length, the payload, the last value), and a whole
// package follows it. Only packages sent whole may reach the subscriber, and
// every one of them must.
TEST_F(RtdeUdp, AFrameWhoseTailWasLostIsDroppedAndTheWholeOnesAfterItArrive) {
  limits([](RtdeLimits& l) { l.frames_cut_record_period = std::chrono::hours(1); });
  connectAndLogin();
  Arrivals arrivals;
  ClientStopper stopper{client};
  arrivals.collect(*client, received);
  const auto joints = [](double base) {
    std::vector<double> q;
    for (int j = 0; j < 6; ++j) q.push_back(base + 0.125 * j);
    return q;
  };
  const auto frameOf = [](const std::vector<double>& q) { return packageFrame(json::array({3, q})); };
  struct Cut {
    int at;             // > 0: the bytes of the frame that arrive; < 0: the bytes lost at its end
    bool whole_before;  // a whole frame precedes the cut one in its datagram
  };
  const Cut cuts[] = {{-3, false}, {-1, false}, {-5, false}, {-3, true}, {1, false},
                      {3, false},  {4, false},  {5, false},  {6, false}, {8, false}};
  std::vector<std::vector<double>> whole;
  double base = 1000.0;
  for (const Cut& cut : cuts) {
    std::string datagram;
    if (cut.whole_before) {
      whole.push_back(joints(base += 10));
      datagram = frameOf(whole.back());
    }
    const std::string lost = frameOf(joints(base += 10));
    datagram += lost.substr(0, cut.at > 0 ? cut.at : lost.size() + cut.at);
    service.sendRaw(datagram);
    whole.push_back(joints(base += 10));
    service.sendRaw(frameOf(whole.back()));
  }
  EXPECT_TRUE(waitReceived(static_cast<int>(whole.size())));
  EXPECT_EQ(arrivals.values(), whole);
  // Every drop is counted; the log has one record of it per period, no more.
  EXPECT_EQ(udp().framesCut(), std::size(cuts));
  EXPECT_EQ(log.count("RTDE UDP client dropped frames whose rest was lost: "), 1);
  EXPECT_EQ(log.count("RTDE UDP parse_error"), 0);
}

// A payload may hold the bytes "SOF" anywhere: a continuation that begins
// with them, but not with a whole header that fits, still completes its frame.
TEST_F(RtdeUdp, AContinuationThatOnlyLooksLikeAHeaderCompletesItsFrame) {
  connectAndLogin();
  Arrivals arrivals;
  ClientStopper stopper{client};
  arrivals.collect(*client, received);
  struct Lookalike {
    uint64_t bits;  // a double, written big-endian by CBOR: its bytes begin a continuation
    std::size_t second_cut;  // > 0: the continuation ends this many bytes into the value
  };
  const Lookalike lookalikes[] = {
      {0x534F4607000000FF, 0},  // a width the protocol does not use
      {0x534F4601FFFFFFF0, 0},  // width 1, longer than any frame taken
      {0x534F460000001234, 6},  // an empty frame, alone in its datagram
      {0x534F460000021234, 0},  // a frame ending inside the datagram, no frame after it
      {0x534F4600FF001234, 5},  // a header not whole in the datagram
  };
  std::vector<std::vector<double>> sent;
  for (const Lookalike& l : lookalikes) {
    double value;
    std::memcpy(&value, &l.bits, sizeof value);
    sent.push_back({value, 1.5});
    const std::string frame = packageFrame(json::array({3, sent.back()}));
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(l.bits >> (56 - 8 * i));
    const std::size_t at = frame.find(bytes);
    ASSERT_NE(at, std::string::npos);
    service.sendRaw(frame.substr(0, at));
    if (l.second_cut > 0) {
      service.sendRaw(frame.substr(at, l.second_cut));
      service.sendRaw(frame.substr(at + l.second_cut));
    } else {
      service.sendRaw(frame.substr(at));
    }
  }
  EXPECT_TRUE(waitReceived(static_cast<int>(sent.size())));
  EXPECT_EQ(arrivals.values(), sent);
  EXPECT_EQ(udp().framesCut(), 0u);
}
