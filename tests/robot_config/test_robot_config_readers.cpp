// What the conformance table cannot show: the safety record on the wire,
// and results of the wrong shape turning into MorvException.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/json_forms.h"
#include "robot_config_fixture.h"

namespace {

using json = nlohmann::json;
using quor::common_interface::MorvException;
using quor::common_interface::RobotConfig;
using quor::common_interface::RobotSafetyParameterRange;

json lastRequest(morv_standin::RpcService& rpc) { return json::parse(rpc.requests().back()); }

// The record carries edge values: the largest uint32 crc32, the second parameter set and the last
// cubic entry. They check that the whole record travels as the single "parameters" argument and
// equals the record's own JSON form.
TEST_F(RobotConfigTest, SafetyRecordTravelsWholeUnderParameters) {
  RobotSafetyParameterRange record;
  record.crc32 = 4294967295u;
  record.params[1].qmax = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
  record.params[0].power = 0.1f;
  // reserved1 is set, yet the sent set still has 16 keys, which shows that this member is not
  // serialised.
  record.params[0].reserved1 = 42.0f;  // never on the wire
  record.cubic[9].size[2] = 0.5f;
  record.safety_output_safetyguard_stop = 3;

  standin.rpc().setResult("rob1.RobotConfig.confirmSafetyParameters", 0);
  standin.rpc().setResult("rob1.RobotConfig.calcSafetyParametersCheckSum", 4294967295u);
  EXPECT_EQ(config->confirmSafetyParameters(record), 0);
  // Captured straight after each call, because lastRequest sees only the most recent request.
  const json confirm = lastRequest(standin.rpc());
  EXPECT_EQ(config->calcSafetyParametersCheckSum(record), 4294967295u);
  const json calc = lastRequest(standin.rpc());

  EXPECT_EQ(confirm.at("method"), "rob1.RobotConfig.confirmSafetyParameters");
  EXPECT_EQ(calc.at("method"), "rob1.RobotConfig.calcSafetyParametersCheckSum");
  ASSERT_EQ(confirm.at("params").size(), 1u);
  const json& sent = confirm.at("params").at("parameters");
  // Both methods must send identical parameters for the same record.
  EXPECT_EQ(sent, calc.at("params").at("parameters"));
  EXPECT_EQ(sent, json(record));
  // 28 is the 8 named keys plus the 18 input and output assignments plus the 2 integer settings.
  EXPECT_EQ(sent.size(), 28u);
  EXPECT_EQ(sent.at("params").at(0).size(), 16u);
  // crc32 stays an unsigned JSON number, so 4294967295 is written as that integer, not as a
  // negative value or a float.
  EXPECT_TRUE(sent.at("crc32").is_number_unsigned());
  EXPECT_EQ(sent.at("crc32").dump(), "4294967295");
  EXPECT_EQ(sent.at("params").at(1).at("qmax").size(), 7u);
  // 0.1f widened to double is slightly above 0.1, so the float is written as its double value, not
  // rounded back to "0.1".
  EXPECT_EQ(sent.at("params").at(0).at("power").dump(), "0.10000000149011612");
}

// Each case: the stand-in answers `result` to `remote`; `call` must then
// raise MorvException with `code` and a message that starts with the method
// name and "-" and contains `text`.
struct BadResult {
  const char* method;
  json result;
  std::function<void(RobotConfig&)> call;
  const char* text;
};

// The expected texts reveal the result shapes. getPayload needs four elements starting with a
// number, and getFirmwareUpdateProcess needs two starting with a string. The two checksums fail
// when outside the uint32 range: 4294967296.0 is one past the top and -1.0 is below zero.
TEST_F(RobotConfigTest, ResultsOfTheWrongShapeRaiseMinusOne) {
  const BadResult cases[] = {
      {"getDof", "six", [](RobotConfig& c) { c.getDof(); }, "type must be number, but is string"},
      {"getDof", 1e30, [](RobotConfig& c) { c.getDof(); }, "out of range"},
      {"getCollisionLevel", nullptr, [](RobotConfig& c) { c.getCollisionLevel(); }, "type must be number, but is null"},
      {"toolSpaceInRange", 1, [](RobotConfig& c) { c.toolSpaceInRange({}); }, "type must be boolean"},
      {"hasTcpForceSensor", "true", [](RobotConfig& c) { c.hasTcpForceSensor(); }, "type must be boolean"},
      {"getPayload", json::parse("[1.5, [0, 0, 0.1], [0, 0, 0]]"), [](RobotConfig& c) { c.getPayload(); },
       "out_of_range"},
      {"getPayload", json::parse("[[1.5], [], [], []]"), [](RobotConfig& c) { c.getPayload(); }, "type must be number"},
      {"getKinematicsParam", json::array(), [](RobotConfig& c) { c.getKinematicsParam(true); },
       "type must be object, but is array"},
      {"getKinematicsCompensate", json::parse(R"({"a": [1, "x"]})"),
       [](RobotConfig& c) { c.getKinematicsCompensate(20.0); }, "type must be number, but is string"},
      {"getKinematicsCompensate", json::parse(R"({"a": 1})"), [](RobotConfig& c) { c.getKinematicsCompensate(20.0); },
       "type must be array, but is number"},
      {"getTcpForceSensorNames", json::parse("[\"a\", 1]"), [](RobotConfig& c) { c.getTcpForceSensorNames(); },
       "type must be string, but is number"},
      {"getFirmwareUpdateProcess", json::parse("[0.5, \"flashing\"]"),
       [](RobotConfig& c) { c.getFirmwareUpdateProcess(); }, "type must be string, but is number"},
      {"getFirmwareUpdateProcess", json::parse("[\"flashing\"]"), [](RobotConfig& c) { c.getFirmwareUpdateProcess(); },
       "out_of_range"},
      {"getFirmwareUpdateProcess", "flashing", [](RobotConfig& c) { c.getFirmwareUpdateProcess(); }, "type_error"},
      {"calcSafetyParametersCheckSum", 4294967296.0,
       [](RobotConfig& c) { c.calcSafetyParametersCheckSum(RobotSafetyParameterRange()); }, "out of range"},
      {"getSafetyParametersCheckSum", -1.0, [](RobotConfig& c) { c.getSafetyParametersCheckSum(); }, "out of range"},
      {"getName", 7, [](RobotConfig& c) { c.getName(); }, "type must be string, but is number"},
  };
  // Each case replaces the answer for one method only; the same method appears twice, so the
  // second setResult must replace the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.result.dump());
    standin.rpc().setResult(std::string("rob1.RobotConfig.") + c.method, c.result);
    try {
      c.call(*config);
      ADD_FAILURE() << "no exception";
    } catch (const MorvException& e) {
      // Every result that fails to convert is reported with code -1 and the method name as the
      // message prefix.
      EXPECT_EQ(e.code(), -1);
      const std::string what = e.what();
      EXPECT_EQ(what.rfind(std::string(c.method) + "-", 0), 0u) << what;
      EXPECT_NE(what.find(c.text), std::string::npos) << what;
    }
  }
}

TEST_F(RobotConfigTest, UnsignedChecksumsKeepTheirFullRange) {
  standin.rpc().setResult("rob1.RobotConfig.getSafetyParametersCheckSum", 4294967295.0);
  EXPECT_EQ(config->getSafetyParametersCheckSum(), 4294967295u);
  standin.rpc().setResult("rob1.RobotConfig.getSafetyParametersCheckSum", 4294967295u);
  EXPECT_EQ(config->getSafetyParametersCheckSum(), 4294967295u);
}

}  // namespace
