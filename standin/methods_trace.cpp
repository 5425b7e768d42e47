// Trace of the stand-in: alarm, popup and textmsg post a message to the
// robot's queue; peek(num, last_time) answers, oldest first, at most num of
// the messages whose timestamp is after last_time. Timestamps are the
// system clock in ms, made strictly increasing so that the last one seen
// is a sound last_time. Levels are kept as posted (a name).
//   alarm    level, code and args as given
//   popup    the level, code 0, args [title, msg, mode as text]
//   textmsg  INFO, code 0, args [msg]
#include <algorithm>
#include <chrono>

#include "params.h"
#include "catalog.h"
#include "morv/core/error.h"

namespace morv_standin {

namespace {
using quor::common_interface::MORV_OK;

std::string levelName(const json& p) { return params::text(p, "level"); }

void post(RobotModel& r, std::string level, int code, std::vector<std::string> args) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  r.trace_last_timestamp = std::max(ms, r.trace_last_timestamp + 1);
  r.trace_messages.push_back({r.trace_last_timestamp, std::move(level), code, std::move(args)});
  if (r.trace_messages.size() > RobotModel::kMaxTraceMessages) r.trace_messages.pop_front();
}
}  // namespace

void addTraceMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  const std::string prefix = robot->name + ".Trace.";
  const auto method = [&](const char* name, std::function<json(RobotModel&, const json&)> body) {
    service.addMethod(prefix + name, params::checked([robot, body = std::move(body)](const json& p) {
                        std::lock_guard<std::mutex> lock(robot->mutex);
                        return body(*robot, p);
                      }));
  };
  method("alarm", [](RobotModel& r, const json& p) {
    std::vector<std::string> args = params::texts(p, "args");
    post(r, levelName(p), static_cast<int>(params::integer(p, "code")), std::move(args));
    return json(MORV_OK);
  });
  method("popup", [](RobotModel& r, const json& p) {
    const std::string mode = std::to_string(params::integer(p, "mode"));
    post(r, levelName(p), 0, {params::text(p, "title"), params::text(p, "msg"), mode});
    return json(MORV_OK);
  });
  method("textmsg", [](RobotModel& r, const json& p) {
    post(r, "INFO", 0, {params::text(p, "msg")});
    return json(MORV_OK);
  });
  method("peek", [](RobotModel& r, const json& p) {
    const uint64_t num = params::unsigned64(p, "num");
    const uint64_t last_time = params::unsigned64(p, "last_time");
    json messages = json::array();
    for (const auto& m : r.trace_messages) {
      if (messages.size() >= num) break;
      if (m.timestamp <= last_time) continue;
      messages.push_back(
          {{"level", m.level}, {"timestamp", m.timestamp}, {"code", m.code}, {"source", r.name}, {"args", m.args}});
    }
    return messages;
  });
}

}  // namespace morv_standin
