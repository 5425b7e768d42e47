// rs_ functions over robot control and status: their own conversions and
// fixed choices, against the stand-in.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "c_api_fixture.h"
#include "legacy_service/request_log.h"

namespace c_api_test {
namespace {

using json = nlohmann::json;
using legacy_test::paramsOf;

class CApiStatus : public CApiLoggedIn {
 protected:
  ServiceInterface& service() { return rsContexts().find(handle)->service; }
  std::vector<json> sent(const std::string& method) { return paramsOf(standin.rpc(), method); }
};

// The collision level sent combines both values with the second one shifted left by five bits: 3 +
// (1 << 5) = 3 + 32 = 35.
TEST_F(CApiStatus, TheSecondCollisionValueGoesAboveBitFive) {
  ASSERT_EQ(rs_set_collision_class2(handle, 3, 1), 0);
  const std::vector<json> levels = sent("rob1.RobotConfig.setCollisionLevel");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].at("level"), 35);
}

// The speed starts at 5 so that reading 0 afterwards shows the function wrote the value and did
// not leave it untouched.
TEST_F(CApiStatus, EndSpeedIsZeroAsTheControllerReportsNone) {
  float speed = 5.0f;
  EXPECT_EQ(rs_get_robot_end_speed(handle, &speed), 0);
  EXPECT_EQ(speed, 0.0f);
}

// Joints 0 to 4 get ranges of ±(1 + i), so joint 0 is stored as min −1 and joint 4 as max 5. Joint
// 6 is set to ±180, and that setting reads back as the rotate-360 flag. An unchanged request count
// shows no request was sent.
TEST_F(CApiStatus, JointLimitsAreStoredLocally) {
  rs::RsJointRange range{};
  for (int i = 0; i < 6; ++i) range.rangeValues[i] = {-1.0 - i, 1.0 + i};
  range.rangeValues[5] = {-180.0, 180.0};
  const std::size_t before = standin.rpc().requestCount();
  EXPECT_EQ(rs_set_robot_joint_motion_range(handle, &range), 0);
  EXPECT_EQ(standin.rpc().requestCount(), before);
  rs::JointRangeOfMotion stored{};
  ASSERT_EQ(service().robotServiceGetJointRangeOfMotion(stored), 0);
  EXPECT_EQ(stored.rangeValues[0].minValue, -1.0);
  EXPECT_EQ(stored.rangeValues[4].maxValue, 5.0);
  bool rotates = false;
  service().robotServiceGetJoint6Rotate360EnableFlag(rotates);
  EXPECT_TRUE(rotates);
}

// The controller's start or stop result passes straight through as the bool, so 0 gives false and
// 1 gives true. rs_set_client_status_stop also sends RuntimeMachine.stop, which makes two stop
// requests. The run and kesp-stop calls return −1 and send nothing.
TEST_F(CApiStatus, ProgramStartAndStopReportFailureAsTrue) {
  standin.rpc().setResult("RuntimeMachine.start", 0);
  EXPECT_FALSE(rs_project_startup(handle));
  standin.rpc().setResult("RuntimeMachine.start", 1);
  EXPECT_TRUE(rs_project_startup(handle));
  standin.rpc().setResult("RuntimeMachine.stop", 0);
  EXPECT_FALSE(rs_project_stop(handle));
  EXPECT_EQ(rs_set_client_status_stop(handle), 0);
  EXPECT_EQ(sent("RuntimeMachine.stop").size(), 2u);

  const std::size_t before = standin.rpc().requestCount();
  EXPECT_EQ(rs_set_client_status_run(handle), -1);
  EXPECT_EQ(rs_set_robot_kesp_stop(handle, 7), -1);
  EXPECT_EQ(standin.rpc().requestCount(), before);
}

// A tool set through rs_set_tool_end_param reads back through rs_get_tool_kinematics_param, and
// its z of 0.2 goes out as element 2 of the TCP offset. The payload is the fourth field of
// ToolDynamicsParam.
TEST_F(CApiStatus, ToolSettingsUnderBothNames) {
  const rs::ToolInEndDesc tool{{0, 0, 0.2}, {1, 0, 0, 0}};
  rs::ToolInEndDesc read{};
  rs_set_tool_end_param(handle, &tool);  // its result depends on the controller's execution report
  ASSERT_EQ(rs_get_tool_kinematics_param(handle, &read), 0);
  EXPECT_EQ(read.toolPosition.z, 0.2);
  const std::vector<json> offsets = sent("rob1.RobotConfig.setTcpOffset");
  ASSERT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0].at("offset")[2], 0.2);

  const rs::ToolDynamicsParam load{0.0, 0.0, 0.05, 1.5, {{0, 0, 0, 0, 0, 0}}};
  rs::ToolDynamicsParam readLoad{};
  EXPECT_EQ(rs_set_tool_dynamics_param(handle, &load), 0);
  ASSERT_EQ(rs_get_tool_dynamics_param(handle, &readLoad), 0);
  EXPECT_EQ(readLoad.payload, 1.5);
}

}  // namespace
}  // namespace c_api_test
