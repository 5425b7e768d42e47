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

int rs_is_online_mode(int handle, bool* online) {
  return rsCall(handle, {online}, [&](RsContext& c) { return c.service.robotServiceIsOnlineMode(*online); });
}

int rs_is_online_master_mode(int handle, bool* master) {
  return rsCall(handle, {master}, [&](RsContext& c) { return c.service.robotServiceIsOnlineMasterMode(*master); });
}

int rs_set_client_status_continue(int handle) {
  // Resumes: the pause method ignores its argument and would pause again.
  return rsCall(handle, [](RsContext& c) { return c.service.rootServiceRobotMoveControl(rs::MoveContinue); });
}
