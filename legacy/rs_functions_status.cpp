// rs_ functions: tool, robot control and status.
#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

int rs_get_socket_status(int handle, bool* connected) {
  return rsCall(handle, {connected}, [&](RsContext&) {
    *connected = true;
    return kRsOk;
  });
}
