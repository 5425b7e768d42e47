// MotionControl: every method's exact request and result conversion (the
// shared table), then what a table cannot show: readers of odd results,
// error mapping, arguments the JSON writer refuses or writes as null.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "conformance.h"
#include "motion_fixture.h"

namespace conformance {

template <>
struct Arg<quor::common_interface::CircleParameters> {
  static quor::common_interface::CircleParameters from(const json& j) {
    quor::common_interface::CircleParameters p{};
    p.pose_via = j.at("pose_via").get<std::vector<double>>();
    p.pose_to = j.at("pose_to").get<std::vector<double>>();
    p.a = j.at("a").get<double>();
    p.v = j.at("v").get<double>();
    p.blend_radius = j.at("blend_radius").get<double>();
    p.duration = j.at("duration").get<double>();
    p.helix = j.at("helix").get<double>();
    p.spiral = j.at("spiral").get<double>();
    p.direction = j.at("direction").get<double>();
    p.loop_times = j.at("loop_times").get<int>();
    return p;
  }
};

template <>
struct Arg<quor::common_interface::SpiralParameters> {
  static quor::common_interface::SpiralParameters from(const json& j) {
    quor::common_interface::SpiralParameters p{};
    p.frame = j.at("frame").get<std::vector<double>>();
    p.plane = j.at("plane").get<int>();
    p.angle = j.at("angle").get<double>();
    p.spiral = j.at("spiral").get<double>();
    p.helix = j.at("helix").get<double>();
    return p;
  }
};

}  // namespace conformance

namespace {

using conformance::invoker;
using motion_test::expectFailure;
using motion_test::kPrefix;
using motion_test::MotionFixture;
using nlohmann::json;
using quor::common_interface::MotionControl;
using MC = MotionControl;

// In the declared order.
const conformance::Registry<MotionControl> kMotionControl = {
    {"getEqradius", invoker(&MC::getEqradius)},
    {"setEqradius", invoker(&MC::setEqradius)},
    {"getSpeedFraction", invoker(&MC::getSpeedFraction)},
    {"setSpeedFraction", invoker(&MC::setSpeedFraction)},
    {"speedFractionCritical", invoker(&MC::speedFractionCritical)},
    {"isSpeedFractionCritical", invoker(&MC::isSpeedFractionCritical)},
    {"isBlending", invoker(&MC::isBlending)},
    {"pathOffsetEnable", invoker(&MC::pathOffsetEnable)},
    {"pathOffsetSet", invoker(&MC::pathOffsetSet)},
    {"pathOffsetDisable", invoker(&MC::pathOffsetDisable)},
    {"jointOffsetEnable", invoker(&MC::jointOffsetEnable)},
    {"jointOffsetSet", invoker(&MC::jointOffsetSet)},
    {"jointOffsetDisable", invoker(&MC::jointOffsetDisable)},
    {"getTrajectoryQueueSize", invoker(&MC::getTrajectoryQueueSize)},
    {"getQueueSize", invoker(&MC::getQueueSize)},
    {"getExecId", invoker(&MC::getExecId)},
    {"getDuration", invoker(&MC::getDuration)},
    {"getMotionLeftTime", invoker(&MC::getMotionLeftTime)},
    {"getProgress", invoker(&MC::getProgress)},
    {"setWorkObjectHold", invoker(&MC::setWorkObjectHold)},
    {"getWorkObjectHold", invoker(&MC::getWorkObjectHold)},
    {"getPauseJointPositions", invoker(&MC::getPauseJointPositions)},
    {"setServoMode", invoker(&MC::setServoMode)},
    {"isServoModeEnabled", invoker(&MC::isServoModeEnabled)},
    {"servoJoint", invoker(&MC::servoJoint)},
    {"followJoint", invoker(&MC::followJoint)},
    {"followLine", invoker(&MC::followLine)},
    {"speedJoint", invoker(&MC::speedJoint)},
    {"resumeSpeedJoint", invoker(&MC::resumeSpeedJoint)},
    {"speedLine", invoker(&MC::speedLine)},
    {"resumeSpeedLine", invoker(&MC::resumeSpeedLine)},
    {"moveSpline", invoker(&MC::moveSpline)},
    {"moveJoint", invoker(&MC::moveJoint)},
    {"resumeMoveJoint", invoker(&MC::resumeMoveJoint)},
    {"moveLine", invoker(&MC::moveLine)},
    {"moveProcess", invoker(&MC::moveProcess)},
    {"resumeMoveLine", invoker(&MC::resumeMoveLine)},
    {"moveCircle", invoker(&MC::moveCircle)},
    {"setCirclePathMode", invoker(&MC::setCirclePathMode)},
    {"moveCircle2", invoker(&MC::moveCircle2)},
    {"pathBufferAlloc", invoker(&MC::pathBufferAlloc)},
    {"pathBufferAppend", invoker(&MC::pathBufferAppend)},
    {"pathBufferEval", invoker(&MC::pathBufferEval)},
    {"pathBufferValid", invoker(&MC::pathBufferValid)},
    {"pathBufferFree", invoker(&MC::pathBufferFree)},
    {"pathBufferList", invoker(&MC::pathBufferList)},
    {"movePathBuffer", invoker(&MC::movePathBuffer)},
    {"moveIntersection", invoker(&MC::moveIntersection)},
    {"stopJoint", invoker(&MC::stopJoint)},
    {"resumeStopJoint", invoker(&MC::resumeStopJoint)},
    {"stopLine", invoker(&MC::stopLine)},
    {"resumeStopLine", invoker(&MC::resumeStopLine)},
    {"weaveStart", invoker(&MC::weaveStart)},
    {"weaveEnd", invoker(&MC::weaveEnd)},
    {"storePath", invoker(&MC::storePath)},
    {"stopMove", invoker(&MC::stopMove)},
    {"startMove", invoker(&MC::startMove)},
    {"clearPath", invoker(&MC::clearPath)},
    {"restoPath", invoker(&MC::restoPath)},
    {"setFuturePointSamplePeriod", invoker(&MC::setFuturePointSamplePeriod)},
    {"getFuturePathPointsJoint", invoker(&MC::getFuturePathPointsJoint)},
    {"conveyorTrackCircle", invoker(&MC::conveyorTrackCircle)},
    {"conveyorTrackLine", invoker(&MC::conveyorTrackLine)},
    {"conveyorTrackStop", invoker(&MC::conveyorTrackStop)},
    {"moveSpiral", invoker(&MC::moveSpiral)},
};

TEST_F(MotionFixture, ConformanceTable) {
  ASSERT_EQ(kMotionControl.size(), 65u);
  conformance::runCases(rpc(), *motion, kPrefix, kMotionControl, conformance::loadCases("MotionControl"));
}

// Results that the result types refuse reach the caller as -1 with the
// method name and the JSON library's text.
TEST_F(MotionFixture, ResultsOfTheWrongShapeFail) {
  struct Case {
    const char* method;
    json result;
    const char* part;
    std::function<void(MotionControl&)> call;
  };
  const std::vector<Case> cases = {
      {"isBlending", 1, "type must be boolean, but is number", [](MC& m) { m.isBlending(); }},
      {"pathBufferValid", 1, "type must be boolean, but is number", [](MC& m) { m.pathBufferValid("b"); }},
      {"getExecId", "3", "type must be number, but is string", [](MC& m) { m.getExecId(); }},
      {"getExecId", 1e12, "out of range", [](MC& m) { m.getExecId(); }},
      {"getEqradius", true, "type must be number, but is boolean", [](MC& m) { m.getEqradius(); }},
      {"getProgress", nullptr, "type must be number, but is null", [](MC& m) { m.getProgress(); }},
      {"getPauseJointPositions", 5, "type must be array, but is number", [](MC& m) { m.getPauseJointPositions(); }},
      {"getPauseJointPositions", json::array({0, true}), "type must be number, but is boolean",
       [](MC& m) { m.getPauseJointPositions(); }},
      {"pathBufferList", json::array({"a", 1}), "type must be string, but is number",
       [](MC& m) { m.pathBufferList(); }},
      {"getFuturePathPointsJoint", json::array({1, 2}), "type must be array, but is number",
       [](MC& m) { m.getFuturePathPointsJoint(); }},
      {"getWorkObjectHold", json::array({"m"}), "array index 1 is out of range", [](MC& m) { m.getWorkObjectHold(); }},
      {"getWorkObjectHold", json::array(), "array index 1 is out of range", [](MC& m) { m.getWorkObjectHold(); }},
      {"getWorkObjectHold", json::array({7}), "array index 1 is out of range", [](MC& m) { m.getWorkObjectHold(); }},
      {"getWorkObjectHold", json::array({1, json::array()}), "type must be string, but is number",
       [](MC& m) { m.getWorkObjectHold(); }},
      {"getWorkObjectHold", json::array({"m", 2}), "type must be array, but is number",
       [](MC& m) { m.getWorkObjectHold(); }},
      {"getWorkObjectHold", "m", "cannot use at() with string", [](MC& m) { m.getWorkObjectHold(); }},
      {"getWorkObjectHold", json::object({{"0", "m"}}), "cannot use at() with object",
       [](MC& m) { m.getWorkObjectHold(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.result.dump());
    answer(c.method, c.result);
    expectFailure([&] { c.call(*motion); }, -1, c.method, c.part);
  }
}

TEST_F(MotionFixture, ErrorObjectsKeepTheirCodeWhateverTheResultType) {
  rpc().setError(std::string(kPrefix) + ".stopLine", -5, "not moving");
  expectFailure([&] { motion->stopLine(1.0, 2.0); }, -5, "stopLine", "-5: not moving");
  rpc().setError(std::string(kPrefix) + ".getWorkObjectHold", -7, "no hold", json{{"why", 1}});
  expectFailure([&] { motion->getWorkObjectHold(); }, -7, "getWorkObjectHold", "-7: no hold, data: {\"why\":1}");
}

// The JSON writer refuses a string that is not valid UTF-8: the request is
// never sent, the caller gets -1 with the writer's text.
TEST_F(MotionFixture, InvalidUtf8StringsSendNothing) {
  const std::string bad = std::string("buf") + '\xff';
  const std::string cut = std::string("buf") + '\xe4' + '\xbd';
  struct Case {
    const char* method;
    const char* part;
    std::function<void(MotionControl&)> call;
  };
  const std::vector<Case> cases = {
      {"setWorkObjectHold", "invalid UTF-8 byte at index 3: 0xFF", [&](MC& m) { m.setWorkObjectHold(bad, {}); }},
      {"pathBufferFree", "invalid UTF-8 byte at index 3: 0xFF", [&](MC& m) { m.pathBufferFree(bad); }},
      {"pathBufferAlloc", "incomplete UTF-8 string; last byte: 0xBD", [&](MC& m) { m.pathBufferAlloc(cut, 0, 1); }},
      {"weaveStart", "invalid UTF-8 byte", [&](MC& m) { m.weaveStart("{\"type\":\"" + bad + "\"}"); }},
      {"movePathBuffer", "invalid UTF-8 byte", [&](MC& m) { m.movePathBuffer(bad); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    const std::size_t before = rpc().requestCount();
    expectFailure([&] { c.call(*motion); }, -1, c.method, c.part);
    EXPECT_EQ(rpc().requestCount(), before);
  }
  // The link is unharmed.
  answer("getExecId", 4);
  EXPECT_EQ(motion->getExecId(), 4);
}

TEST_F(MotionFixture, NonFiniteNumbersGoOutAsNull) {
  answer("moveLine", 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(motion->moveLine({0, 0, 0, 0, 0, 0}, nan, 0.2, 0.0, 0.0), 0);
  EXPECT_TRUE(lastParams().at("a").is_null());
  EXPECT_EQ(lastParams().at("v"), 0.2);
  answer("setEqradius", 0);
  motion->setEqradius(std::numeric_limits<double>::infinity());
  EXPECT_EQ(rpc().requests().back().find("\"params\":{\"eqradius\":null}") != std::string::npos, true);
}

TEST_F(MotionFixture, WithoutLoginOrImplementationNothingIsSent) {
  client.logout();
  const std::size_t before = rpc().requestCount();
  expectFailure([&] { motion->moveLine({}, 1, 1, 0, 0); }, -1, "moveLine", "RPC client has not logined");
  MotionControl detached;
  expectFailure([&] { detached.getExecId(); }, -1, "getExecId", "");
  EXPECT_EQ(rpc().requestCount(), before);
}

}  // namespace
