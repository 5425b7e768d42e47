// ServiceInterface without a controller: the methods without effect, the
// forwards to the record initialisers, result texts and pose mathematics,
// and the starting values of the private object.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "morv/legacy/service_interface.h"
#include "service_interface_access.h"

namespace {

namespace rs = morv_robot_namespace;
using quor::legacy::ServiceInterfaceAccess;

TEST(ServiceInterfaceNoEffect, FixedResults) {
  ServiceInterface s;
  rs::ToolInEndDesc tool{};
  rs::wayPoint_S waypoint{};
  std::vector<rs::wayPoint_S> waypoints;
  rs::Pos pos{};
  rs::Ori ori{};
  // One zeroed buffer of 18 doubles is passed wherever a method takes a double array.
  double values[18] = {};
  unsigned char bytes[4] = {};
  int number = 0;
  double a = 0, b = 0;
  rs::AdmittancePatam_t admittance{};
  rs::KespSafetyStatus kesp{};
  rs::RobotGravityComponent gravity{};
  rs::RobotSafetyConfig safety{};
  rs::RobotJointOffset offset{};
  rs::WeaveMove weave{};
  const unsigned int per_meter = 1;
  // Preset so the test can see that the ethernet-name query leaves its out argument unchanged.
  std::string name = "kept";

  // Each of these methods returns 0 whatever it is given and has no visible effect.
  const std::vector<std::function<int()>> zero = {
      [&] { return s.robotServiceClearReducedModeError(1); },
      [&] { return s.robotServiceClearSystemEmergencyStop(1); },
      [&] { return s.robotServiceGetRobotEthernetDeviceName(name); },
      [&] { return s.robotServiceRobotSafetyguardResetSucc(1); },
      [&] { return s.robotServiceSetRealTimeEndSpeedPush(true); },
      [&] { return s.robotServiceSetRealTimeJointStatusPush(true); },
      [&] { return s.robotServiceSetRealTimeRoadPointPush(true); },
      [&] { return s.robotServiceSetRobotMaxACC(3); },
      [&] { return s.robotServiceSetRobotKespError(bytes, 4); },
      [&] { return s.robotServiceSetRobotProjectStartup(); },
      [&] { return s.robotServiceSetRobotProjectStop(); },
      [&] { return s.robotSetReducePara(1.0, values, 6); },
  };
  // The index is streamed so that a failure names the lambda that returned a wrong value.
  for (std::size_t i = 0; i < zero.size(); ++i) EXPECT_EQ(zero[i](), 0) << i;
  EXPECT_EQ(name, "kept");
  // Entering and leaving the reduce mode both report false instead of a code.
  EXPECT_FALSE(s.robotServiceEnterRobotReduceMode());
  EXPECT_FALSE(s.robotServiceExitRobotReduceMode());

  // Each of these returns 30000, a code for which getErrDescByCode has no text.
  const std::vector<std::function<int()>> not_implemented = {
      [&] { return s.HandlePosesFromFile("f", values, tool, waypoints); },
      [&] { return s.tovaskRoadPointHandle("f", values, tool, waypoint); },
      [&] { return s.moveCacheTrack(); },
      [&] { return s.moveTovaskTrack(); },
      [&] { return s.parseFileAsRoadpointCollection("f", rs::POSITION_RPY, values, tool, waypoints); },
      [&] { return s.parsePoseListeAsRoadpointCollection(values, tool, {}, waypoints); },
      [&] { return s.parseRoadPointFileAndCacheResult("f", values, tool, waypoint); },
      [&] { return s.robotServicEnableForceControlModeService(true); },
      [&] { return s.robotServiceAppendObject2ConveyorTrackQueue(pos, ori, 1); },
      [&] { return s.robotServiceEnableConveyorTrack(); },
      [&] { return s.robotServiceEnableForceControlPlan(true); },
      [&] { return s.robotServiceForceControlCalibrationZero(); },
      [&] { return s.robotServiceGetConveyorEncoderVal(number); },
      [&] { return s.robotServiceGetForceControlModeAdmittancePatam(admittance); },
      [&] { return s.robotServiceGetForceControlModeExploreForceParam(a, b); },
      [&] { return s.robotServiceGetKespSafetyStatus(kesp); },
      [&] { return s.robotServiceGetRealtimeForceData(values); },
      [&] { return s.robotServiceGetRobotGravityComponent(gravity); },
      [&] { return s.robotServiceGetRobotSafetyConfig(safety); },
      [&] { return s.robotServiceJointPosRecover(true); },
      [&] { return s.robotServiceJointSaveDataFlash(1); },
      [&] { return s.robotServiceRefreshRobotArmParamter(); },
      [&] { return s.robotServiceSetConveyorDir(1); },
      [&] { return s.robotServiceSetConveyorEncoderReset(); },
      [&] { return s.robotServiceSetConveyorStartup(); },
      [&] { return s.robotServiceSetConveyorStop(); },
      [&] { return s.robotServiceSetConveyorTrackDownstream(1.0); },
      [&] { return s.robotServiceSetConveyorVelc(1.0); },
      [&] { return s.robotServiceSetEnableForceTeachWhenProjectIsRunning(true); },
      [&] { return s.robotServiceSetEncoderValPerMeter(per_meter); },
      [&] { return s.robotServiceSetForceControlDamp(values); },
      [&] { return s.robotServiceSetForceControlMass(values); },
      [&] { return s.robotServiceSetForceControlModeAdmittancePatam(admittance); },
      [&] { return s.robotServiceSetForceControlModeExploreForceParam(1.0, 2.0); },
      [&] { return s.robotServiceSetForceControlStiffness(values); },
      [&] { return s.robotServiceSetForceDeviation(values); },
      [&] { return s.robotServiceSetForceMaxValue(values); },
      [&] { return s.robotServiceSetJointParam_CurrentID(1, 2); },
      [&] { return s.robotServiceSetJointParam_CurrentII(1, 2); },
      [&] { return s.robotServiceSetJointParam_CurrentIP(1, 2); },
      [&] { return s.robotServiceSetJointParam_PosD(1, 2); },
      [&] { return s.robotServiceSetJointParam_PosDS(1, 2); },
      [&] { return s.robotServiceSetJointParam_PosI(1, 2); },
      [&] { return s.robotServiceSetJointParam_PosP(1, 2); },
      [&] { return s.robotServiceSetJointParam_SpeedD(1, 2); },
      [&] { return s.robotServiceSetJointParam_SpeedDS(1, 2); },
      [&] { return s.robotServiceSetJointParam_SpeedI(1, 2); },
      [&] { return s.robotServiceSetJointParam_SpeedP(1, 2); },
      [&] { return s.robotServiceSetRobotAtOriginPose(); },
      [&] { return s.robotServiceSetRobotCameraCalib(tool); },
      [&] { return s.robotServiceSetRobotConveyorSystemDelay(1.0); },
      [&] { return s.robotServiceSetRobotConveyorTrackMaxAcc(1.0); },
      [&] { return s.robotServiceSetRobotConveyorTrackMaxVelc(1.0); },
      [&] { return s.robotServiceSetRobotJointOffset(offset); },
      [&] { return s.robotServiceSetRobotTool(tool); },
      [&] { return s.robotServiceSetStartWindowDownstream(1.0); },
      [&] { return s.robotServiceSetStartWindowUpstream(1.0); },
      [&] { return s.robotServiceSetWeaveMoveParameters(weave); },
  };
  // Pins the list at 58 entries, so a method added to or dropped from the list shows up here.
  EXPECT_EQ(not_implemented.size(), 58u);
  for (std::size_t i = 0; i < not_implemented.size(); ++i) EXPECT_EQ(not_implemented[i](), 30000) << i;

  // The print helpers are only called, with a zeroed waypoint and with null pointers; returning
  // without a crash is enough.
  print_waypoint(&waypoint);
  print_plan(nullptr);
  print_tool_dynamics(nullptr);
  print_move_relative_offset(nullptr);
}

TEST(ServiceInterfaceForwards, RecordsTextsAndPoses) {
  ServiceInterface s;
  EXPECT_EQ(s.getErrDescByCode(rs::ErrMoveInterrupted), "The movement was interrupted by the event.");
  // A code without a known text yields an empty string, not an error.
  EXPECT_EQ(s.getErrDescByCode(static_cast<rs::RobotErrorCode>(30000)), "");

  // Every field is nonzero so the test can tell written fields from untouched ones.
  rs::wayPoint_S waypoint{{1, 2, 3}, {0.5, 0.5, 0.5, 0.5}, {1, 1, 1, 1, 1, 1}};
  // Only the joint angles are cleared: z keeps 3 while the last joint becomes 0.
  ServiceInterface::initWayPointDataType(waypoint);
  EXPECT_EQ(waypoint.position.z, 3);
  EXPECT_EQ(waypoint.jointAngles[5], 0);
  // The initialiser clears the whole record, the payload and all six inertia values alike.
  rs::ToolDynamicsParam dynamics{1, 2, 3, 4, {{5, 6, 7, 8, 9, 10}}};
  ServiceInterface::initToolDynamicsParamDataType(dynamics);
  EXPECT_EQ(dynamics.payload, 0);
  EXPECT_EQ(dynamics.toolInertia.values[5], 0);

  rs::Ori q{};
  // A yaw of pi/2 turns by half that angle in the quaternion: w = cos(pi/4) and z = sin(pi/4),
  // both about 0.7071; 0 means success.
  EXPECT_EQ(ServiceInterface::RPYToQuaternion(rs::Rpy{0, 0, M_PI / 2}, q), 0);
  EXPECT_NEAR(q.w, std::cos(M_PI / 4), 1e-12);
  EXPECT_NEAR(q.z, std::sin(M_PI / 4), 1e-12);
  rs::Rpy angles{};
  // Converting back recovers the yaw of pi/2 within 1e-6.
  EXPECT_EQ(ServiceInterface::quaternionToRPY(q, angles), 0);
  EXPECT_NEAR(angles.rz, M_PI / 2, 1e-6);
  // Rotation by pi about z; the matrix is symmetric, so row or column order gives the same result.
  double matrix[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  EXPECT_EQ(s.robotServiceOriMatrixToQuaternion(matrix, q), 0);
  // For a half turn w = cos(pi/2) = 0 and z = sin(pi/2) = 1.
  EXPECT_NEAR(q.z, 1.0, 1e-12);
  std::vector<double> out;
  // Three points on the unit circle in the z = 0 plane; the fourth point is expected at (0, -1,
  // 0), and only its y is checked.
  EXPECT_TRUE(s.circleFourthPoint({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NEAR(out[1], -1.0, 1e-9);
}

TEST(ServiceInterfaceImpl, StartingValues) {
  ServiceInterface s;
  // Reaches the private object through the access helper to read its fields.
  auto& impl = ServiceInterfaceAccess::impl(s);
  // Both clients exist from construction on, while robotInterface does not.
  EXPECT_NE(impl.rpcClient, nullptr);
  EXPECT_NE(impl.rtdeClient, nullptr);
  EXPECT_EQ(impl.robotInterface, nullptr);
  EXPECT_EQ(impl.realtimeChannel, -1);
  EXPECT_EQ(impl.jointStatusCallback, nullptr);
  EXPECT_EQ(impl.endMaxLineAcc, 1.0);
  EXPECT_EQ(impl.endMaxAngleVelc, 1.0);
  EXPECT_EQ(impl.jointMaxAcc[5], 0.0);
  // The stored move tool starts with w = 0, not the identity quaternion the record initialisers
  // write.
  EXPECT_EQ(impl.moveTool.toolOrientation.w, 0.0);
  EXPECT_EQ(impl.startupValue, 1);
  EXPECT_TRUE(impl.startupFlagA);
  EXPECT_TRUE(impl.startupFlagB);
  EXPECT_TRUE(impl.offlineTrackRunning.load());
  EXPECT_TRUE(impl.tcp2CanbusMode.load());
  EXPECT_EQ(impl.teachState.load(), 0);
  EXPECT_EQ(impl.eventInterruptCode.load(), 0);
  EXPECT_EQ(impl.jointRangeMin, std::vector<double>(6, 0.0));
  EXPECT_EQ(impl.jointRangeMax, std::vector<double>(6, 0.0));
  // A single object holds a reference count of 1.
  EXPECT_EQ(impl.refCount.load(), 1);
  // Preset to true so the call must actively write false.
  bool connected = true;
  s.robotServiceGetConnectStatus(connected);
  EXPECT_FALSE(connected);
}

}  // namespace
