// The stand-in's runtime machine as the legacy API and examples see it:
// its state moves with the commands, commands report FINISHED, and tasks,
// line pointers, timers, break points and triggers read back.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"

namespace {

using quor::common_interface::RuntimeMachine;
using quor::common_interface::RuntimeState;
using Plan = std::tuple<int, int, std::string>;

using RuntimeModel = runtime_registers::Standin;

// Each step runs one command and checks its status and the state afterwards. In every row with
// status 1, the state stays as it was.
TEST_F(RuntimeModel, CommandsMoveTheStateAsTheStatusReports) {
  // Maps command names to calls so that the step table can name its commands as strings.
  const std::map<std::string, std::function<int(RuntimeMachine&)>> command = {
      {"start", [](RuntimeMachine& r) { return r.start(); }},
      {"runProgram", [](RuntimeMachine& r) { return r.runProgram(); }},
      {"load", [](RuntimeMachine& r) { return r.loadProgram("movej(q)"); }},
      {"pause", [](RuntimeMachine& r) { return r.pause(); }},
      {"resume", [](RuntimeMachine& r) { return r.resume(); }},
      {"step", [](RuntimeMachine& r) { return r.step(); }},
      {"stop", [](RuntimeMachine& r) { return r.stop(); }},
      {"abort", [](RuntimeMachine& r) { return r.abort(); }},
  };
  struct Step {
    const char* command;
    int status;
    RuntimeState after;
  };
  // start and pause repeat with status 0. A load while Running is refused, so runProgram is
  // refused until a load while Stopped succeeds. step moves a Stopped machine to Paused but is
  // refused while Running.
  const std::vector<Step> steps = {
      {"pause", 1, RuntimeState::Stopped},     {"resume", 1, RuntimeState::Stopped},
      {"start", 0, RuntimeState::Running},     {"start", 0, RuntimeState::Running},
      {"load", 1, RuntimeState::Running},      {"pause", 0, RuntimeState::Paused},
      {"pause", 0, RuntimeState::Paused},      {"start", 1, RuntimeState::Paused},
      {"step", 0, RuntimeState::Paused},       {"resume", 0, RuntimeState::Running},
      {"step", 1, RuntimeState::Running},      {"stop", 0, RuntimeState::Stopped},
      {"runProgram", 1, RuntimeState::Stopped}, {"load", 0, RuntimeState::Stopped},
      {"runProgram", 0, RuntimeState::Running}, {"abort", 0, RuntimeState::Stopped},
      {"step", 0, RuntimeState::Paused},       {"stop", 0, RuntimeState::Stopped},
  };
  // The machine starts Stopped, before any command.
  EXPECT_EQ(runtime->getStatus(), RuntimeState::Stopped);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].command);
    // command.at throws if a step names a command that the map lacks.
    EXPECT_EQ(command.at(steps[i].command)(*runtime), steps[i].status);
    EXPECT_EQ(runtime->getStatus(), steps[i].after);
  }
}

TEST_F(RuntimeModel, ExecutionStatusNamesTheLastCommandAsFinished) {
  using Status = std::tuple<std::string, std::string>;
  // Before any command, the name is empty but the state already reads FINISHED.
  EXPECT_EQ(runtime->getExecutionStatus(), Status("", "FINISHED"));
  runtime->start();
  runtime->getStatus();  // queries are no commands
  runtime->isTaskAlive(0);
  EXPECT_EQ(runtime->getExecutionStatus(), Status("start", "FINISHED"));
  // A command of a robot's interface counts too, as the legacy tool-offset
  // setter expects.
  rawCall("rob1.RobotConfig.setTcpOffset", {{"offset", {0.0, 0.0, 0.1, 0.0, 0.0, 0.0}}});
  EXPECT_EQ(runtime->getExecutionStatus(), Status("setTcpOffset", "FINISHED"));
  // A second read gives the same tuple, so reading does not clear the last command.
  EXPECT_EQ(runtime->getExecutionStatus(), Status("setTcpOffset", "FINISHED"));
}

TEST_F(RuntimeModel, TasksKeepTheirPlanContexts) {
  // Task 0 exists from the start. New tasks are numbered 1 and 2 in creation order, whatever their
  // flag.
  EXPECT_TRUE(runtime->isTaskAlive(0));
  const int first = runtime->newTask(false);
  const int second = runtime->newTask(true);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(runtime->isTaskAlive(second));

  // setPlanContext sets the task's main pointer to the given line, while its advance pointer stays
  // 0.
  EXPECT_EQ(runtime->setPlanContext(first, 15, "weld seam"), 0);
  EXPECT_EQ(runtime->getPlanContext(first), Plan(first, 15, "weld seam"));
  EXPECT_EQ(runtime->getMainPtr(first), 15);
  EXPECT_EQ(runtime->getAdvancePtr(first), 0);
  // A negative line or an unknown task id is refused with 5.
  EXPECT_EQ(runtime->setPlanContext(first, -1, ""), 5);
  EXPECT_EQ(runtime->setPlanContext(99, 1, ""), 5);

  EXPECT_EQ(runtime->gotoLine(7), 0);
  EXPECT_EQ(runtime->getAdvancePlanContext(0), Plan(0, 7, ""));
  EXPECT_EQ(runtime->step(), 0);
  EXPECT_EQ(runtime->getMainPtr(0), 8);
  EXPECT_EQ(runtime->getAdvancePtr(0), 8);
  EXPECT_EQ(runtime->gotoLine(-2), 5);

  // Deleting an already deleted task gives 5. Task 0 can be neither deleted nor detached, and both
  // attempts give 1.
  EXPECT_EQ(runtime->detachTask(first), 0);
  EXPECT_EQ(runtime->deleteTask(first), 0);
  EXPECT_FALSE(runtime->isTaskAlive(first));
  EXPECT_EQ(runtime->deleteTask(first), 5);
  EXPECT_EQ(runtime->deleteTask(0), 1);
  EXPECT_EQ(runtime->detachTask(0), 1);
  // A deleted task reads back as (-1, -1, "") with main pointer -1.
  EXPECT_EQ(runtime->getPlanContext(first), Plan(-1, -1, ""));
  EXPECT_EQ(runtime->getMainPtr(first), -1);
  EXPECT_EQ(runtime->nop(), 0);
}

TEST_F(RuntimeModel, TimersBreakPointsAndTriggersReadBack) {
  EXPECT_EQ(runtime->timerStart("cycle"), 0);
  const double running_a = runtime->getTimer("cycle");
  const double running_b = runtime->getTimer("cycle");
  EXPECT_GE(running_a, 0.0);
  // A running timer reads non-decreasing values.
  EXPECT_GE(running_b, running_a);
  EXPECT_EQ(runtime->timerStop("cycle"), 0);
  const double stopped = runtime->getTimer("cycle");
  EXPECT_EQ(runtime->getTimer("cycle"), stopped);  // a stopped timer holds its value
  EXPECT_EQ(runtime->timerReset("cycle"), 0);
  EXPECT_EQ(runtime->getTimer("cycle"), 0.0);
  EXPECT_EQ(runtime->timerDelete("cycle"), 0);
  // Once the timer is deleted, deleting or stopping it again gives 5 and reading it gives 0.0. An
  // empty name cannot start a timer.
  EXPECT_EQ(runtime->timerDelete("cycle"), 5);
  EXPECT_EQ(runtime->timerStop("cycle"), 5);
  EXPECT_EQ(runtime->getTimer("cycle"), 0.0);
  EXPECT_EQ(runtime->timerStart(""), 5);

  EXPECT_EQ(runtime->setBreakPoint(3), 0);
  EXPECT_EQ(runtime->removeBreakPoint(3), 0);
  // Removing an absent break point or setting a negative line gives 5. clearBreakPoints removes
  // every line, including 4.
  EXPECT_EQ(runtime->removeBreakPoint(3), 5);
  EXPECT_EQ(runtime->setBreakPoint(-1), 5);
  EXPECT_EQ(runtime->setBreakPoint(4), 0);
  EXPECT_EQ(runtime->clearBreakPoints(), 0);
  EXPECT_EQ(runtime->removeBreakPoint(4), 5);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Ending with no open trigger gives 1, and beginning while one is open also gives 1.
  EXPECT_EQ(runtime->triggEnd(), 1);
  EXPECT_EQ(runtime->triggBegin(0.1, 0.0), 0);
  EXPECT_EQ(runtime->triggBegin(0.1, 0.0), 1);
  // Interrupts are numbered 1 and 2 in order. A negative distance or NaN is refused with 5 and
  // gets no number.
  EXPECT_EQ(runtime->triggInterrupt(0.2, 0.5), 0);
  EXPECT_EQ(runtime->triggInterrupt(0.3, 0.5), 0);
  EXPECT_EQ(runtime->triggInterrupt(-0.3, 0.5), 5);
  EXPECT_EQ(runtime->triggInterrupt(0.3, nan), 5);
  EXPECT_EQ(runtime->getTriggInterrupts(), (std::vector<int>{1, 2}));
  EXPECT_EQ(runtime->triggEnd(), 0);
  // After triggEnd, a NaN distance is refused, and a fresh triggBegin starts with an empty
  // interrupt list.
  EXPECT_EQ(runtime->triggBegin(nan, 0.0), 5);
  EXPECT_EQ(runtime->triggBegin(0.0, 0.0), 0);
  EXPECT_TRUE(runtime->getTriggInterrupts().empty());
  EXPECT_EQ(runtime->setResumeWait(true), 0);
}

}  // namespace
