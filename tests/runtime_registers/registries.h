// Every method of RuntimeMachine and RegisterControl, by name, callable
// with its arguments as JSON (which also proves each exact signature
// exists), in the order the classes declare them.
#pragma once

#include "conformance.h"
#include "morv/interfaces/register_control.h"
#include "morv/interfaces/runtime_machine.h"

namespace conformance {

// A char result compares as the signed byte it travels as, whether or not
// char is signed here.
template <>
struct Out<char> {
  // The inner cast fixes the range at -128..127 before widening. On the usual two's-complement
  // targets a char with bit pattern 0xC8 becomes -56, while casting straight to int would give 200
  // wherever char is unsigned. A 0x80 byte likewise yields -128, the low end of the range.
  // Widening to int last makes the JSON value an integer, so it compares as a number against a
  // case's expected result. Keep both casts and their order, or char results compare differently
  // on targets whose char signedness differs.
  static json to(const char& c) { return static_cast<int>(static_cast<signed char>(c)); }
};

}  // namespace conformance

namespace runtime_registers {

using conformance::invoker;
using quor::common_interface::RegisterControl;
using quor::common_interface::RuntimeMachine;

// Each row maps a bare method name to an invoker built from the member pointer. Naming a member
// that does not exist is therefore a compile error in this header, not a run-time failure. Rows
// are written by hand, so a method added to RuntimeMachine is not covered until a row is added
// here. As an inline variable, the table is one object shared by every translation unit that
// includes this header, so several test files can use it without duplicate definitions.
// test_conformance.cpp passes it to runCases with the cases loaded for "RuntimeMachine".
inline const conformance::Registry<RuntimeMachine> kRuntimeMachine = {
    {"newTask", invoker(&RuntimeMachine::newTask)},
    {"deleteTask", invoker(&RuntimeMachine::deleteTask)},
    {"detachTask", invoker(&RuntimeMachine::detachTask)},
    {"isTaskAlive", invoker(&RuntimeMachine::isTaskAlive)},
    {"nop", invoker(&RuntimeMachine::nop)},
    {"setPlanContext", invoker(&RuntimeMachine::setPlanContext)},
    {"gotoLine", invoker(&RuntimeMachine::gotoLine)},
    {"getAdvancePlanContext", invoker(&RuntimeMachine::getAdvancePlanContext)},
    {"getAdvancePtr", invoker(&RuntimeMachine::getAdvancePtr)},
    {"getMainPtr", invoker(&RuntimeMachine::getMainPtr)},
    {"getPlanContext", invoker(&RuntimeMachine::getPlanContext)},
    {"getExecutionStatus", invoker(&RuntimeMachine::getExecutionStatus)},
    {"loadProgram", invoker(&RuntimeMachine::loadProgram)},
    {"runProgram", invoker(&RuntimeMachine::runProgram)},
    {"start", invoker(&RuntimeMachine::start)},
    {"stop", invoker(&RuntimeMachine::stop)},
    {"abort", invoker(&RuntimeMachine::abort)},
    {"pause", invoker(&RuntimeMachine::pause)},
    {"step", invoker(&RuntimeMachine::step)},
    {"setResumeWait", invoker(&RuntimeMachine::setResumeWait)},
    {"resume", invoker(&RuntimeMachine::resume)},
    {"getStatus", invoker(&RuntimeMachine::getStatus)},
    {"setBreakPoint", invoker(&RuntimeMachine::setBreakPoint)},
    {"removeBreakPoint", invoker(&RuntimeMachine::removeBreakPoint)},
    {"clearBreakPoints", invoker(&RuntimeMachine::clearBreakPoints)},
    {"timerStart", invoker(&RuntimeMachine::timerStart)},
    {"timerStop", invoker(&RuntimeMachine::timerStop)},
    {"timerReset", invoker(&RuntimeMachine::timerReset)},
    {"timerDelete", invoker(&RuntimeMachine::timerDelete)},
    {"getTimer", invoker(&RuntimeMachine::getTimer)},
    {"triggBegin", invoker(&RuntimeMachine::triggBegin)},
    {"triggEnd", invoker(&RuntimeMachine::triggEnd)},
    {"triggInterrupt", invoker(&RuntimeMachine::triggInterrupt)},
    {"getTriggInterrupts", invoker(&RuntimeMachine::getTriggInterrupts)},
};

// This table has the same shape as the RuntimeMachine one, for RegisterControl, and is likewise
// kept by hand; a renamed or removed member breaks the build here. Its keys use the same spellings
// that test_register_model.cpp puts after "RegisterControl." in its raw requests, such as
// setFloatInput, setVecChar and modbusSendCustomCommand. Getters and setters come in pairs for
// each register kind and each named-variable type, followed by the Modbus signal methods.
// test_conformance.cpp runs this table against the cases loaded for "RegisterControl".
inline const conformance::Registry<RegisterControl> kRegisterControl = {
    {"getBoolInput", invoker(&RegisterControl::getBoolInput)},
    {"setBoolInput", invoker(&RegisterControl::setBoolInput)},
    {"getInt32Input", invoker(&RegisterControl::getInt32Input)},
    {"setInt32Input", invoker(&RegisterControl::setInt32Input)},
    {"getFloatInput", invoker(&RegisterControl::getFloatInput)},
    {"setFloatInput", invoker(&RegisterControl::setFloatInput)},
    {"getDoubleInput", invoker(&RegisterControl::getDoubleInput)},
    {"setDoubleInput", invoker(&RegisterControl::setDoubleInput)},
    {"getBoolOutput", invoker(&RegisterControl::getBoolOutput)},
    {"setBoolOutput", invoker(&RegisterControl::setBoolOutput)},
    {"getInt32Output", invoker(&RegisterControl::getInt32Output)},
    {"setInt32Output", invoker(&RegisterControl::setInt32Output)},
    {"getFloatOutput", invoker(&RegisterControl::getFloatOutput)},
    {"setFloatOutput", invoker(&RegisterControl::setFloatOutput)},
    {"getDoubleOutput", invoker(&RegisterControl::getDoubleOutput)},
    {"setDoubleOutput", invoker(&RegisterControl::setDoubleOutput)},
    {"getInt16Register", invoker(&RegisterControl::getInt16Register)},
    {"setInt16Register", invoker(&RegisterControl::setInt16Register)},
    {"variableUpdated", invoker(&RegisterControl::variableUpdated)},
    {"hasNamedVariable", invoker(&RegisterControl::hasNamedVariable)},
    {"getNamedVariableType", invoker(&RegisterControl::getNamedVariableType)},
    {"getBool", invoker(&RegisterControl::getBool)},
    {"setBool", invoker(&RegisterControl::setBool)},
    {"getVecChar", invoker(&RegisterControl::getVecChar)},
    {"setVecChar", invoker(&RegisterControl::setVecChar)},
    {"getInt32", invoker(&RegisterControl::getInt32)},
    {"setInt32", invoker(&RegisterControl::setInt32)},
    {"getVecInt32", invoker(&RegisterControl::getVecInt32)},
    {"setVecInt32", invoker(&RegisterControl::setVecInt32)},
    {"getFloat", invoker(&RegisterControl::getFloat)},
    {"setFloat", invoker(&RegisterControl::setFloat)},
    {"getVecFloat", invoker(&RegisterControl::getVecFloat)},
    {"setVecFloat", invoker(&RegisterControl::setVecFloat)},
    {"getDouble", invoker(&RegisterControl::getDouble)},
    {"setDouble", invoker(&RegisterControl::setDouble)},
    {"getVecDouble", invoker(&RegisterControl::getVecDouble)},
    {"setVecDouble", invoker(&RegisterControl::setVecDouble)},
    {"getString", invoker(&RegisterControl::getString)},
    {"setString", invoker(&RegisterControl::setString)},
    {"clearNamedVariable", invoker(&RegisterControl::clearNamedVariable)},
    {"modbusAddSignal", invoker(&RegisterControl::modbusAddSignal)},
    {"modbusDeleteSignal", invoker(&RegisterControl::modbusDeleteSignal)},
    {"modbusDeleteAllSignals", invoker(&RegisterControl::modbusDeleteAllSignals)},
    {"modbusGetSignalStatus", invoker(&RegisterControl::modbusGetSignalStatus)},
    {"modbusGetSignalNames", invoker(&RegisterControl::modbusGetSignalNames)},
    {"modbusGetSignalTypes", invoker(&RegisterControl::modbusGetSignalTypes)},
    {"modbusGetSignalValues", invoker(&RegisterControl::modbusGetSignalValues)},
    {"modbusGetSignalErrors", invoker(&RegisterControl::modbusGetSignalErrors)},
    {"modbusSendCustomCommand", invoker(&RegisterControl::modbusSendCustomCommand)},
    {"modbusSetDigitalInputAction", invoker(&RegisterControl::modbusSetDigitalInputAction)},
    {"modbusSetOutputRunstate", invoker(&RegisterControl::modbusSetOutputRunstate)},
    {"modbusSetOutputSignal", invoker(&RegisterControl::modbusSetOutputSignal)},
    {"modbusSetOutputSignalPulse", invoker(&RegisterControl::modbusSetOutputSignalPulse)},
    {"modbusSetSignalUpdateFrequency", invoker(&RegisterControl::modbusSetSignalUpdateFrequency)},
};

}  // namespace runtime_registers
