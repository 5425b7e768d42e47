// Remote control of the stand-in program, for test suites that run it as a
// separate process (the Python suite): methods named "__standin.<name>" on
// the JSON-RPC port.
//   "__standin.setResult"  {"method": M, "result": R}    M answers R from now on
//   "__standin.setError"   {"method": M, "code": C, "message": T[, "data": D]}
//   "__standin.requests"   {}                            every other request text received, in order
// They only change what the stand-in answers; nothing received is run or
// used as a path.
#pragma once

#include "rpc_service.h"

namespace morv_standin {

void addControlMethods(RpcService& service);

}  // namespace morv_standin
