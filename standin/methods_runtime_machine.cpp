// RuntimeMachine of the stand-in: a small model of the controller's runtime
// machine, shared by all clients. Programs do not execute; what is modelled
// is the state that callers (the legacy API above all) observe:
//
// - State, read by getStatus as a RuntimeState name: "Stopped" at first;
//   start (and runProgram, which needs a loaded program) go from Stopped to
//   "Running", pause from Running to "Paused", resume from Paused to
//   Running, step from Stopped or Paused to Paused (one line on), stop and
//   abort from anywhere to Stopped. Transitions are immediate, so the
//   passing states (Pausing, Stopping, ...) never show. Asking for what is
//   already so answers 0; a move the state forbids answers 1 (bad state).
// - getExecutionStatus: every command finishes at once, so the answer is
//   the bare name of the last request that was not a query (a name not
//   starting with "get", "is" or "has"), any class, and "FINISHED";
//   ("", "FINISHED") before the first command.
// - Tasks: task 0 is the main task and always alive; newTask answers the
//   next id (1, 2, ...); deleteTask and detachTask answer 5 for an unknown
//   id and 1 for task 0. Each task has a main and an advance line and a
//   comment: setPlanContext sets the main line and comment, gotoLine and
//   step move both lines of task 0; getPlanContext answers (tid, main line,
//   comment), getAdvancePlanContext (tid, advance line, comment), -1 lines
//   for an unknown task.
// - Break points are a set of lines; timers run on the stand-in's steady
//   clock and read in seconds (0 for an unknown name); triggBegin opens a
//   trigger section (forgetting the last one's interrupts), triggInterrupt
//   adds an interrupt whose id getTriggInterrupts lists, triggEnd closes it.
//
// A negative line, an empty name or program, and a negative or non-finite
// trigger distance or delay answer 5 (invalid argument) and change nothing;
// parameters of the wrong JSON form answer the error -32602.
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "catalog.h"
#include "params.h"

namespace morv_standin {

namespace {

using namespace params;
using Clock = std::chrono::steady_clock;

constexpr int kOk = 0;
constexpr int kBadState = 1;
constexpr int kInvalidArgument = 5;

struct Task {
  bool daemon = false;
  bool detached = false;
  int main_line = 0;
  int advance_line = 0;
  std::string comment;
};

struct Timer {
  bool running = false;
  Clock::duration elapsed{0};
  Clock::time_point since;

  Clock::duration read(Clock::time_point now) const { return running ? elapsed + (now - since) : elapsed; }
};

struct RuntimeModel {
  std::mutex mutex;  // guards everything below
  std::string state = "Stopped";
  std::string program;
  bool resume_wait = false;
  std::map<int, Task> tasks{{0, Task{}}};
  int next_tid = 1;
  std::set<int> break_points;
  std::map<std::string, Timer> timers;
  bool trigg_open = false;
  std::vector<int> interrupts;
  int next_interrupt = 1;
  std::string last_command;  // of any class, for getExecutionStatus
};

using Body = std::function<json(RuntimeModel&, const json&)>;

bool validTrigger(double distance, double delay) {
  return std::isfinite(distance) && std::isfinite(delay) && distance >= 0.0 && delay >= 0.0;
}

/// Moves Stopped -> Running; Running stays; anything else is refused.
json startFrom(RuntimeModel& m) {
  if (m.state == "Running") return kOk;
  if (m.state != "Stopped") return kBadState;
  m.state = "Running";
  return kOk;
}

json planContext(const RuntimeModel& m, int tid, bool advance) {
  const auto it = m.tasks.find(tid);
  if (it == m.tasks.end()) return json::array({-1, -1, ""});
  return json::array({tid, advance ? it->second.advance_line : it->second.main_line, it->second.comment});
}

/// Keeps the bare name of a request that commands something (not a query).
void noteCommand(RuntimeModel& m, const std::string& method) {
  const std::string bare = method.substr(method.rfind('.') + 1);  // npos + 1 == 0
  const bool query = bare.rfind("get", 0) == 0 || bare.rfind("is", 0) == 0 || bare.rfind("has", 0) == 0;
  if (!query) m.last_command = bare;
}

void addTaskMethods(const std::function<void(const std::string&, Body)>& add) {
  add("newTask", [](RuntimeModel& m, const json& p) {
    Task task;
    task.daemon = flag(p, "daemon");
    const int tid = m.next_tid++;
    m.tasks[tid] = task;
    return json(tid);
  });
  const auto removable = [](RuntimeModel& m, int tid) -> int {
    if (tid == 0) return kBadState;
    return m.tasks.count(tid) != 0 ? kOk : kInvalidArgument;
  };
  add("deleteTask", [removable](RuntimeModel& m, const json& p) {
    const int tid = integer(p, "tid");
    const int status = removable(m, tid);
    if (status == kOk) m.tasks.erase(tid);
    return json(status);
  });
  add("detachTask", [removable](RuntimeModel& m, const json& p) {
    const int tid = integer(p, "tid");
    const int status = removable(m, tid);
    if (status == kOk) m.tasks[tid].detached = true;
    return json(status);
  });
  add("isTaskAlive", [](RuntimeModel& m, const json& p) { return json(m.tasks.count(integer(p, "tid")) != 0); });
  add("nop", [](RuntimeModel&, const json&) { return json(kOk); });
  add("setPlanContext", [](RuntimeModel& m, const json& p) {
    const int tid = integer(p, "tid");
    const int lineno = integer(p, "lineno");
    const std::string comment = text(p, "comment");
    const auto it = m.tasks.find(tid);
    if (it == m.tasks.end() || lineno < 0) return json(kInvalidArgument);
    it->second.main_line = lineno;
    it->second.comment = comment;
    return json(kOk);
  });
  add("gotoLine", [](RuntimeModel& m, const json& p) {
    const int lineno = integer(p, "lineno");
    if (lineno < 0) return json(kInvalidArgument);
    m.tasks[0].main_line = m.tasks[0].advance_line = lineno;
    return json(kOk);
  });
  add("getAdvancePlanContext", [](RuntimeModel& m, const json& p) { return planContext(m, integer(p, "tid"), true); });
  add("getPlanContext", [](RuntimeModel& m, const json& p) { return planContext(m, integer(p, "tid"), false); });
  add("getAdvancePtr", [](RuntimeModel& m, const json& p) { return planContext(m, integer(p, "tid"), true)[1]; });
  add("getMainPtr", [](RuntimeModel& m, const json& p) { return planContext(m, integer(p, "tid"), false)[1]; });
}

void addExecutionMethods(const std::function<void(const std::string&, Body)>& add) {
  add("loadProgram", [](RuntimeModel& m, const json& p) {
    const std::string program = text(p, "program");
    if (program.empty()) return json(kInvalidArgument);
    if (m.state != "Stopped") return json(kBadState);
    m.program = program;
    m.tasks[0].main_line = m.tasks[0].advance_line = 0;
    return json(kOk);
  });
  add("runProgram", [](RuntimeModel& m, const json&) { return m.program.empty() ? json(kBadState) : startFrom(m); });
  add("start", [](RuntimeModel& m, const json&) { return startFrom(m); });
  const auto halt = [](RuntimeModel& m, const json&) {
    m.state = "Stopped";
    return json(kOk);
  };
  add("stop", halt);
  add("abort", halt);
  add("pause", [](RuntimeModel& m, const json&) {
    if (m.state == "Stopped") return json(kBadState);
    m.state = "Paused";
    return json(kOk);
  });
  add("step", [](RuntimeModel& m, const json&) {
    if (m.state == "Running") return json(kBadState);
    Task& main = m.tasks[0];
    main.advance_line = ++main.main_line;
    m.state = "Paused";
    return json(kOk);
  });
  add("setResumeWait", [](RuntimeModel& m, const json& p) {
    m.resume_wait = flag(p, "wait");
    return json(kOk);
  });
  add("resume", [](RuntimeModel& m, const json&) {
    if (m.state == "Stopped") return json(kBadState);
    m.state = "Running";
    return json(kOk);
  });
  add("getStatus", [](RuntimeModel& m, const json&) { return json(m.state); });
}

void addBreakPointAndTimerMethods(const std::function<void(const std::string&, Body)>& add) {
  add("setBreakPoint", [](RuntimeModel& m, const json& p) {
    const int lineno = integer(p, "lineno");
    if (lineno < 0) return json(kInvalidArgument);
    m.break_points.insert(lineno);
    return json(kOk);
  });
  add("removeBreakPoint", [](RuntimeModel& m, const json& p) {
    return json(m.break_points.erase(integer(p, "lineno")) != 0 ? kOk : kInvalidArgument);
  });
  add("clearBreakPoints", [](RuntimeModel& m, const json&) {
    m.break_points.clear();
    return json(kOk);
  });

  add("timerStart", [](RuntimeModel& m, const json& p) {
    const std::string name = text(p, "name");
    if (name.empty()) return json(kInvalidArgument);
    Timer& timer = m.timers[name];
    if (!timer.running) {
      timer.running = true;
      timer.since = Clock::now();
    }
    return json(kOk);
  });
  // The other timer commands act on an existing timer only.
  const auto onTimer = [&add](const char* method, std::function<void(Timer&, Clock::time_point)> act) {
    add(method, [act](RuntimeModel& m, const json& p) {
      const auto it = m.timers.find(text(p, "name"));
      if (it == m.timers.end()) return json(kInvalidArgument);
      act(it->second, Clock::now());
      return json(kOk);
    });
  };
  onTimer("timerStop", [](Timer& t, Clock::time_point now) {
    t.elapsed = t.read(now);
    t.running = false;
  });
  onTimer("timerReset", [](Timer& t, Clock::time_point now) {
    t.elapsed = Clock::duration(0);
    t.since = now;
  });
  add("timerDelete", [](RuntimeModel& m, const json& p) {
    return json(m.timers.erase(text(p, "name")) != 0 ? kOk : kInvalidArgument);
  });
  add("getTimer", [](RuntimeModel& m, const json& p) {
    const auto it = m.timers.find(text(p, "name"));
    if (it == m.timers.end()) return json(0.0);
    return json(std::chrono::duration<double>(it->second.read(Clock::now())).count());
  });
}

void addTriggerMethods(const std::function<void(const std::string&, Body)>& add) {
  add("triggBegin", [](RuntimeModel& m, const json& p) {
    if (!validTrigger(number(p, "distance"), number(p, "delay"))) return json(kInvalidArgument);
    if (m.trigg_open) return json(kBadState);
    m.trigg_open = true;
    m.interrupts.clear();
    return json(kOk);
  });
  add("triggEnd", [](RuntimeModel& m, const json&) {
    if (!m.trigg_open) return json(kBadState);
    m.trigg_open = false;
    return json(kOk);
  });
  add("triggInterrupt", [](RuntimeModel& m, const json& p) {
    if (!validTrigger(number(p, "distance"), number(p, "delay"))) return json(kInvalidArgument);
    m.interrupts.push_back(m.next_interrupt++);
    return json(kOk);
  });
  add("getTriggInterrupts", [](RuntimeModel& m, const json&) { return json(m.interrupts); });
}

}  // namespace

void addRuntimeMachineMethods(RpcService& service) {
  const auto model = std::make_shared<RuntimeModel>();
  const std::function<void(const std::string&, Body)> add = [&service, model](const std::string& method, Body body) {
    service.addMethod("RuntimeMachine." + method, checked([model, body = std::move(body)](const json& p) {
                        std::lock_guard<std::mutex> guard(model->mutex);
                        return MethodResult(body(*model, p));
                      }));
  };
  addTaskMethods(add);
  addExecutionMethods(add);
  addBreakPointAndTimerMethods(add);
  addTriggerMethods(add);
  service.observeMethods([model](const std::string& method) {
    std::lock_guard<std::mutex> guard(model->mutex);
    noteCommand(*model, method);
  });
  add("getExecutionStatus", [](RuntimeModel& m, const json&) { return json::array({m.last_command, "FINISHED"}); });
}

}  // namespace morv_standin
