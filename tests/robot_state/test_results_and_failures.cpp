// What the conformance tables cannot show: results of the wrong JSON type,
// error objects, out-of-range integers, and objects without a client.
#include <functional>
#include <string>
#include <vector>

#include "robot_fixture.h"

namespace {

using nlohmann::json;
using quor::common_interface::OperationalModeType;
using quor::common_interface::RobotManage;
using quor::common_interface::RobotState;
using robot_state_tests::expectMorv;

using Fixture = robot_state_tests::RobotFixture;

// nlohmann::json puts this prefix before the text of a type_error 302, which it raises when a
// value is read as the wrong JSON type.
const std::string kTypeError = "[json.exception.type_error.302] ";

// One case: the remote name, which gets the "rob1." prefix before it is registered with the fake
// RPC; the canned result returned for that name; the SDK call that requests it; and the text the
// library adds after its prefix.
struct BadResult {
  const char* remote;  // "<Class>.<method>"
  json result;
  std::function<void(RobotState&, RobotManage&)> call;
  const char* type_error;  // the library's text after its prefix
};

// Wraps a parameterless RobotState method so that it takes both objects and drops the result;
// together with onManage, this lets one table mix methods of both classes and result types.
template <typename R>
std::function<void(RobotState&, RobotManage&)> onState(R (RobotState::*method)()) {
  return [method](RobotState& s, RobotManage&) { (s.*method)(); };
}
template <typename R>
std::function<void(RobotState&, RobotManage&)> onManage(R (RobotManage::*method)()) {
  return [method](RobotState&, RobotManage& m) { (m.*method)(); };
}

TEST_F(Fixture, ResultsOfTheWrongJsonTypeRaiseTheLibraryTypeErrorWithCodeMinusOne) {
  const BadResult cases[] = {
      {"RobotState.isPowerOn", 1, onState(&RobotState::isPowerOn), "type must be boolean, but is number"},
      {"RobotState.isSteady", "true", onState(&RobotState::isSteady), "type must be boolean, but is string"},
      {"RobotState.getJointState", json::object(), onState(&RobotState::getJointState),
       "type must be array, but is object"},
      {"RobotState.getJointServoMode", "Position", onState(&RobotState::getJointServoMode),
       "type must be array, but is string"},
      {"RobotState.getJointPositions", json::array({0, "1"}), onState(&RobotState::getJointPositions),
       "type must be number, but is string"},
      {"RobotState.getJointPositions", json::array({0, true}), onState(&RobotState::getJointPositions),
       "type must be number, but is boolean"},
      {"RobotState.getTcpPose", nullptr, onState(&RobotState::getTcpPose), "type must be array, but is null"},
      {"RobotState.getToolFirmwareVersion", "3", onState(&RobotState::getToolFirmwareVersion),
       "type must be number, but is string"},
      {"RobotState.getJointFirmwareVersions", json::array({1, nullptr}),
       onState(&RobotState::getJointFirmwareVersions), "type must be number, but is null"},
      {"RobotState.getMasterBoardUniqueId", 7, onState(&RobotState::getMasterBoardUniqueId),
       "type must be string, but is number"},
      {"RobotState.getJointUniqueIds", json::array({"a", 1}), onState(&RobotState::getJointUniqueIds),
       "type must be string, but is number"},
      {"RobotState.getControlBoxTemperature", true, onState(&RobotState::getControlBoxTemperature),
       "type must be number, but is boolean"},
      {"RobotState.getControlBoxTemperature", nullptr, onState(&RobotState::getControlBoxTemperature),
       "type must be number, but is null"},
      {"RobotManage.isSimulationEnabled", 0, onManage(&RobotManage::isSimulationEnabled),
       "type must be boolean, but is number"},
      {"RobotManage.poweron", "0", onManage(&RobotManage::poweron), "type must be number, but is string"},
      {"RobotManage.getHandguideStatus", json::array(), onManage(&RobotManage::getHandguideStatus),
       "type must be number, but is array"},
  };
  for (const auto& c : cases) {
    const std::string remote = c.remote;
    SCOPED_TRACE(remote + " <- " + c.result.dump());
    rpc().setResult("rob1." + remote, c.result);
    // Keeps what follows the first dot, e.g. "isPowerOn" from "RobotState.isPowerOn", since the
    // exception text starts with the bare method name.
    const std::string method = remote.substr(remote.find('.') + 1);
    // For the first case the expected text is "isPowerOn-[json.exception.type_error.302] type must
    // be boolean, but is number", with code -1.
    expectMorv([&] { c.call(*state, *manage); }, -1, method + "-" + kTypeError + c.type_error);
  }
}

// A fraction beyond int is refused instead of being cast (undefined behaviour).
TEST_F(Fixture, IntegerResultsOutOfRangeRaiseInsteadOfWrapping) {
  // 3.0e9 and -3.0e9 are just outside the 32-bit int range, and 1e300 is far outside it; each is
  // tried as a plain integer result, as an element of an integer vector, and as a RobotManage
  // return code.
  const json too_big[] = {3.0e9, -3.0e9, 1e300};
  for (const auto& result : too_big) {
    SCOPED_TRACE(result.dump());
    rpc().setResult("rob1.RobotState.getToolFirmwareVersion", result);
    expectMorv([&] { state->getToolFirmwareVersion(); }, -1, "out of range for the result type", true);
    rpc().setResult("rob1.RobotState.getJointHardwareVersions", json::array({1, result}));
    expectMorv([&] { state->getJointHardwareVersions(); }, -1, "out of range for the result type", true);
    rpc().setResult("rob1.RobotManage.startup", result);
    expectMorv([&] { manage->startup(); }, -1, "out of range for the result type", true);
  }
  // A value whose integer part fits is accepted and its fraction dropped: 2147483647.9 reads as
  // 2147483647, the largest int.
  rpc().setResult("rob1.RobotState.getToolFirmwareVersion", 2147483647.9);
  EXPECT_EQ(state->getToolFirmwareVersion(), 2147483647);
}

// A value outside the enum's table is written as the table's first name.
TEST_F(Fixture, AnOperationalModeOutsideTheTableIsSentAsDisabled) {
  // 7 is not one of the enum's named values.
  manage->setOperationalMode(static_cast<OperationalModeType>(7));
  // requests() records the raw texts sent, so the last one is this call's request.
  const json request = json::parse(rpc().requests().back());
  EXPECT_EQ(request.at("params"), (json{{"mode", "Disabled"}}));
}

}  // namespace
