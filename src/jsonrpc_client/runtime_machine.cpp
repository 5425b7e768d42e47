/*
 * Implements RuntimeMachine as remote calls for tasks, program execution, breakpoints, timers and
 * triggers: each method forwards its own name and its arguments as named parameters through invoke
 * and returns the converted reply. Task calls address a task by its integer tid, timers by name
 * and breakpoints by line number. No execution state is kept here, so the order of loadProgram,
 * runProgram, start, pause, resume and stop is enforced, if at all, by the remote.
 */
#include "morv/interfaces/runtime_machine.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

// Defines RuntimeMachine's handle constructors, so copies share one StubImpl.
QUOR_DEFINE_INTERFACE_SHAPE(RuntimeMachine)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;

using PlanContext = std::tuple<int, int, std::string>;

int RuntimeMachine::newTask(bool daemon) { return invoke<int>(impl_, "newTask", {{"daemon", daemon}}); }
int RuntimeMachine::deleteTask(int tid) { return invoke<int>(impl_, "deleteTask", {{"tid", tid}}); }
int RuntimeMachine::detachTask(int tid) { return invoke<int>(impl_, "detachTask", {{"tid", tid}}); }
bool RuntimeMachine::isTaskAlive(int tid) { return invoke<bool>(impl_, "isTaskAlive", {{"tid", tid}}); }
// Sends no parameters, so only the round trip and the remote's int reply happen here.
int RuntimeMachine::nop() { return invoke<int>(impl_, "nop"); }

int RuntimeMachine::setPlanContext(int tid, int lineno, const std::string& comment) {
  return invoke<int>(impl_, "setPlanContext", {{"tid", tid}, {"lineno", lineno}, {"comment", comment}});
}
int RuntimeMachine::gotoLine(int lineno) { return invoke<int>(impl_, "gotoLine", {{"lineno", lineno}}); }
// Read by position as two integers and a string: [2, 14, "note"] gives (2, 14, "note"), and a
// reply with fewer entries fails.
PlanContext RuntimeMachine::getAdvancePlanContext(int tid) {
  return invoke<PlanContext>(impl_, "getAdvancePlanContext", {{"tid", tid}});
}
int RuntimeMachine::getAdvancePtr(int tid) { return invoke<int>(impl_, "getAdvancePtr", {{"tid", tid}}); }
int RuntimeMachine::getMainPtr(int tid) { return invoke<int>(impl_, "getMainPtr", {{"tid", tid}}); }
PlanContext RuntimeMachine::getPlanContext(int tid) {
  return invoke<PlanContext>(impl_, "getPlanContext", {{"tid", tid}});
}
// Two strings are read by position from the reply array.
std::tuple<std::string, std::string> RuntimeMachine::getExecutionStatus() {
  return invoke<std::tuple<std::string, std::string>>(impl_, "getExecutionStatus");
}

int RuntimeMachine::loadProgram(const std::string& program) {
  return invoke<int>(impl_, "loadProgram", {{"program", program}});
}
int RuntimeMachine::runProgram() { return invoke<int>(impl_, "runProgram"); }
int RuntimeMachine::start() { return invoke<int>(impl_, "start"); }
int RuntimeMachine::stop() { return invoke<int>(impl_, "stop"); }
int RuntimeMachine::abort() { return invoke<int>(impl_, "abort"); }
int RuntimeMachine::pause() { return invoke<int>(impl_, "pause"); }
int RuntimeMachine::step() { return invoke<int>(impl_, "step"); }
// Sends the flag under "wait"; how it affects a later resume is decided remotely.
int RuntimeMachine::setResumeWait(bool wait) { return invoke<int>(impl_, "setResumeWait", {{"wait", wait}}); }
int RuntimeMachine::resume() { return invoke<int>(impl_, "resume"); }
// RuntimeState comes back by its wire name, read through core/json_forms.h.
RuntimeState RuntimeMachine::getStatus() { return invoke<RuntimeState>(impl_, "getStatus"); }

// Breakpoints are addressed only by line number, with no tid; clearBreakPoints removes them all in
// one call.
int RuntimeMachine::setBreakPoint(int lineno) { return invoke<int>(impl_, "setBreakPoint", {{"lineno", lineno}}); }
int RuntimeMachine::removeBreakPoint(int lineno) {
  return invoke<int>(impl_, "removeBreakPoint", {{"lineno", lineno}});
}
int RuntimeMachine::clearBreakPoints() { return invoke<int>(impl_, "clearBreakPoints"); }

int RuntimeMachine::timerStart(const std::string& name) { return invoke<int>(impl_, "timerStart", {{"name", name}}); }
int RuntimeMachine::timerStop(const std::string& name) { return invoke<int>(impl_, "timerStop", {{"name", name}}); }
int RuntimeMachine::timerReset(const std::string& name) { return invoke<int>(impl_, "timerReset", {{"name", name}}); }
int RuntimeMachine::timerDelete(const std::string& name) {
  return invoke<int>(impl_, "timerDelete", {{"name", name}});
}
// The timer is named the same way as in timerStart, and the reply is read as a number.
double RuntimeMachine::getTimer(const std::string& name) { return invoke<double>(impl_, "getTimer", {{"name", name}}); }

// Distance and delay go as numbers under their own keys; triggInterrupt sends the same pair.
int RuntimeMachine::triggBegin(double distance, double delay) {
  return invoke<int>(impl_, "triggBegin", {{"distance", distance}, {"delay", delay}});
}
int RuntimeMachine::triggEnd() { return invoke<int>(impl_, "triggEnd"); }
int RuntimeMachine::triggInterrupt(double distance, double delay) {
  return invoke<int>(impl_, "triggInterrupt", {{"distance", distance}, {"delay", delay}});
}
// The reply must be an array of integers.
std::vector<int> RuntimeMachine::getTriggInterrupts() { return invoke<std::vector<int>>(impl_, "getTriggInterrupts"); }

}  // namespace common_interface
}  // namespace quor
