// The stand-in's force and I/O model, as examples and the legacy layer see
// it through the client: what is set reads back, bad arguments change
// nothing.
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"

namespace {

using quor::common_interface::StandardInputAction;
using quor::common_interface::StandardOutputRunState;
using StandinModel = force_io::StandinRobot;

// The status a setter returns when it rejects an argument; 0 means the setter accepted it.
constexpr int kInvalidArgument = 5;

TEST_F(StandinModel, DigitalOutputsReadBackOneByOneAndAsBitSets) {
  EXPECT_EQ(io->getStandardDigitalOutputNum(), 16);
  EXPECT_EQ(io->getToolDigitalOutputNum(), 4);
  EXPECT_EQ(io->getStandardDigitalOutputs(), 0u);
  EXPECT_EQ(io->setStandardDigitalOutput(0, true), 0);
  EXPECT_EQ(io->setStandardDigitalOutput(15, true), 0);
  EXPECT_EQ(io->setToolDigitalOutput(1, true), 0);
  // The pulse call on configurable output 2 sets bit 2, read back as 0x4 below.
  EXPECT_EQ(io->setConfigurableDigitalOutputPulse(2, true, 0.5), 0);
  EXPECT_TRUE(io->getStandardDigitalOutput(15));
  EXPECT_FALSE(io->getStandardDigitalOutput(1));
  // Outputs 0 and 15 on give bit 0 plus bit 15, 0x0001 + 0x8000 = 0x8001.
  EXPECT_EQ(io->getStandardDigitalOutputs(), 0x8001u);
  EXPECT_EQ(io->getToolDigitalOutputs(), 0x2u);
  EXPECT_EQ(io->getConfigurableDigitalOutputs(), 0x4u);
  EXPECT_EQ(io->setStandardDigitalOutput(0, false), 0);
  // Clearing output 0 leaves only bit 15, 0x8000.
  EXPECT_EQ(io->getStandardDigitalOutputs(), 0x8000u);
  // An index the bank does not have: a status from the setter, an error
  // object from the getter, nothing changed.
  EXPECT_EQ(io->setToolDigitalOutput(4, true), kInvalidArgument);
  // A negative index is refused the same way as one past the bank's end.
  EXPECT_EQ(io->setStandardDigitalOutput(-1, true), kInvalidArgument);
  EXPECT_EQ(io->getToolDigitalOutputs(), 0x2u);
  // The getter instead fails with the JSON-RPC invalid-params code -32602, its text prefixed by
  // the method name and "-".
  force_io::expectFailure([&] { io->getToolDigitalOutput(4); }, -32602, "getToolDigitalOutput--32602: Invalid params");
}

TEST_F(StandinModel, InputsAreWhatTheModelHolds) {
  {
    std::lock_guard<std::mutex> guard(model().mutex);
    model().standard_digital_in.state[0] = true;
    model().standard_digital_in.state[2] = true;
    model().static_link_in.state[7] = true;
    model().tool_analog_in.value[1] = 4.5;
  }
  EXPECT_TRUE(io->getStandardDigitalInput(2));
  // Inputs 0 and 2 on give the bit set 0b101 = 5.
  EXPECT_EQ(io->getStandardDigitalInputs(), 5u);
  // Static-link input 7 alone is bit 7, 0x80.
  EXPECT_EQ(io->getStaticLinkInputs(), 0x80u);
  EXPECT_EQ(io->getStaticLinkInputNum(), 8);
  EXPECT_DOUBLE_EQ(io->getToolAnalogInput(1), 4.5);
}

TEST_F(StandinModel, CountsFollowTheBanksATestResizes) {
  {
    std::lock_guard<std::mutex> guard(model().mutex);
    model().configurable_digital_out.state[3] = true;
    // Shrinking to four points keeps point 3 and its state, so bit 3 (0x8) is still read at 407.
    model().configurable_digital_out.resize(4);
    model().static_link_in.resize(20);
    // Index 19 exists only after the resize to 20.
    model().static_link_in.state[19] = true;
    model().standard_analog_out.resize(5);
  }
  EXPECT_EQ(io->getConfigurableDigitalOutputNum(), 4);
  EXPECT_EQ(io->getConfigurableDigitalOutputs(), 0x8u);  // kept points keep their state
  EXPECT_EQ(io->getStaticLinkInputNum(), 20);
  // Bit 19 lies past the first 16, so the bit set follows the resized bank.
  EXPECT_EQ(io->getStaticLinkInputs(), 1u << 19);
  EXPECT_EQ(io->getStandardAnalogOutputNum(), 5);
  EXPECT_EQ(io->setStandardAnalogOutput(4, 2.5), 0);
  EXPECT_DOUBLE_EQ(io->getStandardAnalogOutput(4), 2.5);
  // A point added by resizing starts with run state None.
  EXPECT_EQ(io->getStandardAnalogOutputRunstate(4), StandardOutputRunState::None);
  // Index 4 is one past the shrunken bank of four, so the setter refuses it.
  EXPECT_EQ(io->setConfigurableDigitalOutput(4, true), kInvalidArgument);
}

TEST_F(StandinModel, AnalogueOutputsAndDomainsReadBack) {
  EXPECT_EQ(io->setStandardAnalogOutput(1, 3.25), 0);
  EXPECT_DOUBLE_EQ(io->getStandardAnalogOutput(1), 3.25);
  EXPECT_EQ(io->setToolAnalogOutput(0, -1.5), 0);
  EXPECT_DOUBLE_EQ(io->getToolAnalogOutput(0), -1.5);
  // NaN is refused and output 0 keeps its earlier 0.0.
  EXPECT_EQ(io->setStandardAnalogOutput(0, std::numeric_limits<double>::quiet_NaN()), kInvalidArgument);
  EXPECT_DOUBLE_EQ(io->getStandardAnalogOutput(0), 0.0);
  EXPECT_EQ(io->setStandardAnalogInputDomain(1, 10), 0);
  EXPECT_EQ(io->setToolAnalogOutputDomain(0, 2), 0);
  EXPECT_EQ(io->getStandardAnalogInputDomain(1), 10);
  EXPECT_EQ(io->getToolAnalogOutputDomain(0), 2);
  // A domain never set reads back as 0.
  EXPECT_EQ(io->getStandardAnalogOutputDomain(0), 0);
}

TEST_F(StandinModel, ToolVoltageTakesZeroTwelveOrTwentyFour) {
  EXPECT_EQ(io->getToolVoltageOutputDomain(), 0);
  // The loop ends on 0 so each accepted value, including the default, is shown to read back.
  for (int volts : {12, 24, 0}) {
    EXPECT_EQ(io->setToolVoltageOutputDomain(volts), 0);
    EXPECT_EQ(io->getToolVoltageOutputDomain(), volts);
  }
  EXPECT_EQ(io->setToolVoltageOutputDomain(24), 0);
  // 5 volts is not one of the accepted values: refused, and the earlier 24 stays.
  EXPECT_EQ(io->setToolVoltageOutputDomain(5), kInvalidArgument);
  EXPECT_EQ(io->getToolVoltageOutputDomain(), 24);
}

TEST_F(StandinModel, ActionsAndRunStatesReadBackByName) {
  EXPECT_EQ(io->setToolDigitalInputAction(1, StandardInputAction::PowerOn), 0);
  EXPECT_EQ(io->getToolDigitalInputAction(1), StandardInputAction::PowerOn);
  EXPECT_EQ(io->getStandardDigitalInputAction(1), StandardInputAction::Default);
  // Resetting digital input actions also returns tool input 1 from PowerOn to Default.
  EXPECT_EQ(io->setDigitalInputActionDefault(), 0);
  EXPECT_EQ(io->getToolDigitalInputAction(1), StandardInputAction::Default);

  // 8 and 9 travel under their Internal/External names and read back as 8, 9.
  EXPECT_EQ(io->setConfigurableDigitalOutputRunstate(2, StandardOutputRunState::RobotEmergencyStop), 0);
  EXPECT_EQ(io->setStandardAnalogOutputRunstate(0, StandardOutputRunState::SystemEmergencyStop), 0);
  // The values are cast to int because the test checks the numbers 8 and 9, not enumerator names.
  EXPECT_EQ(static_cast<int>(io->getConfigurableDigitalOutputRunstate(2)), 8);
  EXPECT_EQ(static_cast<int>(io->getStandardAnalogOutputRunstate(0)), 9);
  {
    std::lock_guard<std::mutex> guard(model().mutex);
    // The model stores the run state as the text it travelled under, not as a number.
    EXPECT_EQ(model().configurable_digital_out.setting[2], "InternalEmergencyStop");
    EXPECT_EQ(model().standard_analog_out.setting[0], "ExternalEmergencyStop");
  }
  EXPECT_EQ(io->setDigitalOutputRunstateDefault(), 0);
  EXPECT_EQ(io->getConfigurableDigitalOutputRunstate(2), StandardOutputRunState::None);
  EXPECT_EQ(static_cast<int>(io->getStandardAnalogOutputRunstate(0)), 9);  // analogue ones keep theirs
  // Index 9 lies outside the four tool digital outputs, so the setter refuses it.
  EXPECT_EQ(io->setToolDigitalOutputRunstate(9, StandardOutputRunState::AtHome), kInvalidArgument);
}

TEST_F(StandinModel, ToolIoDirectionAndEncoderReadBack) {
  // Tool I/O point 3 starts as an input until setToolIoInput turns it to an output.
  EXPECT_TRUE(io->isToolIoInput(3));
  EXPECT_EQ(io->setToolIoInput(3, false), 0);
  EXPECT_FALSE(io->isToolIoInput(3));
  EXPECT_TRUE(io->hasEncoderSensor());
  EXPECT_EQ(io->setEncDecoderType(2, 1), 0);
  EXPECT_EQ(io->setEncTickCount(4096), 0);
  EXPECT_EQ(io->getEncDecoderType(), 2);
  EXPECT_EQ(io->getEncTickCount(), 4096);
}

TEST_F(StandinModel, ForceControlSwitchesAndDynamicModelReadBack) {
  EXPECT_FALSE(force->isFcEnabled());
  EXPECT_EQ(force->fcEnable(), 0);
  EXPECT_TRUE(force->isFcEnabled());
  EXPECT_EQ(force->fcDisable(), 0);
  EXPECT_FALSE(force->isFcEnabled());
  EXPECT_EQ(force->softFloatEnable(), 0);
  EXPECT_TRUE(force->isSoftFloatEnabled());
  // An empty damping vector and vectors of different lengths must round-trip unchanged.
  const std::vector<double> m{1.0, 2.0}, d{}, k{3.0};
  EXPECT_EQ(force->setDynamicModel(m, d, k), 0);
  // The getter returns the three vectors as a tuple, compared whole with the ones set.
  EXPECT_EQ(force->getDynamicModel(), std::make_tuple(m, d, k));
  EXPECT_EQ(force->setTargetForce({0.0}, {true}, {1.0}, {0.5}, quor::common_interface::TOOL_FORCE), 0);
  // Setting a target force does not make the condition report fulfilled.
  EXPECT_FALSE(force->isCondFullfiled());
}

// A request of the wrong form is refused by the stand-in, not coerced.
TEST_F(StandinModel, ParametersOfTheWrongFormAreRefused) {
  using nlohmann::json;
  using morv_standin::RpcError;
  auto& service = rpc();
  struct Case {
    const char* method;
    json params;
  };
  // Each case breaks one rule: an integer where a boolean or float is due, a float index, missing
  // or null params, an index past 32 bits, a type given as a string.
  const Case cases[] = {
      {"rob1.IoControl.setStandardDigitalOutput", {{"index", 0}, {"value", 1}}},
      {"rob1.IoControl.setStandardDigitalOutput", {{"index", 0.0}, {"value", true}}},
      {"rob1.IoControl.setToolVoltageOutputDomain", json::object()},
      {"rob1.IoControl.setStandardAnalogOutput", {{"index", 0}, {"value", 1}}},
      {"rob1.IoControl.getStandardDigitalInput", {{"index", 4294967296LL}}},
      {"rob1.IoControl.getStandardDigitalInputAction", json()},
      {"rob1.ForceControl.setDamping", {{"damping", {1}}, {"ramp_time", 0.5}}},
      {"rob1.ForceControl.setTargetForce",
       {{"feature", json::array()}, {"compliance", {1}}, {"wrench", json::array()}, {"limits", json::array()},
        {"type", "NONE"}}},
      {"rob1.ForceControl.fcEnable", json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.params.dump());
    json request{{"id", "1"}, {"jsonrpc", "2.0"}, {"method", c.method}};
    // A null params value means the request carries no params member at all.
    if (!c.params.is_null()) request["params"] = c.params;
    const std::string bytes = service.handle(request.dump()).bytes;
    // Only the error code is checked, by searching the reply text for -32602.
    EXPECT_NE(bytes.find("\"code\":-32602"), std::string::npos) << bytes;
  }
}

}  // namespace
