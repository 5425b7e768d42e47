// RuntimeMachine: the controller's runtime machine, which loads and runs
// programs. One object per RpcClient, from MorvApi::getRuntimeMachine().
// Every method sends exactly one request ("RuntimeMachine.<method>") on the
// caller's thread and returns the controller's answer [Blocking]; it raises
// MorvException when the call fails (a controller error keeps its code,
// every client-side failure carries -1).
//
// Task ids, line numbers, timer names and trigger distances go to the
// controller unchanged; it alone judges them. An `int` result is the
// controller's status (0: accepted) unless the method says otherwise.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "morv/core/enums.h"
#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT RuntimeMachine {
  QUOR_INTERFACE_SHAPE(RuntimeMachine)

  // --- tasks ---------------------------------------------------------------
  /// Creates a task; the result is its task id as the controller reports it.
  int newTask(bool daemon);
  int deleteTask(int tid);
  int detachTask(int tid);
  bool isTaskAlive(int tid);
  /// Does nothing on the controller; a cheap round trip.
  int nop();

  // --- plan context and line pointers --------------------------------------
  int setPlanContext(int tid, int lineno, const std::string& comment);
  int gotoLine(int lineno);
  /// (task id, line number, comment) of the task's advance pointer.
  std::tuple<int, int, std::string> getAdvancePlanContext(int tid);
  int getAdvancePtr(int tid);
  int getMainPtr(int tid);
  /// (task id, line number, comment) of the task's main pointer.
  std::tuple<int, int, std::string> getPlanContext(int tid);
  /// (command, its state), for example ("setTcpOffset", "FINISHED"). An
  /// answer that is not an array of at least two strings raises (-1).
  std::tuple<std::string, std::string> getExecutionStatus();

  // --- program execution ---------------------------------------------------
  int loadProgram(const std::string& program);
  int runProgram();
  int start();
  int stop();
  int abort();
  int pause();
  int step();
  int setResumeWait(bool wait);
  int resume();
  /// Never fails on the answer's content: a name the enumeration does not
  /// read ("Stepping" included) gives Running.
  RuntimeState getStatus();

  // --- break points ----------------------------------------------------------
  int setBreakPoint(int lineno);
  int removeBreakPoint(int lineno);
  int clearBreakPoints();

  // --- named timers ----------------------------------------------------------
  int timerStart(const std::string& name);
  int timerStop(const std::string& name);
  int timerReset(const std::string& name);
  int timerDelete(const std::string& name);
  /// The timer's value as the controller reports it.
  double getTimer(const std::string& name);

  // --- triggers (spelt "trigg" by the controller) --------------------------
  int triggBegin(double distance, double delay);
  int triggEnd();
  int triggInterrupt(double distance, double delay);
  std::vector<int> getTriggInterrupts();
};

}  // namespace common_interface
}  // namespace quor
