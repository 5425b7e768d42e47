// Trace: the controller's messages for one robot. Obtained from
// RobotInterface::getTrace(). alarm, popup and textmsg post a message;
// peek fetches messages as RobotMsg records. Every method sends one request
// [Blocking] and raises MorvException when the remote call fails (for peek
// also when any element of the answer is not a well-formed message: no
// partial list is returned). An `int` result is the controller's result
// code (0: success); a non-zero code raises nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morv/core/export.h"
#include "morv/core/records.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT Trace {
  QUOR_INTERFACE_SHAPE(Trace)

  /// The level travels by name; a value outside the table goes as "FATAL".
  int alarm(TraceLevel level, int code, const std::vector<std::string>& args);
  int popup(TraceLevel level, const std::string& title, const std::string& msg, int mode);
  int textmsg(const std::string& msg);
  /// Both numbers go as unsigned JSON integers over their full range.
  std::vector<RobotMsg> peek(std::uint64_t num, std::uint64_t last_time);
};

}  // namespace common_interface
}  // namespace quor
