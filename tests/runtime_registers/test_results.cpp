// What the client makes of answers a table cannot show (results of the
// wrong form, controller errors, a client without a link) and the exact
// forms of arguments JSON text cannot hold (NaN, every byte value).
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using quor::common_interface::RegisterControl;
using quor::common_interface::RuntimeMachine;
using runtime_registers::expectFailure;
using json = nlohmann::json;

using Results = runtime_registers::Standin;

// One row of the table: the remote method whose next result is primed, the JSON it answers, the
// client call that reads that answer, and the expected failure message as a method prefix
// (followed by "-") and an ending.
struct BadAnswer {
  const char* remote;  // the stand-in's method
  json result;         // what it answers
  // The call takes both objects so that rows for either interface fit in one vector; each lambda
  // ignores the object it does not use.
  std::function<void(RuntimeMachine&, RegisterControl&)> call;
  const char* method;  // the start of the message
  const char* ending;  // the end of the message
};

// Each row gives a client getter an answer of the wrong shape. The getter must raise code -1 whose
// message begins with the method name and a dash and ends with the JSON library's own exception
// text.
TEST_F(Results, AnswersOfTheWrongFormRaiseMinusOneWithTheLibraryText) {
  // Shared ending for numbers that do not fit the integer result, such as 1e12 for getInt32 or
  // -1e12 for a 16-bit register.
  const char* const kOutOfRangeForType = " is out of range for the result type";
  // getExecutionStatus reads a two-element array of strings. An empty array fails at index 0, a
  // one-element array fails at index 1, an object fails at at(), and a null second element fails
  // the string conversion.
  const std::vector<BadAnswer> cases = {
      {"RuntimeMachine.getExecutionStatus", json::array(), [](auto& r, auto&) { r.getExecutionStatus(); },
       "getExecutionStatus", "[json.exception.out_of_range.401] array index 0 is out of range"},
      {"RuntimeMachine.getExecutionStatus", {"setTcpOffset"}, [](auto& r, auto&) { r.getExecutionStatus(); },
       "getExecutionStatus", "array index 1 is out of range"},
      {"RuntimeMachine.getExecutionStatus", json::object(), [](auto& r, auto&) { r.getExecutionStatus(); },
       "getExecutionStatus", "[json.exception.type_error.304] cannot use at() with object"},
      {"RuntimeMachine.getExecutionStatus", {"setTcpOffset", nullptr}, [](auto& r, auto&) { r.getExecutionStatus(); },
       "getExecutionStatus", "type must be string, but is null"},
      {"RuntimeMachine.getPlanContext", {1, 2}, [](auto& r, auto&) { r.getPlanContext(1); }, "getPlanContext",
       "array index 2 is out of range"},
      {"RuntimeMachine.isTaskAlive", 1, [](auto& r, auto&) { r.isTaskAlive(1); }, "isTaskAlive",
       "type must be boolean, but is number"},
      {"RuntimeMachine.getTriggInterrupts", "1,2", [](auto& r, auto&) { r.getTriggInterrupts(); },
       "getTriggInterrupts", "type must be array, but is string"},
      {"RuntimeMachine.getTimer", true, [](auto& r, auto&) { r.getTimer("t"); }, "getTimer",
       "type must be number, but is boolean"},
      {"RegisterControl.getBoolInput", 1, [](auto&, auto& c) { c.getBoolInput(0); }, "getBoolInput",
       "type must be boolean, but is number"},
      {"RegisterControl.getDoubleInput", true, [](auto&, auto& c) { c.getDoubleInput(0); }, "getDoubleInput",
       "[json.exception.type_error.302] type must be number, but is boolean"},
      {"RegisterControl.getInt16Register", "12", [](auto&, auto& c) { c.getInt16Register(0); }, "getInt16Register",
       "type must be number, but is string"},
      {"RegisterControl.getBool", 1, [](auto&, auto& c) { c.getBool("k", false); }, "getBool",
       "type must be boolean, but is number"},
      {"RegisterControl.getDouble", true, [](auto&, auto& c) { c.getDouble("k", 0.0); }, "getDouble",
       "type must be number, but is boolean"},
      {"RegisterControl.getVecChar", "abc", [](auto&, auto& c) { c.getVecChar("k", {}); }, "getVecChar",
       "[json.exception.type_error.302] type must be array, but is string"},
      {"RegisterControl.getVecChar", {1, nullptr}, [](auto&, auto& c) { c.getVecChar("k", {}); }, "getVecChar",
       "type must be number, but is null"},
      {"RegisterControl.getVecFloat", {0.5, "x"}, [](auto&, auto& c) { c.getVecFloat("k", {}); }, "getVecFloat",
       "type must be number, but is string"},
      {"RegisterControl.getString", 5, [](auto&, auto& c) { c.getString("k", ""); }, "getString",
       "type must be string, but is number"},
      {"RegisterControl.modbusGetSignalNames", {1}, [](auto&, auto& c) { c.modbusGetSignalNames(); },
       "modbusGetSignalNames", "type must be string, but is number"},
      {"RegisterControl.modbusGetSignalNames", 5, [](auto&, auto& c) { c.modbusGetSignalNames(); },
       "modbusGetSignalNames", "type must be array, but is number"},
      // A fraction beyond 32 bits has no integer part to keep the low bits of.
      {"RegisterControl.getInt32", 1e12, [](auto&, auto& c) { c.getInt32("k", 0); }, "getInt32", kOutOfRangeForType},
      {"RegisterControl.getInt16Register", -1e12, [](auto&, auto& c) { c.getInt16Register(0); }, "getInt16Register",
       kOutOfRangeForType},
      {"RegisterControl.getVecChar", {1, 1e12}, [](auto&, auto& c) { c.getVecChar("k", {}); }, "getVecChar",
       kOutOfRangeForType},
  };
  for (const auto& c : cases) {
    // All rows share one test, so the trace names the remote method and the dumped answer of the
    // row that failed.
    SCOPED_TRACE(std::string(c.remote) + " answered " + c.result.dump());
    // Primes the remote method so that its next call returns the row's result.
    rpc().setResult(c.remote, c.result);
    // The expected prefix is built from the row, for example "getTimer-", so the method name must
    // lead the message.
    expectFailure([&] { c.call(*runtime, *registers); }, -1, std::string(c.method) + "-", c.ending);
  }
}

// Both getters are compared by pointer with the fixture's objects, so repeated hand-outs must
// return the very same instances.
TEST_F(Results, EveryHandOutIsTheSameObject) {
  EXPECT_EQ(client.getRegisterControl(), registers);
  EXPECT_EQ(client.getRuntimeMachine(), runtime);
}

// Infinity and NaN, float or double, alone or inside a vector, must reach the sent parameters as
// JSON null.
TEST_F(Results, NonFiniteNumbersGoOutAsNull) {
  const double inf = std::numeric_limits<double>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  registers->setDouble("d", inf);
  // lastParams() holds the parameters of the most recent request, here the setDouble call.
  EXPECT_EQ(lastParams(), (json{{"key", "d"}, {"value", nullptr}}));
  registers->setVecDouble("v", {1.0, std::nan("")});
  // Comparing the dump checks the exact wire text, including that 1.0 keeps its decimal point and
  // NaN becomes null.
  EXPECT_EQ(lastParams().at("value").dump(), "[1.0,null]");
  registers->setFloatInput(0, nan);
  EXPECT_EQ(lastParams(), (json{{"address", 0}, {"value", nullptr}}));
  // The call fails with -32602, but its request still went out, so the next check can read the NaN
  // default as null.
  expectFailure([&] { registers->getVecFloat("vf", {nan, 0.5f}); }, -32602, "getVecFloat-");
  EXPECT_EQ(lastParams().at("default_value").dump(), "[null,0.5]");
  runtime->triggBegin(-inf, 0.0);
  // Keys dump in sorted order, so "delay" precedes "distance"; the -inf distance shows as null.
  EXPECT_EQ(lastParams().dump(), "{\"delay\":0.0,\"distance\":null}");
}

// Every byte value: a char vector as signed numbers, Modbus data as
// unsigned ones, whatever the signedness of char.
TEST_F(Results, BytesTravelAsSignedCharsOrUnsignedModbusBytes) {
  std::vector<char> chars;
  std::vector<uint8_t> bytes;
  json as_signed = json::array();
  json as_unsigned = json::array();
  for (int b = 0; b < 256; ++b) {
    // Going through unsigned char yields every bit pattern whatever the signedness of char; b =
    // 200 gives the char with bits 0xC8.
    chars.push_back(static_cast<char>(static_cast<unsigned char>(b)));
    bytes.push_back(static_cast<uint8_t>(b));
    // The signed form maps 0..127 unchanged and 128..255 to b - 256, so 200 becomes -56.
    as_signed.push_back(b < 128 ? b : b - 256);
    as_unsigned.push_back(b);
  }
  registers->setVecChar("c", chars);
  EXPECT_EQ(lastParams().at("value"), as_signed);
  // The default value of getVecChar goes out in the same signed form as the set value.
  registers->getVecChar("c", chars);
  EXPECT_EQ(lastParams().at("default_value"), as_signed);
  // Modbus data keeps the unsigned form 0..255.
  registers->modbusSendCustomCommand("127.0.0.1", 1, 16, bytes);
  EXPECT_EQ(lastParams().at("data"), as_unsigned);

  // Answers keep the low eight bits of each number: 0xC8 in any spelling.
  rpc().setResult("RegisterControl.getVecChar", {200, -56, 456, 200.7});
  const std::vector<char> got = registers->getVecChar("c", {});
  ASSERT_EQ(got.size(), 4u);
  // Casting to unsigned char makes the comparison independent of whether char is signed.
  for (const char c : got) EXPECT_EQ(static_cast<unsigned char>(c), 0xC8);
}

}  // namespace
