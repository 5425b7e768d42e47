// Login, the robot model and DH parameters, logout and re-login against the
// stand-in laid out for the older interface.
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "legacy_fixture.h"
#include "rtde_cbor.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using nlohmann::json;

// Counts only the callbacks that carried six joints; each test resets it to 0 before it registers
// countJoints.
std::atomic<int> g_joint_calls{0};
std::mutex g_positions_mutex;
// The callback appends to this vector while the test reads it, so every access takes
// g_positions_mutex.
std::vector<float> g_positions;  // the first joint's, one per callback
// A call with any count other than 6 returns at once: it is neither counted nor recorded, and only
// joints[0].position is kept.
void countJoints(const rs::JointStatus* joints, int count, void*) {
  if (count != 6) return;
  g_joint_calls.fetch_add(1);
  std::lock_guard<std::mutex> guard(g_positions_mutex);
  g_positions.push_back(joints[0].position);
}

/// Of the next `calls` joint callbacks, those that repeat the package of the
/// one before (every package the stand-in streams has positions of its own);
/// -1 when they do not come.
int repeatedPackages(int calls) {
  // Takes a copy under the lock, so the comparison below works on a snapshot while callbacks keep
  // appending.
  const auto seen = [] {
    std::lock_guard<std::mutex> guard(g_positions_mutex);
    return g_positions;
  };
  {
    std::lock_guard<std::mutex> guard(g_positions_mutex);
    // Clearing first means only callbacks that arrive after this point are compared.
    g_positions.clear();
  }
  // Waits for at least `calls` recorded positions; if they never come the result is -1 rather than
  // a count.
  if (!eventually([&] { return seen().size() >= static_cast<std::size_t>(calls); })) return -1;
  const std::vector<float> positions = seen();
  int repeated = 0;
  // Every pair of equal neighbours counts once, so positions 0.1, 0.1, 0.2 give 1. The snapshot
  // may hold more than `calls` entries, and all of them are compared.
  for (std::size_t i = 1; i < positions.size(); ++i) repeated += positions[i] == positions[i - 1];
  return repeated;
}

/// Waits until the stand-in has read the message-topic registrations of
/// `logins` logins. A login sends that one last, so the stand-in has then read
/// everything the login sent, removals of earlier topics included.
bool registrationsRead(morv_standin::LegacyStandin& standin, int logins) {
  auto& rtde = standin.rtde();
  // Counts the payloads that decode as CBOR to a two-element array of 100 and an object with a
  // positive "frequency" and "segments" exactly ["R1_message"], which is one per login.
  const auto registrations = [&] {
    int count = 0;
    for (const std::string& payload : rtde.framePayloads()) {
      json package;
      count += morv_standin::decodeCbor(payload, package) && package.is_array() && package.size() == 2 &&
               package[0] == 100 && package[1].is_object() && package[1].value("frequency", 0.0) > 0 &&
               package[1].value("segments", json()) == json::array({"R1_message"});
    }
    return count;
  };
  // Gives up after 5000 ms and returns false if fewer than `logins` such registrations were read.
  return rtde.waitFor([&] { return registrations() >= logins; }, Ms(5000));
}

TEST_F(LegacyFixture, LoginSetsUpRobotAndBothTopics) {
  ASSERT_EQ(login(), 0) << err.text();
  EXPECT_NE(impl().robot(), nullptr);
  const int realtime = standin.waitOutputChannel(realtimeItems());
  const int messages = standin.waitOutputChannel({"R1_message"});
  ASSERT_GE(realtime, 0);
  ASSERT_GE(messages, 0);
  const auto topics = standin.rtde().topics();
  EXPECT_EQ(topics.size(), 2u);
  // Topics are keyed by a pair of false and the channel; the real-time items stream at 50 and
  // R1_message at 200.
  EXPECT_EQ(topics.at({false, realtime}).at("frequency"), 50.0);
  EXPECT_EQ(topics.at({false, messages}).at("frequency"), 200.0);
  EXPECT_EQ(impl().realtimeChannel, realtime);
  EXPECT_EQ(impl().messageChannel, messages);
  bool connected = false;
  service.robotServiceGetConnectStatus(connected);
  EXPECT_TRUE(connected);
  // A successful login prints nothing to out.
  EXPECT_EQ(out.text(), "");

  g_joint_calls = 0;
  service.robotServiceRegisterRealTimeJointStatusCallback(countJoints, nullptr);
  // Three or more six-joint callbacks show that the real-time stream reaches a callback registered
  // after login.
  EXPECT_TRUE(eventually([] { return g_joint_calls.load() >= 3; }));
}

TEST_F(LegacyFixture, ReLoginReplacesTheTopics) {
  ASSERT_EQ(login(), 0);
  g_joint_calls = 0;
  service.robotServiceRegisterRealTimeJointStatusCallback(countJoints, nullptr);
  ASSERT_EQ(service.robotServiceLogout(), 0);
  bool connected = true;
  service.robotServiceGetConnectStatus(connected);
  EXPECT_FALSE(connected);
  // Logout reports disconnected but keeps the robot object, and countJoints stays registered
  // across the re-login.
  EXPECT_NE(impl().robot(), nullptr) << "logout keeps the robot";

  ASSERT_EQ(login(), 0) << err.text();
  ASSERT_TRUE(registrationsRead(standin, 2));
  EXPECT_EQ(standin.rtde().topics().size(), 2u) << "the earlier login's topics are removed";
  // One callback per package, not one per package and login.
  EXPECT_EQ(repeatedPackages(25), 0);

  // A login while logged in is a re-login too.
  ASSERT_EQ(login(), 0) << err.text();
  // The third login is checked the same way: its registration is read before topics are counted.
  ASSERT_TRUE(registrationsRead(standin, 3));
  EXPECT_EQ(standin.rtde().topics().size(), 2u);
}

TEST_F(LegacyFixture, ALoginToAnotherControllerLeavesTheFirstOne) {
  // Whether the first login was ended before the second.
  for (const bool logoutFirst : {true, false}) {
    SCOPED_TRACE(logoutFirst ? "after a logout" : "while logged in");
    morv_standin::LegacyStandin first;
    morv_standin::LegacyStandin second;
    ASSERT_EQ(service.robotServiceLogin("127.0.0.1", first.basePort(), "user", "password"), 0);
    ASSERT_TRUE(first.rtde().waitFor([&] { return first.rtde().clientConnected(); }, Ms(5000)));
    if (logoutFirst) {
      ASSERT_EQ(service.robotServiceLogout(), 0);
    }

    ASSERT_EQ(service.robotServiceLogin("127.0.0.1", second.basePort(), "user", "password"), 0) << err.text();
    EXPECT_TRUE(registrationsRead(second, 1)) << "the real-time link goes to the second controller";
    EXPECT_TRUE(first.rtde().waitFor([&] { return !first.rtde().clientConnected(); }, Ms(5000)));
    // Request counts are taken just before the call, so the difference shows which controller
    // served robotServiceGetRobotCollisionCurrentService.
    const std::size_t firstRequests = first.rpc().requestCount();
    const std::size_t secondRequests = second.rpc().requestCount();
    int level = -1;
    EXPECT_EQ(service.robotServiceGetRobotCollisionCurrentService(level), 0) << err.text();
    EXPECT_EQ(first.rpc().requestCount(), firstRequests);
    EXPECT_GT(second.rpc().requestCount(), secondRequests) << "calls go to the second controller";
  }
}

// Logout before any login returns 0.
TEST_F(LegacyFixture, LogoutWithoutLoginIsHarmless) { EXPECT_EQ(service.robotServiceLogout(), 0); }

TEST_F(LegacyFixture, RefusedRpcStillLogsInRtdeButReportsFailure) {
  // With the RPC server stopped, login reports ErrSocketConnect and leaves robotInterface null,
  // while the message topic is still registered on the real-time side.
  standin.server().stop();
  EXPECT_EQ(login(), rs::ErrSocketConnect);
  EXPECT_EQ(impl().robotInterface, nullptr);
  EXPECT_GE(standin.waitOutputChannel({"R1_message"}), 0) << "the real-time side still runs";
  // Calls that need the robot fail cleanly.
  EXPECT_EQ(service.robotServiceRobotHandShake(false), rs::ErrSocketDisconnect);
  // The handshake fails with ErrSocketDisconnect and err names the missing robot.
  EXPECT_TRUE(err.contains("No robot")) << err.text();
}

TEST_F(LegacyFixture, UnreachableRtdeEndsWithMinusOne) {
  standin.rtde().stop();
  // With the real-time server stopped, login returns -1 and prints the topic failure, yet the RPC
  // side has already logged in.
  EXPECT_EQ(login(), -1);
  EXPECT_EQ(out.text(), "Set message topic fail!\n");
  EXPECT_NE(impl().robot(), nullptr) << "the RPC side logged in";
}

TEST_F(LegacyFixture, HostNameIsRefusedWithoutThrowing) {
  // Only numeric addresses are served: both connects fail, the topics cannot be set.
  EXPECT_EQ(service.robotServiceLogin("localhost", standin.basePort(), "u", "p"), -1);
  EXPECT_EQ(out.text(), "Set message topic fail!\n");
  EXPECT_FALSE(err.text().empty());

  // After a first login its links close (another address), and it ends the same way.
  ASSERT_EQ(login(), 0) << err.text();
  ASSERT_EQ(service.robotServiceLogout(), 0);
  // out and err are cleared so the second "localhost" attempt is judged on its own output.
  out.clear();
  err.clear();
  EXPECT_EQ(service.robotServiceLogin("localhost", standin.basePort(), "u", "p"), -1);
  EXPECT_EQ(out.text(), "Set message topic fail!\n");
  EXPECT_FALSE(err.text().empty());
  // After the failed re-login the RPC client reports no connection, so the first login's link does
  // not stay open.
  EXPECT_FALSE(impl().rpcClient->hasConnected());
}

TEST_F(LegacyFixture, InvalidPortFailsWithoutConnecting) {
  // A port of 2147483647 and a port of -1 are both refused with -1, and err says "Invalid port".
  EXPECT_EQ(service.robotServiceLogin("127.0.0.1", 2147483647, "u", "p"), -1);
  EXPECT_EQ(service.robotServiceLogin("127.0.0.1", -1, "u", "p"), -1);
  EXPECT_TRUE(err.contains("Invalid port"));
}

class NoRobots : public LegacyFixture {
 protected:
  // Gives the fixture a controller whose robot list is empty.
  static morv_standin::ControllerInfo withoutRobots() {
    morv_standin::ControllerInfo info;
    info.robots.clear();
    return info;
  }
  NoRobots() : LegacyFixture(withoutRobots()) {}
};

TEST_F(NoRobots, NoRobotNameIsAFailedLogin) {
  EXPECT_EQ(login(), rs::ErrSocketConnect);
  EXPECT_EQ(impl().robotInterface, nullptr);
  rs::RobotType type = rs::RobotType_NRB;
  rs::RobotDhPara dh{};
  // The overload that also reads the model and DH parameters fails with the same ErrSocketConnect.
  EXPECT_EQ(service.robotServiceLogin("127.0.0.1", standin.basePort(), "u", "p", type, dh), rs::ErrSocketConnect);
}

TEST_F(LegacyFixture, RobotModelTextMustMatchExactly) {
  // Each pair is the text getRobotType answers and the RobotType expected. Matching is exact: a
  // different case, a trailing space, a prefix, an empty text or an embedded NUL all leave the
  // caller's value.
  const std::vector<std::pair<std::string, int>> cases = {
      {"morv_ta", 0},   {"morv_tb", 1},    {"morv_tc", 2},  {"THZ", 3},          {"TH", 4},
      {"TAZ", 5},       {"TAW", 6},        {"TCZ", 7},      {"TF", 8},           {"TG", 9},
      {"TGPW", 10},     {"QXA", 11},       {"QXB", 12},     {"NRB", 20},         {"TAQV", 501},
      {"TAA_02", 502},  {"TAA_03", 503},   {"TG_1500", 901}, {"TG_1650_A", 902},
      // Unknown texts leave the caller's value (-7 here).
      {"tg_1500", -7},  {"TG_1500 ", -7},  {"TG_150", -7},  {"", -7},            {std::string("TG\0", 3), -7}};
  for (const auto& c : cases) {
    standin.rpc().setResult(robotMethod("RobotConfig.getRobotType"), c.first);
    // -7 is in no case of the table, so any write by login would show.
    auto type = static_cast<rs::RobotType>(-7);
    rs::RobotDhPara dh{};
    ASSERT_EQ(service.robotServiceLogin("127.0.0.1", standin.basePort(), "u", "p", type, dh), 0) << err.text();
    EXPECT_EQ(static_cast<int>(type), c.second) << "'" << c.first << "'";
  }
}

TEST_F(LegacyFixture, DhParametersNeedSixValuesEach) {
  const json six = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  // The d list has five values, theta is missing, and theta has seven values; each of these
  // answers makes login return -1.
  const std::vector<json> answers = {
      {{"a", six}, {"d", {1, 2, 3, 4, 5}}, {"alpha", six}, {"theta", six}},
      {{"a", six}, {"d", six}, {"alpha", six}},
      {{"a", six}, {"d", six}, {"alpha", six}, {"theta", {1, 2, 3, 4, 5, 6, 7}}},
  };
  for (const json& answer : answers) {
    standin.rpc().setResult(robotMethod("RobotConfig.getKinematicsCompensate"), answer);
    rs::RobotType type = rs::RobotType_NRB;
    rs::RobotDhPara dh;
    // The 0x5a fill lets memcmp prove that a failed login writes no byte of dh.
    std::memset(&dh, 0x5a, sizeof dh);
    const rs::RobotDhPara before = dh;
    EXPECT_EQ(service.robotServiceLogin("127.0.0.1", standin.basePort(), "u", "p", type, dh), -1) << answer;
    EXPECT_EQ(std::memcmp(&dh, &before, sizeof dh), 0) << answer;
    EXPECT_EQ(type, rs::RobotType_NRB);
  }
}

TEST_F(LegacyFixture, LoginWithModelReadsDhParameters) {
  rs::RobotType type = rs::RobotType_NRB;
  rs::RobotDhPara dh;
  // The 0x7f fill lets the check below see that dh.reserved is left alone.
  std::memset(&dh, 0x7f, sizeof dh);
  ASSERT_EQ(service.robotServiceLogin("127.0.0.1", standin.basePort(), "u", "p", type, dh), 0) << err.text();
  EXPECT_EQ(type, rs::RobotType_morv_ta);
  const auto expected = morv_standin::RobotModel::dhParameters();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(dh.a[i], expected.at("a")[i]);
    EXPECT_EQ(dh.d[i], expected.at("d")[i]);
    EXPECT_EQ(dh.alpha[i], expected.at("alpha")[i]);
    EXPECT_EQ(dh.theta[i], expected.at("theta")[i]);
  }
  unsigned char leading[sizeof dh.reserved];
  std::memset(leading, 0x7f, sizeof leading);
  EXPECT_EQ(std::memcmp(dh.reserved, leading, sizeof leading), 0) << "the leading block is not written";
  bool asked = false;
  // Every getKinematicsCompensate request in the log must carry ref_temperature 20.0, and at least
  // one must be found.
  for (const std::string& text : standin.rpc().requests()) {
    const json request = json::parse(text);
    if (request.at("method") != robotMethod("RobotConfig.getKinematicsCompensate")) continue;
    EXPECT_EQ(request.at("params"), json({{"ref_temperature", 20.0}}));
    asked = true;
  }
  EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace legacy_test
