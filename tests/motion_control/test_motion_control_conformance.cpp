// MotionControl: every method's exact request and result conversion (the
// shared table), then what a table cannot show: readers of odd results,
// error mapping, arguments the JSON writer refuses or writes as null.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "conformance.h"
#include "motion_fixture.h"
#include "registry.h"

namespace {

using conformance::invoker;
using motion_test::expectFailure;
using motion_test::kPrefix;
using motion_test::MotionFixture;
using nlohmann::json;
using quor::common_interface::MotionControl;
using MC = MotionControl;

using motion_registry::kMotionControl;

// Runs each case loaded under "MotionControl" through the table, against the fixture's rpc()
// service and motion object. Method names on the wire get the "rob1.MotionControl" prefix.
TEST_F(MotionFixture, ConformanceTable) {
  // ASSERT, not EXPECT, so a table that gained or lost a method stops the test before runCases.
  // Adding or removing an entry in the registry means updating 65 here.
  ASSERT_EQ(kMotionControl.size(), 65u);
  conformance::runCases(rpc(), *motion, kPrefix, kMotionControl, conformance::loadCases("MotionControl"));
}

// Results that the result types refuse reach the caller as -1 with the
// method name and the JSON library's text.
TEST_F(MotionFixture, ResultsOfTheWrongShapeFail) {
  // A single case: the method whose answer is replaced, the JSON it now answers, text the error
  // must contain, and a call that makes the client read that answer.
  struct Case {
    const char* method;
    json result;
    const char* part;
    std::function<void(MotionControl&)> call;
  };
  // The getWorkObjectHold cases show its result is read as a pair [string, array]. A missing
  // second element fails at index 1, and a bare string or object fails at at().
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
  // getExecId and getWorkObjectHold each appear more than once, so every setResult for a method
  // has to replace its earlier answer for the later text to match.
  for (const auto& c : cases) {
    // Names the method and the dumped answer, so a failing case can be told apart in the output.
    SCOPED_TRACE(std::string(c.method) + " " + c.result.dump());
    answer(c.method, c.result);
    // Bad result shapes must come back as code -1 with the message prefixed "method-", which
    // expectFailure checks.
    expectFailure([&] { c.call(*motion); }, -1, c.method, c.part);
  }
}

}  // namespace
