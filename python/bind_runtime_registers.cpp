// RuntimeMachine and RegisterControl. Plain pybind11 conversions do the
// argument checks: register addresses refuse negative ints, short and
// unsigned short values outside their range raise TypeError, Modbus data
// bytes must lie in 0..255, float values are cut to single precision, and
// each char of a vector is a one-character str of code point 0..255.
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/register_control.h"
#include "morv/interfaces/runtime_machine.h"

namespace pymorv {

namespace ci = quor::common_interface;

// RuntimeMachine members are bound with plain .def lines and no call guard. The interpreter lock
// therefore stays held for the whole of each call, and other Python threads wait until the library
// member returns. Each Python name is registered once, so a wrong argument type raises TypeError
// rather than falling through to another overload.
void bindRuntimeMachine(py::module_& m) {
  using RM = ci::RuntimeMachine;
  // Python can create a RuntimeMachine directly through the default constructor. A library
  // exception from any member below surfaces as MorvException.
  SharedClass<RM>(m, "RuntimeMachine")
      .def(py::init<>())
      .def("newTask", &RM::newTask)
      .def("deleteTask", &RM::deleteTask)
      .def("detachTask", &RM::detachTask)
      .def("isTaskAlive", &RM::isTaskAlive)
      .def("nop", &RM::nop)
      .def("setPlanContext", &RM::setPlanContext)
      .def("gotoLine", &RM::gotoLine)
      .def("getAdvancePlanContext", &RM::getAdvancePlanContext)
      .def("getAdvancePtr", &RM::getAdvancePtr)
      .def("getMainPtr", &RM::getMainPtr)
      .def("getPlanContext", &RM::getPlanContext)
      .def("getExecutionStatus", &RM::getExecutionStatus)
      .def("loadProgram", &RM::loadProgram)
      .def("runProgram", &RM::runProgram)
      .def("start", &RM::start)
      .def("stop", &RM::stop)
      .def("abort", &RM::abort)
      .def("pause", &RM::pause)
      .def("step", &RM::step)
      .def("setResumeWait", &RM::setResumeWait)
      .def("resume", &RM::resume)
      .def("getStatus", &RM::getStatus)
      .def("setBreakPoint", &RM::setBreakPoint)
      .def("removeBreakPoint", &RM::removeBreakPoint)
      .def("clearBreakPoints", &RM::clearBreakPoints)
      .def("timerStart", &RM::timerStart)
      .def("timerStop", &RM::timerStop)
      .def("timerReset", &RM::timerReset)
      .def("timerDelete", &RM::timerDelete)
      .def("getTimer", &RM::getTimer)
      .def("triggBegin", &RM::triggBegin)
      .def("triggEnd", &RM::triggEnd)
      .def("triggInterrupt", &RM::triggInterrupt)
      .def("getTriggInterrupts", &RM::getTriggInterrupts);
}

namespace {
// pybind11 turns a char result into str by decoding it as UTF-8, which fails
// for the bytes 128..255; each byte becomes the character of its own value.
std::vector<py::str> bytesAsCharacters(const std::vector<char>& bytes) {
  // Builds one Python str per input byte, in the same order; an empty input gives an empty list.
  std::vector<py::str> characters;
  // Reserving the final size up front means one allocation however many bytes arrive.
  characters.reserve(bytes.size());
  for (char byte : bytes) {
    // The cast to unsigned char maps a negative char into 128..255; for example char -1 becomes
    // 255 and so U+00FF. Without it PyUnicode_FromOrdinal would receive a negative ordinal and
    // fail. reinterpret_steal takes over the new reference, so the vector owns each string.
    characters.push_back(py::reinterpret_steal<py::str>(PyUnicode_FromOrdinal(static_cast<unsigned char>(byte))));
    // Every ordinal is within 0..255, so this only trips on an allocation failure. The null handle
    // is pushed first, then error_already_set carries the pending Python error out. The vector's
    // destructor releases the strings already made.
    if (!characters.back()) throw py::error_already_set();
  }
  // The py::str objects go into the returned Python list as they are, with no second conversion.
  return characters;
}
}  // namespace

// RegisterControl members, like RuntimeMachine's, keep the interpreter lock for the whole call.
// Only getVecChar is wrapped, because its raw bytes need bytesAsCharacters; setVecChar and every
// other member use pybind11's own casters directly.
void bindRegisterControl(py::module_& m) {
  using RC = ci::RegisterControl;
  // Each member below is registered under a name used only once here. A failed conversion of any
  // argument therefore raises TypeError, and the library member is never called.
  SharedClass<RC>(m, "RegisterControl")
      .def(py::init<>())
      .def("getBoolInput", &RC::getBoolInput)
      .def("setBoolInput", &RC::setBoolInput)
      .def("getInt32Input", &RC::getInt32Input)
      .def("setInt32Input", &RC::setInt32Input)
      .def("getFloatInput", &RC::getFloatInput)
      .def("setFloatInput", &RC::setFloatInput)
      .def("getDoubleInput", &RC::getDoubleInput)
      .def("setDoubleInput", &RC::setDoubleInput)
      .def("getBoolOutput", &RC::getBoolOutput)
      .def("setBoolOutput", &RC::setBoolOutput)
      .def("getInt32Output", &RC::getInt32Output)
      .def("setInt32Output", &RC::setInt32Output)
      .def("getFloatOutput", &RC::getFloatOutput)
      .def("setFloatOutput", &RC::setFloatOutput)
      .def("getDoubleOutput", &RC::getDoubleOutput)
      .def("setDoubleOutput", &RC::setDoubleOutput)
      .def("getInt16Register", &RC::getInt16Register)
      .def("setInt16Register", &RC::setInt16Register)
      .def("variableUpdated", &RC::variableUpdated)
      .def("hasNamedVariable", &RC::hasNamedVariable)
      .def("getNamedVariableType", &RC::getNamedVariableType)
      .def("getBool", &RC::getBool)
      .def("setBool", &RC::setBool)
      .def("getVecChar",
           [](RC& self, const std::string& key, const std::vector<char>& default_value) {
             // Runs with the interpreter lock held, which bytesAsCharacters needs to create str
             // objects. default_value arrives as a list of one-character strs. The library's
             // result bytes are mapped afterwards, so bytes 0x41 and 0xFF come back as ['A',
             // '\xff'] rather than raising UnicodeDecodeError.
             return bytesAsCharacters(self.getVecChar(key, default_value));
           })
      .def("setVecChar", &RC::setVecChar)
      .def("getInt32", &RC::getInt32)
      .def("setInt32", &RC::setInt32)
      .def("getVecInt32", &RC::getVecInt32)
      .def("setVecInt32", &RC::setVecInt32)
      .def("getFloat", &RC::getFloat)
      .def("setFloat", &RC::setFloat)
      .def("getVecFloat", &RC::getVecFloat)
      .def("setVecFloat", &RC::setVecFloat)
      .def("getDouble", &RC::getDouble)
      .def("setDouble", &RC::setDouble)
      .def("getVecDouble", &RC::getVecDouble)
      .def("setVecDouble", &RC::setVecDouble)
      .def("getString", &RC::getString)
      .def("setString", &RC::setString)
      .def("clearNamedVariable", &RC::clearNamedVariable)
      .def("modbusAddSignal", &RC::modbusAddSignal)
      .def("modbusDeleteSignal", &RC::modbusDeleteSignal)
      .def("modbusDeleteAllSignals", &RC::modbusDeleteAllSignals)
      .def("modbusGetSignalStatus", &RC::modbusGetSignalStatus)
      .def("modbusGetSignalNames", &RC::modbusGetSignalNames)
      .def("modbusGetSignalTypes", &RC::modbusGetSignalTypes)
      .def("modbusGetSignalValues", &RC::modbusGetSignalValues)
      .def("modbusGetSignalErrors", &RC::modbusGetSignalErrors)
      .def("modbusSendCustomCommand", &RC::modbusSendCustomCommand)
      .def("modbusSetDigitalInputAction", &RC::modbusSetDigitalInputAction)
      .def("modbusSetOutputRunstate", &RC::modbusSetOutputRunstate)
      .def("modbusSetOutputSignal", &RC::modbusSetOutputSignal)
      .def("modbusSetOutputSignalPulse", &RC::modbusSetOutputSignalPulse)
      .def("modbusSetSignalUpdateFrequency", &RC::modbusSetSignalUpdateFrequency);
}

}  // namespace pymorv
