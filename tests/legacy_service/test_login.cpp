// Login, the robot model and DH parameters, logout and re-login against the
// stand-in laid out for the older interface.
#include <atomic>
#include <cstring>

#include "legacy_fixture.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;

std::atomic<int> g_joint_calls{0};
void countJoints(const rs::JointStatus*, int count, void*) {
  if (count == 6) g_joint_calls.fetch_add(1);
}

TEST_F(LegacyFixture, LoginSetsUpRobotAndBothTopics) {
  ASSERT_EQ(login(), 0) << err.text();
  EXPECT_NE(impl().robot(), nullptr);
  EXPECT_GE(standin.waitOutputChannel({"R1_message"}), 0);
  bool connected = false;
  service.robotServiceGetConnectStatus(connected);
  EXPECT_TRUE(connected);

  g_joint_calls = 0;
  service.robotServiceRegisterRealTimeJointStatusCallback(countJoints, nullptr);
  EXPECT_TRUE(eventually([] { return g_joint_calls.load() >= 3; }));
}

TEST_F(LegacyFixture, LoginWithModelReadsDhParameters) {
  rs::RobotType type = rs::RobotType_NRB;
  rs::RobotDhPara dh;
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
}

}  // namespace
}  // namespace legacy_test
