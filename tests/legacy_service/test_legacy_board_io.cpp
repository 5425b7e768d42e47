// Legacy board and tool I/O against the stand-in's I/O model.
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "request_log.h"

namespace legacy_test {
namespace {

namespace rs = morv_robot_namespace;
using Desc = rs::RobotIoDesc;

// I/O tests on the logged-in fixture. The robot model is read and changed under its own lock, and
// requests are counted by method.
class LegacyBoardIo : public LegacyLoggedIn {
 protected:
  /// Runs `change` on the robot model under its lock.
  template <typename Change>
  void model(Change change) {
    std::lock_guard<std::mutex> guard(standin.robot().mutex);
    change(standin.robot());
  }
  // paramsOf scans every request since login, so this count is cumulative. Tests compare it with a
  // count taken earlier.
  std::size_t sent(const std::string& method) { return paramsOf(standin.rpc(), robotMethod(method)).size(); }

  // `from` skips leading entries, such as a stale() entry put in before the call.
  static std::vector<std::string> names(const std::vector<Desc>& list, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < list.size(); ++i) out.emplace_back(list[i].name);
    return out;
  }
  // Every byte is 0x33, so an entry the service left untouched can be told from one it filled.
  static Desc stale() {
    Desc d;
    std::memset(&d, 0x33, sizeof d);
    return d;
  }
};

TEST_F(LegacyBoardIo, ConfigurationListsAppendAndSkipUnservedKinds) {
  std::vector<Desc> list{stale()};
  const std::size_t counts = sent("IoControl.getStandardDigitalInputNum");
  // ControllerAI adds no entries, yet UserDO is still listed and the call returns ErrParam. Size:
  // 1 stale + 16 UserDI + 16 UserDO = 33.
  EXPECT_EQ(service.robotServiceGetBoardIOConfig({rs::RobotBoardUserDI, rs::RobotBoardControllerAI,
                                                  rs::RobotBoardUserDO},
                                                 list),
            rs::ErrParam);
  ASSERT_EQ(list.size(), 1u + 16 + 16);
  EXPECT_EQ(list[0].address, stale().address);  // appended, not cleared
  // 16 entries, each preceded by a count query, plus one final count that ends the loop: 17.
  EXPECT_EQ(sent("IoControl.getStandardDigitalInputNum"), counts + 17);  // asked before each entry and once more
  // Index 0 is the stale entry, so index 9 is the ninth UserDI entry, at address 8. Its value is
  // -1.0 and its label is all zero bytes.
  const Desc& d = list[9];
  EXPECT_EQ(std::string(d.name), "U_DI_10");
  EXPECT_EQ(d.type, rs::RobotBoardUserDI);
  EXPECT_EQ(d.address, 8);
  EXPECT_EQ(d.value, -1.0);
  const char zeros[32] = {};
  EXPECT_EQ(std::memcmp(d.label, zeros, sizeof zeros), 0);
  // The last entry is 1 + 16 + 16 - 1 = 32, the sixteenth UserDO.
  EXPECT_EQ(std::string(list[32].name), "U_DO_17");
  EXPECT_EQ(list[32].type, rs::RobotBoardUserDO);

  // A count that cannot be read counts as 0, silently.
  standin.rpc().setError(robotMethod("IoControl.getStandardAnalogInputNum"), -32000, "no count");
  list.clear();
  // The unreadable AI count adds nothing and is not logged; only the two AO entries are listed.
  EXPECT_EQ(service.robotServiceGetBoardIOConfig({rs::RobotBoardUserAI, rs::RobotBoardUserAO}, list), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"CO0", "CO1"}));
  EXPECT_FALSE(err.contains("no count"));
}

TEST_F(LegacyBoardIo, ControllerListsFollowTheCounts) {
  // Sixteen static-link inputs follow the sixteen configurable inputs, at addresses 16 to 31.
  model([](morv_standin::RobotModel& m) { m.static_link_in.resize(16); });
  std::vector<Desc> list;
  ASSERT_EQ(service.robotServiceGetBoardIOConfig({rs::RobotBoardControllerDI}, list), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"SI00", "SI01", "SI02", "SI03", "SI04", "SI05", "SI06", "SI07",
                                                   "SI10", "SI11", "SI12", "SI13", "SI14", "SI15", "SI16", "SI17",
                                                   "CI00", "CI01", "CI02", "CI03", "CI10", "CI11", "CI12", "CI13",
                                                   "LI00", "LI01", "LI02", "LI03", "LI04", "LI05", "F1", "F2"}));
  EXPECT_EQ(list[15].address, 15);
  EXPECT_EQ(list[31].address, 31);

  // The safety inputs are counted by the configurable outputs; the twelve
  // controller outputs are always listed.
  model([](morv_standin::RobotModel& m) { m.configurable_digital_out.resize(2); });
  list.clear();
  ASSERT_EQ(service.robotServiceGetBoardIOConfig({rs::RobotBoardControllerDI, rs::RobotBoardControllerDO}, list), 0);
  EXPECT_EQ(list.size(), 2u + 16 + 2 + 12);
  EXPECT_EQ(std::string(list[20].name), "CO00");
  EXPECT_EQ(std::string(list.back().name), "LO03");
  EXPECT_EQ(list.back().address, 27);
}

// A list asks the controller for its count before each entry. A count
// beyond the bound of 64 ends the list with 10010 at once: nothing more is
// sent, and what was listed before stays.
TEST_F(LegacyBoardIo, CountsBeyondTheBoundEndTheList) {
  struct Case {
    rs::RobotIoType kind;
    const char* count;
    std::size_t listed;  // entries of the kind before the refused count
  };
  const Case cases[] = {
      {rs::RobotBoardControllerDI, "IoControl.getConfigurableDigitalOutputNum", 0},
      {rs::RobotBoardControllerDI, "IoControl.getStaticLinkInputNum", 16},
      {rs::RobotBoardControllerDO, "IoControl.getConfigurableDigitalOutputNum", 0},
      {rs::RobotBoardUserDI, "IoControl.getStandardDigitalInputNum", 0},
      {rs::RobotBoardUserDO, "IoControl.getStandardDigitalOutputNum", 0},
      {rs::RobotBoardUserAI, "IoControl.getStandardAnalogInputNum", 0},
      {rs::RobotBoardUserAO, "IoControl.getStandardAnalogOutputNum", 0},
  };
  // A count of 65 is one past the bound of 64.
  morv_standin::Fault many;
  many.result = 65;
  for (const Case& c : cases) {
    for (const bool status : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.count << (status ? " status" : " config"));
      // Scripts are cleared each round, so only the one count of this case is refused.
      standin.rpc().clearScripts();
      standin.rpc().script(robotMethod(c.count), many);
      std::vector<Desc> list{stale()};
      // UserDI comes second. The last request being the refused count shows that it is never
      // reached.
      const std::vector<rs::RobotIoType> kinds{c.kind, rs::RobotBoardUserDI};
      const int result = status ? service.robotServiceGetBoardIOStatus(kinds, list)
                                : service.robotServiceGetBoardIOConfig(kinds, list);
      EXPECT_EQ(result, rs::ErrResolveResponse);
      // The stale entry plus what was listed before the refusal. For example, ControllerDI with
      // the static-link count refused keeps its 16 configurable entries.
      EXPECT_EQ(list.size(), 1 + c.listed);
      const std::vector<std::string> requests = standin.rpc().requests();
      EXPECT_EQ(nlohmann::json::parse(requests.back()).at("method"), robotMethod(c.count));
    }
  }
  standin.rpc().clearScripts();

  // Exactly 64 is accepted, so the bound is inclusive: 64 entries ending in VI63.
  model([](morv_standin::RobotModel& m) { m.standard_analog_in.resize(64); });
  std::vector<Desc> list;
  EXPECT_EQ(service.robotServiceGetBoardIOConfig({rs::RobotBoardUserAI}, list), 0);
  ASSERT_EQ(list.size(), 64u);
  EXPECT_EQ(std::string(list.back().name), "VI63");
}

TEST_F(LegacyBoardIo, ReadsByNameGoToTheirAddresses) {
  model([](morv_standin::RobotModel& m) {
    m.static_link_in.resize(16);
    m.configurable_digital_in.state[8] = true;  // "SI10"
    m.static_link_in.state[4] = true;           // "CI10", address 20
    m.static_link_in.state[11] = true;          // "LI03", address 27
    m.static_link_in.state[14] = true;          // "F1", address 30
    m.standard_analog_out.resize(4);
    m.standard_analog_out.value[3] = 2.5;       // "VO1"
  });
  struct Case {
    rs::RobotIoType kind;
    const char* name;
    double value;
  };
  for (const Case& c : {Case{rs::RobotBoardControllerDI, "SI10", 1.0}, Case{rs::RobotBoardControllerDI, "SI11", 0.0},
                        Case{rs::RobotBoardControllerDI, "CI10", 1.0}, Case{rs::RobotBoardControllerDI, "LI03", 1.0},
                        Case{rs::RobotBoardControllerDI, "F1", 1.0}, Case{rs::RobotBoardUserAO, "VO1", 2.5}}) {
    // A sentinel that shows whether a read wrote the value.
    double value = -7.0;
    EXPECT_EQ(service.robotServiceGetBoardIOStatus(c.kind, std::string(c.name), value), 0) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }

  double value = -7.0;
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardUserAI, std::string("VI10"), value), rs::ErrParam);
  // An unknown controller name returns 0 without writing. value is still -7 after all three calls.
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardControllerDI, std::string("X1"), value), 0);
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotToolDI, std::string("T_DI/O_00"), value), rs::ErrParam);
  EXPECT_EQ(value, -7.0);
  // An empty name is not refused. std::out_of_range propagates to the caller.
  EXPECT_THROW(service.robotServiceGetBoardIOStatus(rs::RobotBoardControllerDO, std::string(), value),
               std::out_of_range);
  // The read by address decides: beyond the user inputs is 10002 (was 0).
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardUserDI, std::string("U_DI_99"), value), rs::ErrParam);
}

TEST_F(LegacyBoardIo, ControllerAddressesOutsideTheBanks) {
  model([](morv_standin::RobotModel& m) { m.configurable_digital_in.resize(8); });
  double value = -7.0;
  // Beyond both banks: nothing read, 0.
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardControllerDI, 40, value), 0);
  EXPECT_EQ(value, -7.0);
  // No I/O has these addresses; the bit index would be negative.
  const std::size_t reads = sent("IoControl.getConfigurableDigitalInputs") + sent("IoControl.getStaticLinkInputs");
  const std::size_t before = standin.rpc().requestCount();
  // -1 is refused before any request is sent at all.
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardControllerDI, -1, value), rs::ErrParam);
  EXPECT_EQ(standin.rpc().requestCount(), before);
  // With 8 configurable inputs, 10 lies in the gap before the static-link bank at 16; its bit
  // there would be 10 - 16 = -6.
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardControllerDI, 10, value), rs::ErrParam);
  EXPECT_EQ(sent("IoControl.getConfigurableDigitalInputs") + sent("IoControl.getStaticLinkInputs"), reads);
  EXPECT_EQ(value, -7.0);
  // The static-link bank starts at 16 whatever the configurable count.
  model([](morv_standin::RobotModel& m) { m.static_link_out.state[0] = true; });
  // Address 16 maps to bit 0 of the static-link outputs.
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardControllerDO, 16, value), 0);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(service.robotServiceGetBoardIOStatus(rs::RobotBoardControllerAO, 0, value), rs::ErrParam);
}

TEST_F(LegacyBoardIo, WritesByNameAndAddress) {
  model([](morv_standin::RobotModel& m) { m.standard_analog_out.resize(4); });
  // With four analogue outputs, both CO3 and VO1 reach value[3]. The second write replaces the
  // first.
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserAO, std::string("CO3"), 1.5), 0);
  model([](morv_standin::RobotModel& m) { EXPECT_EQ(m.standard_analog_out.value[3], 1.5); });
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserAO, std::string("VO1"), 2.5), 0);
  model([](morv_standin::RobotModel& m) { EXPECT_EQ(m.standard_analog_out.value[3], 2.5); });
  // U_DO_12 and address 10 reach the same output bit, state[10].
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserDO, std::string("U_DO_12"), 1.0), 0);
  model([](morv_standin::RobotModel& m) { EXPECT_TRUE(m.standard_digital_out.state[10]); });
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserDO, 10, 0.0), 0);
  model([](morv_standin::RobotModel& m) { EXPECT_FALSE(m.standard_digital_out.state[10]); });

  // The three refusals below must send no request.
  const std::size_t before = standin.rpc().requestCount();
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserAI, std::string("VI1"), 1.0), rs::ErrParam);
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserDO, std::string("U_DO_1"), 1.0), rs::ErrParam);
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardControllerDO, 0, 1.0), rs::ErrParam);
  EXPECT_EQ(standin.rpc().requestCount(), before);

  // The controller's refusal is the result (was 0), by address and by name.
  constexpr int kInvalidArgument = 5;
  // Address 99 goes to the controller, and its answer 5 is returned, both for the address and for
  // the name.
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserDO, 99, 1.0), kInvalidArgument);
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserDO, std::string("U_DO_99"), 1.0),
            kInvalidArgument);
  standin.rpc().setError(robotMethod("IoControl.setStandardAnalogOutput"), -32000, "no analogue outputs");
  // A transport error becomes ErrSendRequest, and its message reaches err.
  EXPECT_EQ(service.robotServiceSetBoardIOStatus(rs::RobotBoardUserAO, 1, 1.0), rs::ErrSendRequest);
  EXPECT_TRUE(err.contains("no analogue outputs"));
}

TEST_F(LegacyBoardIo, StatusListsAndOnlineFlags) {
  model([](morv_standin::RobotModel& m) {
    m.standard_analog_out.resize(3);
    m.standard_analog_out.value[2] = 4.0;
    m.standard_digital_out.state[1] = true;
    m.static_link_in.state[0] = true;  // "CI00"
  });
  std::vector<Desc> list;
  // 3 AO + 16 DO = 19 entries. list[4] and list[5] are DO bits 1 and 2: 1.0 and 0.0.
  ASSERT_EQ(service.robotServiceGetBoardIOStatus({rs::RobotBoardUserAO, rs::RobotBoardUserDO}, list), 0);
  ASSERT_EQ(list.size(), 3u + 16);
  EXPECT_EQ(names(list).front(), "CO0");
  EXPECT_EQ(std::string(list[2].name), "VO0");
  EXPECT_EQ(list[2].address, 2);
  EXPECT_EQ(list[2].value, 4.0);
  EXPECT_EQ(list[4].value, 1.0);
  EXPECT_EQ(list[5].value, 0.0);

  // A failed read leaves 0.0 and the list goes on.
  standin.rpc().setError(robotMethod("IoControl.getStandardDigitalOutput"), -32000, "broken");
  list.clear();
  EXPECT_EQ(service.robotServiceGetBoardIOStatus({rs::RobotBoardUserDO}, list), 0);
  ASSERT_EQ(list.size(), 16u);
  EXPECT_EQ(list[1].value, 0.0);

  // Both flags start opposite to the expected results, so the checks show that each call wrote its
  // flag.
  bool online = false, master = true;
  EXPECT_EQ(service.robotServiceIsOnlineMode(online), 0);
  EXPECT_EQ(service.robotServiceIsOnlineMasterMode(master), 0);
  EXPECT_TRUE(online);
  EXPECT_FALSE(master);
}

TEST_F(LegacyBoardIo, ToolPower) {
  rs::ToolPowerType type = rs::OUT_0V;
  double volts = -1;
  EXPECT_EQ(service.robotServiceSetToolPowerVoltageType(rs::OUT_24V), 0);
  EXPECT_EQ(service.robotServiceGetToolPowerVoltageType(type), 0);
  EXPECT_EQ(type, rs::OUT_24V);
  EXPECT_EQ(service.robotServiceGetToolPowerVoltageStatus(volts), 0);
  EXPECT_EQ(volts, 24.0);
  EXPECT_EQ(service.robotServiceSetToolPowerVoltageType(rs::OUT_12V), 0);
  EXPECT_EQ(service.robotServiceGetToolPowerVoltageType(type), 0);
  EXPECT_EQ(type, rs::OUT_12V);
  // Type 5 is accepted with 0, after which the voltage status reads 0.0.
  EXPECT_EQ(service.robotServiceSetToolPowerVoltageType(static_cast<rs::ToolPowerType>(5)), 0);
  EXPECT_EQ(service.robotServiceGetToolPowerVoltageStatus(volts), 0);
  EXPECT_EQ(volts, 0.0);

  // The controller's nonzero result is returned as is. An error of -6 becomes ErrRequestTimeout
  // and leaves `type` at OUT_12V.
  standin.rpc().setResult(robotMethod("IoControl.setToolVoltageOutputDomain"), 7);
  EXPECT_EQ(service.robotServiceSetToolPowerVoltageType(rs::OUT_12V), 7);
  standin.rpc().setError(robotMethod("IoControl.getToolVoltageOutputDomain"), -6, "timed out");
  EXPECT_EQ(service.robotServiceGetToolPowerVoltageType(type), rs::ErrRequestTimeout);
  EXPECT_EQ(type, rs::OUT_12V);
}

TEST_F(LegacyBoardIo, ToolDigitalIo) {
  EXPECT_EQ(service.robotServiceSetToolDigitalIOType(rs::TOOL_DIGITAL_IO_2, rs::IO_OUT), 0);
  EXPECT_EQ(service.robotServiceSetToolDOStatus(std::string("T_DI/O_02"), rs::IO_STATUS_ON), 0);
  model([](morv_standin::RobotModel& m) {
    EXPECT_FALSE(m.tool_io_is_input[2]);
    EXPECT_TRUE(m.tool_digital_out.state[2]);
    m.tool_digital_in.state[3] = true;
  });
  EXPECT_EQ(service.robotServiceSetToolDOStatus(rs::TOOL_DIGITAL_IO_2, rs::IO_STATUS_OFF), 0);
  model([](morv_standin::RobotModel& m) { EXPECT_FALSE(m.tool_digital_out.state[2]); });

  // A name outside the four no longer drives output 0.
  const std::size_t before = standin.rpc().requestCount();
  EXPECT_EQ(service.robotServiceSetToolDOStatus(std::string("T_DI/O_07"), rs::IO_STATUS_ON), rs::ErrParam);
  EXPECT_EQ(service.robotServiceSetToolDOStatus(std::string("tool0"), rs::IO_STATUS_ON), rs::ErrParam);
  EXPECT_EQ(standin.rpc().requestCount(), before);
  model([](morv_standin::RobotModel& m) { EXPECT_FALSE(m.tool_digital_out.state[0]); });

  double value = -1;
  // The name needs two digits: T_DI/O_3 is refused and value is left alone.
  EXPECT_EQ(service.robotServiceGetToolIoStatus("T_DI/O_3", value), rs::ErrParam);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(service.robotServiceGetToolIoStatus("T_DI/O_03", value), 0);
  EXPECT_EQ(value, 1.0);

  // The controller's answer on a direction (was 0), and the combined setter.
  constexpr int kInvalidArgument = 5;
  EXPECT_EQ(service.robotServiceSetToolDigitalIOType(static_cast<rs::ToolDigitalIOAddr>(7), rs::IO_OUT),
            kInvalidArgument);
  // Returns kLegacyNotImplemented, yet the four directions are applied: out, in, in, out.
  EXPECT_EQ(service.robotServiceSetToolPowerTypeAndDigitalIOType(rs::OUT_24V, rs::IO_OUT, rs::IO_IN, rs::IO_IN,
                                                                 rs::IO_OUT),
            rs::kLegacyNotImplemented);
  model([](morv_standin::RobotModel& m) {
    EXPECT_EQ(m.tool_io_is_input, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(m.tool_voltage, 0);  // the power type is not applied
  });

  // Appends after the stale entry: 1 + 4 = 5. Entry types follow the directions set above.
  std::vector<Desc> list{stale()};
  ASSERT_EQ(service.robotServiceGetAllToolDigitalIOStatus(list), 0);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(names(list, 1), (std::vector<std::string>{"T_DI/O_00", "T_DI/O_01", "T_DI/O_02", "T_DI/O_03"}));
  EXPECT_EQ(list[1].type, rs::RobotToolDO);
  EXPECT_EQ(list[2].type, rs::RobotToolDI);
  EXPECT_EQ(list[4].address, 3);
  // The value comes from tool_digital_in.state[3], set earlier, although output 3 is set as an
  // output.
  EXPECT_EQ(list[4].value, 1.0);  // the input state, whatever the direction

  // A failed direction query ends the list; what was appended stays.
  morv_standin::Fault fault;
  fault.error = morv_standin::RpcError{-32000, "gone", std::nullopt};
  standin.rpc().script(robotMethod("IoControl.isToolIoInput"), fault);
  EXPECT_EQ(service.robotServiceGetAllToolDigitalIOStatus(list), rs::ErrSendRequest);
  EXPECT_EQ(list.size(), 5u);
}

TEST_F(LegacyBoardIo, ToolAnalogueInputs) {
  // Two analogue input values give two entries, T_AI_00 and T_AI_01, in the same order.
  model([](morv_standin::RobotModel& m) { m.tool_analog_in.value = {0.25, 3.5}; });
  std::vector<Desc> list;
  ASSERT_EQ(service.robotServiceGetAllToolAIStatus(list), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(std::string(list[1].name), "T_AI_01");
  EXPECT_EQ(list[1].type, rs::RobotToolAI);
  EXPECT_EQ(list[0].value, 0.25);
  EXPECT_EQ(list[1].value, 3.5);
}

}  // namespace
}  // namespace legacy_test
