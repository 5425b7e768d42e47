#include "morv/interfaces/trace.h"

#include "core/json_forms.h"
#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(Trace)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;
using jsonrpc_client::invokeWith;

int Trace::alarm(TraceLevel level, int code, const std::vector<std::string>& args) {
  return invoke<int>(impl_, "alarm", {{"level", level}, {"code", code}, {"args", args}});
}
int Trace::popup(TraceLevel level, const std::string& title, const std::string& msg, int mode) {
  return invoke<int>(impl_, "popup", {{"level", level}, {"title", title}, {"msg", msg}, {"mode", mode}});
}
int Trace::textmsg(const std::string& msg) { return invoke<int>(impl_, "textmsg", {{"msg", msg}}); }

// Each element through RobotMsg's own reader; the first bad one fails the
// whole call.
std::vector<RobotMsg> Trace::peek(std::uint64_t num, std::uint64_t last_time) {
  return invokeWith(impl_, "peek", {{"num", num}, {"last_time", last_time}},
                    [](const nlohmann::json& r) { return r.get<std::vector<RobotMsg>>(); });
}

}  // namespace common_interface
}  // namespace quor
