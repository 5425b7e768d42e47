// The client API's exception, the controller's result codes and the texts of
// result codes and controller message codes.
#pragma once

#include <exception>
#include <string>

#include "morv/core/export.h"

namespace quor {
namespace common_interface {

/// Results of interface commands as the controller returns them (0: success).
enum MorvErrorCodes : int {
  MORV_OK = 0,
  MORV_BAD_STATE = 1,
  MORV_QUEUE_FULL = 2,
  MORV_BUSY = 3,
  MORV_TIMEOUT = 4,
  MORV_INVL_ARGUMENT = 5,
  MORV_NOT_IMPLETEMENT = 6,
  MORV_NO_ACCESS = 7,
  MORV_CONN_REFUSED = 8,
  MORV_CONN_RESET = 9,
  MORV_INPROGRESS = 10,
  MORV_EIO = 11,
  MORV_NOBUFFS = 12,
  MORV_REQUEST_IGNORE = 13,
  MORV_ALGORITHM_PLAN_FAILED = 14,
  MORV_VERSION_INCOMPAT = 15,
  MORV_DIMENSION_ERR = 16,
  MORV_SINGULAR_ERR = 17,
  MORV_POS_BOUND_ERR = 18,
  MORV_INIT_POS_ERR = 19,
  MORV_ELP_SETTING_ERR = 20,
  MORV_TRAJ_GEN_FAIL = 21,
  MORV_TRAJ_SELF_COLLISION = 22,
  MORV_IK_NO_CONVERGE = 23,
  MORV_IK_OUT_OF_RANGE = 24,
  MORV_IK_CONFIG_DISMATCH = 25,
  MORV_IK_JACOBIAN_FAILED = 26,
  MORV_IK_NO_SOLU = 27,
  MORV_IK_UNKOWN_ERROR = 28,
  MORV_ERR_UNKOWN = 99999,
};

/// The one exception of the client API: a failed remote call, a failure of
/// the RPC channel, or a lookup of a robot that does not exist.
/// Codes: a JSON-RPC error code, or a negative client-side code.
class MORV_EXPORT MorvException : public std::exception {
 public:
  /// Message is `prefix` + "-" + `text` (remote calls use the method name as prefix).
  MorvException(int code, const std::string& prefix, const std::string& text);
  MorvException(int code, const std::string& message);
  ~MorvException() override;

  const char* what() const noexcept override { return message_.c_str(); }
  int code() const noexcept { return code_; }

 private:
  int code_;
  std::string message_;
};

/// Text of a MorvErrorCodes value; any other value gives the text of 99999.
/// Static storage, never null.
MORV_EXPORT const char* returnValue2Str(int code) noexcept;

/// English message template of a controller message code, with "{}" where
/// the message's arguments go; an unknown code gives "Max error code".
/// Static storage, never null.
MORV_EXPORT const char* errorCode2Str(int code) noexcept;

}  // namespace common_interface

namespace error_stack {
/// (a * 100 + b) * 10000 + c in 32-bit two's-complement arithmetic (wraps).
MORV_EXPORT int codeCompose(int a, int b, int c) noexcept;
/// a % 1000000, with the sign of a.
MORV_EXPORT int mod(int a) noexcept;
}  // namespace error_stack

}  // namespace quor
