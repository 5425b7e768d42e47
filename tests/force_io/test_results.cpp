// What the tables cannot show: results of the wrong shape or type, numbers
// outside a result type, error objects, arguments the library refuses to
// send, and handles that cannot call.
#include <functional>
#include <limits>
#include <string>

#include "fixture.h"

namespace {

using nlohmann::json;
using quor::common_interface::ForceControl;
using quor::common_interface::IoControl;
using Results = force_io::StandinRobot;
using force_io::expectFailure;

// Each case sets the raw result of getDynamicModel; the call must fail whole with code -1, text
// starting "getDynamicModel-" and ending in the JSON library's message, e.g. [[1.0],[2.0]] fails
// at the missing index 2.
TEST_F(Results, DynamicModelOfAnyOtherShapeFailsWhole) {
  struct Case {
    json result;
    const char* text_end;
  };
  const Case cases[] = {
      {json::parse("[[1.0], [2.0]]"), "array index 2 is out of range"},
      {json::array(), "array index 0 is out of range"},
      {json::parse(R"({"m": [1.0], "d": [], "k": []})"), "cannot use at() with object"},
      {json(), "cannot use at() with null"},
      {json::parse("[[1.0], 5, [3.0]]"), "type must be array, but is number"},
      {json::parse(R"(["x", [], []])"), "type must be array, but is string"},
      {json::parse("[[1.0], [true], [3.0]]"), "type must be number, but is boolean"},
      {json::parse("[[], [], [null]]"), "type must be number, but is null"},
  };
  // SCOPED_TRACE labels any failure with the case's JSON so the failing shape shows in the output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result.dump());
    rpc().setResult("rob1.ForceControl.getDynamicModel", c.result);
    expectFailure([&] { force->getDynamicModel(); }, -1, "getDynamicModel-", c.text_end);
  }
}

// Booleans are not coerced from numbers or strings: 1, 0, null and "true" all fail with the JSON
// type message.
TEST_F(Results, BooleanResultsAcceptOnlyBooleans) {
  struct Case {
    const char* remote;
    std::function<void()> call;
    json result;
    const char* text_end;
  };
  const Case cases[] = {
      {"rob1.ForceControl.isCondFullfiled", [&] { force->isCondFullfiled(); }, 1,
       "type must be boolean, but is number"},
      {"rob1.ForceControl.isFcEnabled", [&] { force->isFcEnabled(); }, json(), "type must be boolean, but is null"},
      {"rob1.IoControl.isToolIoInput", [&] { io->isToolIoInput(0); }, 1, "type must be boolean, but is number"},
      {"rob1.IoControl.getToolDigitalInput", [&] { io->getToolDigitalInput(0); }, 0,
       "type must be boolean, but is number"},
      {"rob1.IoControl.hasEncoderSensor", [&] { io->hasEncoderSensor(); }, "true",
       "type must be boolean, but is string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    rpc().setResult(c.remote, c.result);
    // The method name is the text after the last dot, e.g. "rob1.IoControl.isToolIoInput" gives
    // "isToolIoInput", which starts the error text.
    const std::string method = std::string(c.remote).substr(std::string(c.remote).rfind('.') + 1);
    expectFailure(c.call, -1, method + "-", c.text_end);
  }
}

// Getters expecting a number refuse booleans, numeric strings and null rather than converting
// them.
TEST_F(Results, NumbersOfTheWrongTypeFail) {
  rpc().setResult("rob1.IoControl.getStandardAnalogInput", true);
  expectFailure([&] { io->getStandardAnalogInput(0); }, -1, "getStandardAnalogInput-",
                "type must be number, but is boolean");
  rpc().setResult("rob1.IoControl.getToolAnalogOutput", "1.0");
  expectFailure([&] { io->getToolAnalogOutput(0); }, -1, "getToolAnalogOutput-", "type must be number, but is string");
  rpc().setResult("rob1.IoControl.getStandardDigitalInputNum", json());
  expectFailure([&] { io->getStandardDigitalInputNum(); }, -1, "getStandardDigitalInputNum-",
                "type must be number, but is null");
  rpc().setResult("rob1.IoControl.getToolDigitalOutputs", "5");
  expectFailure([&] { io->getToolDigitalOutputs(); }, -1, "getToolDigitalOutputs-",
                "type must be number, but is string");
  // An empty array is not an error for this getter: the call returns StandardInputAction::Default.
  rpc().setResult("rob1.IoControl.getStandardDigitalInputAction", json::array());
  EXPECT_EQ(io->getStandardDigitalInputAction(0), quor::common_interface::StandardInputAction::Default);
}

// A fraction that the result type cannot hold is an error, never a cast;
// integers into a bit set keep their low 32 bits (the tables show those).
TEST_F(Results, FractionsOutsideTheResultTypeFail) {
  // Each result is a number outside the range of its call's result type, so the call must fail
  // rather than cast.
  struct Case {
    const char* remote;
    std::function<void()> call;
    double result;
  };
  // -1.0 is below zero, 4294967296.0 is one past the largest 32-bit unsigned value, and each of
  // the others lies outside its call's result type per the expected error.
  const Case cases[] = {
      {"rob1.IoControl.getToolDigitalOutputs", [&] { io->getToolDigitalOutputs(); }, -1.0},
      {"rob1.IoControl.getStaticLinkInputs", [&] { io->getStaticLinkInputs(); }, 4294967296.0},
      {"rob1.IoControl.getEncTickCount", [&] { io->getEncTickCount(); }, 3e9},
      {"rob1.ForceControl.fcEnable", [&] { force->fcEnable(); }, -1e300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    rpc().setResult(c.remote, c.result);
    const std::string method = std::string(c.remote).substr(std::string(c.remote).rfind('.') + 1);
    expectFailure(c.call, -1, method + "-", "is out of range for the result type");
  }
  // A fraction whose integer part fits is truncated, not refused: 4294967295.9 becomes 4294967295.
  rpc().setResult("rob1.IoControl.getStaticLinkOutputs", 4294967295.9);
  EXPECT_EQ(io->getStaticLinkOutputs(), 4294967295u);
}

}  // namespace
