// The stand-in's registers, named variables and Modbus signals: what the
// client writes reads back through the client, and what the model refuses
// is refused with a status or, for a wrong wire form, with -32602.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using quor::common_interface::RegisterControl;
using quor::common_interface::StandardInputAction;
using quor::common_interface::StandardOutputRunState;
using runtime_registers::expectFailure;
using json = nlohmann::json;

using RegisterModel = runtime_registers::Standin;

/// One register kind: writes a sample at an address and reads it back as a
/// double; the other side's register of that address must not change.
struct RegisterKind {
  const char* name;
  // Returns the setter's status: 0 when the write is taken, and 5 when it is refused, as happens
  // at address 256.
  std::function<int(RegisterControl&, unsigned int)> write;
  std::function<double(RegisterControl&, unsigned int)> read;
  std::function<double(RegisterControl&, unsigned int)> read_other;  // empty: no other side
  // This is the exact double the read must return after the write. For float kinds it is the float
  // widened, so static_cast<double>(0.1f), about 0.10000000149, and not 0.1.
  double sample;
};

TEST_F(RegisterModel, EveryRegisterKindReadsBackOnItsOwnSide) {
  using R = RegisterControl;
  // The int32 sample is written as -2147483647 - 1 because the literal 2147483648 does not fit
  // int, so writing -2147483648 would produce a wider type. This pair shows the int32 minimum
  // survives the round trip.
  const std::vector<RegisterKind> kinds = {
      {"bool input", [](R& r, unsigned a) { return r.setBoolInput(a, true); },
       [](R& r, unsigned a) { return r.getBoolInput(a) ? 1.0 : 0.0; },
       [](R& r, unsigned a) { return r.getBoolOutput(a) ? 1.0 : 0.0; }, 1.0},
      {"bool output", [](R& r, unsigned a) { return r.setBoolOutput(a, true); },
       [](R& r, unsigned a) { return r.getBoolOutput(a) ? 1.0 : 0.0; },
       [](R& r, unsigned a) { return r.getBoolInput(a) ? 1.0 : 0.0; }, 1.0},
      {"int32 input", [](R& r, unsigned a) { return r.setInt32Input(a, -2147483647 - 1); },
       [](R& r, unsigned a) { return r.getInt32Input(a); }, [](R& r, unsigned a) { return r.getInt32Output(a); },
       -2147483648.0},
      {"int32 output", [](R& r, unsigned a) { return r.setInt32Output(a, 77); },
       [](R& r, unsigned a) { return r.getInt32Output(a); }, [](R& r, unsigned a) { return r.getInt32Input(a); },
       77.0},
      {"float input", [](R& r, unsigned a) { return r.setFloatInput(a, 0.1f); },
       [](R& r, unsigned a) { return r.getFloatInput(a); }, [](R& r, unsigned a) { return r.getFloatOutput(a); },
       static_cast<double>(0.1f)},
      {"float output", [](R& r, unsigned a) { return r.setFloatOutput(a, -3.5f); },
       [](R& r, unsigned a) { return r.getFloatOutput(a); }, [](R& r, unsigned a) { return r.getFloatInput(a); },
       -3.5},
      {"double input", [](R& r, unsigned a) { return r.setDoubleInput(a, 0.1); },
       [](R& r, unsigned a) { return r.getDoubleInput(a); }, [](R& r, unsigned a) { return r.getDoubleOutput(a); },
       0.1},
      {"double output", [](R& r, unsigned a) { return r.setDoubleOutput(a, 1e-300); },
       [](R& r, unsigned a) { return r.getDoubleOutput(a); }, [](R& r, unsigned a) { return r.getDoubleInput(a); },
       1e-300},
      {"int16", [](R& r, unsigned a) { return r.setInt16Register(a, -32768); },
       [](R& r, unsigned a) { return r.getInt16Register(a); }, nullptr, -32768.0},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // 0 and 255 are the two ends of the accepted addresses; 256 is refused below.
    for (const unsigned int address : {0u, 255u}) {
      // The other side is read before the write instead of being assumed zero, because earlier
      // kinds in the loop already wrote it. For example, for "bool output" at address 0, the bool
      // input set by the first kind reads 1.0.
      const double other_before = kind.read_other ? kind.read_other(*registers, address) : 0.0;
      // Registers start at zero in each test, so every kind first reads 0 at both addresses.
      EXPECT_EQ(kind.read(*registers, address), 0.0);
      EXPECT_EQ(kind.write(*registers, address), 0);
      EXPECT_EQ(kind.read(*registers, address), kind.sample);
      if (kind.read_other) {
        EXPECT_EQ(kind.read_other(*registers, address), other_before);
      }
    }
    // Setters answer an out-of-range address with status 5. Getters, whose result is the value
    // itself, fail with the -32602 RPC error instead.
    EXPECT_EQ(kind.write(*registers, 256), 5);
    expectFailure([&] { kind.read(*registers, 256); }, -32602, "get", "address 256 is out of range\"");
  }
}

TEST_F(RegisterModel, NonFiniteRegisterValuesAreRefused) {
  // Writing a finite value first shows that the refused writes below leave the stored value
  // unchanged.
  ASSERT_EQ(registers->setDoubleOutput(3, 2.5), 0);
  EXPECT_EQ(registers->setDoubleOutput(3, std::numeric_limits<double>::infinity()), 5);
  EXPECT_EQ(registers->setFloatInput(3, std::numeric_limits<float>::quiet_NaN()), 5);
  // Beyond float's range: no client of ours sends it, another one might.
  EXPECT_EQ(rawCall("RegisterControl.setFloatInput", {{"address", 3}, {"value", 1e300}}).at("result"), 5);
  EXPECT_EQ(rawCall("RegisterControl.setFloat", {{"key", "f"}, {"value", -1e300}}).at("result"), 5);
  EXPECT_EQ(registers->getDoubleOutput(3), 2.5);
  // No write to float input 3 was accepted, so it still reads its initial 0.
  EXPECT_EQ(registers->getFloatInput(3), 0.0f);
  EXPECT_FALSE(registers->hasNamedVariable("f"));
}

TEST_F(RegisterModel, NamedVariablesOfEveryTypeReadBack) {
  // Bytes 0xC8 and 0x80 have the high bit set, so as char they may be negative; 0x80 is the
  // signed-byte minimum -128 on the wire.
  const std::vector<char> bytes = {'\x01', static_cast<char>(0xC8), '\x7F', static_cast<char>(0x80)};
  EXPECT_EQ(registers->setBool("b", true), 0);
  EXPECT_EQ(registers->setVecChar("vc", bytes), 0);
  EXPECT_EQ(registers->setInt32("i", -9), 0);
  EXPECT_EQ(registers->setVecInt32("vi", {1, -2, 2147483647}), 0);
  EXPECT_EQ(registers->setFloat("f", 0.1f), 0);
  // -0.0f compares equal to 0.0f, so this read-back does not check the sign of zero.
  EXPECT_EQ(registers->setVecFloat("vf", {0.1f, -0.0f}), 0);
  EXPECT_EQ(registers->setDouble("d", 0.1), 0);
  EXPECT_EQ(registers->setVecDouble("vd", {}), 0);
  EXPECT_EQ(registers->setString("s", "grip ä"), 0);

  EXPECT_TRUE(registers->getBool("b", false));
  EXPECT_EQ(registers->getVecChar("vc", {}), bytes);
  EXPECT_EQ(registers->getInt32("i", 0), -9);
  EXPECT_EQ(registers->getVecInt32("vi", {}), (std::vector<int>{1, -2, 2147483647}));
  EXPECT_EQ(registers->getFloat("f", 0.0f), 0.1f);
  EXPECT_EQ(registers->getVecFloat("vf", {}), (std::vector<float>{0.1f, -0.0f}));
  EXPECT_EQ(registers->getDouble("d", 0.0), 0.1);
  // The non-empty default shows that a stored empty vector is returned rather than treated as
  // absent.
  EXPECT_EQ(registers->getVecDouble("vd", {9.0}), std::vector<double>{});
  EXPECT_EQ(registers->getString("s", ""), "grip ä");

  const std::vector<std::pair<const char*, const char*>> types = {
      {"b", "bool"},       {"vc", "vec_char"},   {"i", "int32"},       {"vi", "vec_int32"}, {"f", "float"},
      {"vf", "vec_float"}, {"d", "double"},      {"vd", "vec_double"}, {"s", "string"},     {"none", ""}};
  for (const auto& t : types) EXPECT_EQ(registers->getNamedVariableType(t.first), t.second) << t.first;

  // A key of another type, or none, answers the default.
  EXPECT_EQ(registers->getInt32("d", 42), 42);
  EXPECT_EQ(registers->getString("none", "fallback"), "fallback");
  EXPECT_EQ(registers->getVecChar("none", bytes), bytes);
  // Writing another type replaces the variable.
  EXPECT_EQ(registers->setString("i", "now text"), 0);
  EXPECT_EQ(registers->getNamedVariableType("i"), "string");
}

TEST_F(RegisterModel, NamedVariablesAreClearedAndStampedWhenWritten) {
  EXPECT_FALSE(registers->hasNamedVariable("k"));
  EXPECT_FALSE(registers->variableUpdated("k", 0));
  // The stamp is taken from the controller clock before the write, so the write must count as
  // updated after it.
  const uint64_t before = client.getSystemInfo()->getControlSystemTime();
  EXPECT_EQ(registers->setInt32("k", 1), 0);
  EXPECT_TRUE(registers->hasNamedVariable("k"));
  EXPECT_TRUE(registers->variableUpdated("k", before));
  // No write can be stamped after the largest uint64 value, so this must be false.
  EXPECT_FALSE(registers->variableUpdated("k", std::numeric_limits<uint64_t>::max()));
  EXPECT_EQ(registers->clearNamedVariable("k"), 0);
  EXPECT_FALSE(registers->hasNamedVariable("k"));
  // Clearing a variable that no longer exists is refused with 5, not treated as done.
  EXPECT_EQ(registers->clearNamedVariable("k"), 5);

  EXPECT_EQ(registers->setString("", "x"), 5);
  // One infinite element refuses the whole vector, and nothing is stored under its key.
  EXPECT_EQ(registers->setVecFloat("vf", {1.0f, std::numeric_limits<float>::infinity()}), 5);
  EXPECT_FALSE(registers->hasNamedVariable("vf"));
}

// Every byte value survives the round trip, and the stand-in takes char
// vectors only as signed bytes and Modbus data only as unsigned ones.
TEST_F(RegisterModel, BytesKeepTheirValuesAndWireRanges) {
  std::vector<char> all;
  // Casting through unsigned char produces every bit pattern once. For example, b = 200 becomes
  // the byte 0xC8, which reads as -56 where char is signed.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(static_cast<unsigned char>(b)));
  ASSERT_EQ(registers->setVecChar("all", all), 0);
  EXPECT_EQ(registers->getVecChar("all", {}), all);

  // Each request has one parameter outside what it accepts. 200 and -129 lie outside signed bytes,
  // and -1 and 256 lie outside unsigned bytes. "1.0" is a string, 32768 exceeds int16, and 65536
  // exceeds the largest signal value 65535 written below. -1 is a negative address, tid gets a
  // string, and daemon gets an integer.
  const std::vector<std::pair<const char*, json>> wrong_forms = {
      {"RegisterControl.setVecChar", {{"key", "k"}, {"value", {200}}}},
      {"RegisterControl.getVecChar", {{"key", "k"}, {"default_value", {-129}}}},
      {"RegisterControl.modbusSendCustomCommand",
       {{"IP", "127.0.0.1"}, {"slave_number", 1}, {"function_code", 6}, {"data", {-1}}}},
      {"RegisterControl.modbusSendCustomCommand",
       {{"IP", "127.0.0.1"}, {"slave_number", 1}, {"function_code", 6}, {"data", {256}}}},
      {"RegisterControl.setDoubleInput", {{"address", 0}, {"value", "1.0"}}},
      {"RegisterControl.setInt16Register", {{"address", 0}, {"value", 32768}}},
      {"RegisterControl.modbusSetOutputSignal", {{"signal_name", "s"}, {"value", 65536}}},
      {"RegisterControl.getBoolInput", {{"address", -1}}},
      {"RuntimeMachine.getMainPtr", {{"tid", "0"}}},
      {"RuntimeMachine.newTask", {{"daemon", 1}}},
  };
  for (const auto& c : wrong_forms) {
    const json answer = rawCall(c.first, c.second);
    EXPECT_EQ(answer.at("error").at("code"), -32602) << c.first << " " << answer.dump();
  }
  // The refused setVecChar request for "k" created nothing, so a wrong form is rejected before the
  // model changes.
  EXPECT_EQ(registers->hasNamedVariable("k"), false);
}

TEST_F(RegisterModel, ModbusSignalsReadBackInTheOrderAdded) {
  using Names = std::vector<std::string>;
  using Ints = std::vector<int>;
  EXPECT_EQ(registers->modbusAddSignal("tcp,127.0.0.1,502", 1, 100, 0, "coil0", false), 0);
  EXPECT_EQ(registers->modbusAddSignal("tcp,127.0.0.1,502", 1, 200, 1, "in1", true), 0);
  EXPECT_EQ(registers->modbusAddSignal("rtu,/dev/ttyS0", 247, 65535, 2, "hr0", false), 0);
  // A name already in use is refused even at another address.
  EXPECT_EQ(registers->modbusAddSignal("tcp,127.0.0.1,502", 1, 300, 0, "coil0", false), 5);  // taken
  EXPECT_EQ(registers->modbusAddSignal("tcp,127.0.0.1,502", 1, 300, 4, "x", false), 5);      // no such type
  // Slave 247 is accepted above and 248 is refused here.
  EXPECT_EQ(registers->modbusAddSignal("tcp,127.0.0.1,502", 248, 300, 0, "x", false), 5);    // no such slave
  EXPECT_EQ(registers->modbusAddSignal("", 1, 300, 0, "x", false), 5);
  EXPECT_EQ(registers->modbusGetSignalNames(), (Names{"coil0", "in1", "hr0"}));
  EXPECT_EQ(registers->modbusGetSignalTypes(), (Ints{0, 1, 2}));
  EXPECT_EQ(registers->modbusGetSignalValues(), (Ints{0, 0, 0}));
  EXPECT_EQ(registers->modbusGetSignalErrors(), (Ints{0, 0, 0}));
  EXPECT_EQ(registers->modbusGetSignalStatus("in1"), 0);
  // An unknown signal answers -1 here, not the refusal status 5 that the other methods use.
  EXPECT_EQ(registers->modbusGetSignalStatus("x"), -1);

  EXPECT_EQ(registers->modbusSetOutputSignal("hr0", 65535), 0);
  EXPECT_EQ(registers->modbusSetOutputSignal("coil0", 2), 5);  // a coil is one bit
  EXPECT_EQ(registers->modbusSetOutputSignal("in1", 1), 5);    // inputs are not written
  // The pulse writes 1 to coil0, as the values below show; a negative duration is refused.
  EXPECT_EQ(registers->modbusSetOutputSignalPulse("coil0", 1, 0.5), 0);
  EXPECT_EQ(registers->modbusSetOutputSignalPulse("coil0", 0, -0.5), 5);
  EXPECT_EQ(registers->modbusGetSignalValues(), (Ints{1, 0, 65535}));

  // The input action is taken only on the input signal in1, and the run state only on the coil, so
  // each call on the other signal is refused.
  EXPECT_EQ(registers->modbusSetDigitalInputAction("rob1", "in1", StandardInputAction::PowerOn), 0);
  EXPECT_EQ(registers->modbusSetDigitalInputAction("rob1", "coil0", StandardInputAction::PowerOn), 5);
  EXPECT_EQ(registers->modbusSetOutputRunstate("rob1", "coil0", StandardOutputRunState::AtHome), 0);
  EXPECT_EQ(registers->modbusSetOutputRunstate("rob1", "in1", StandardOutputRunState::AtHome), 5);
  EXPECT_EQ(registers->modbusSetOutputRunstate("", "coil0", StandardOutputRunState::AtHome), 5);
  // A frequency of 0 is refused, and so is an unknown signal two lines down.
  EXPECT_EQ(registers->modbusSetSignalUpdateFrequency("coil0", 0), 5);
  EXPECT_EQ(registers->modbusSetSignalUpdateFrequency("coil0", 50), 0);
  EXPECT_EQ(registers->modbusSetSignalUpdateFrequency("x", 50), 5);
  EXPECT_EQ(registers->modbusSendCustomCommand("127.0.0.1", 1, 6, {0x00, 0x01, 0xFF}), 0);
  // Function code 0 is refused, while code 6 with three data bytes is taken.
  EXPECT_EQ(registers->modbusSendCustomCommand("127.0.0.1", 1, 0, {}), 5);

  EXPECT_EQ(registers->modbusDeleteSignal("in1"), 0);
  EXPECT_EQ(registers->modbusDeleteSignal("in1"), 5);
  // Deleting the middle signal keeps the others in their added order, with their values.
  EXPECT_EQ(registers->modbusGetSignalNames(), (Names{"coil0", "hr0"}));
  EXPECT_EQ(registers->modbusGetSignalValues(), (Ints{1, 65535}));
  EXPECT_EQ(registers->modbusDeleteAllSignals(), 0);
  EXPECT_TRUE(registers->modbusGetSignalNames().empty());
}

}  // namespace
