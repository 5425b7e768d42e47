// rs_ functions: contexts, login, callbacks and error texts.
#include <memory>

#include "morv/legacy/rs_api.h"
#include "morv/legacy/rs_error.h"
#include "rs_context.h"

using quor::legacy::kRsNoContext;
using quor::legacy::kRsOk;
using quor::legacy::kRsLoginCredential;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
using quor::legacy::rsContexts;
using quor::legacy::rsCurrentExceptionCode;
namespace rs = morv_robot_namespace;

// Nothing to set up here, because the context table is built when the library loads. This only
// reports kRsOk and may be called any number of times.
int rs_initialize(void) { return kRsOk; }

// Removes every context through the table's clear, which silences all of them before it waits for
// any delivery in progress. The handle counter is not reset, so handles issued after this do not
// restart from the old values.
int rs_uninitialize(void) {
  try {
    rsContexts().clear();
    return kRsOk;
  } catch (...) {
    return rsCurrentExceptionCode();
  }
}

int rs_create_context(RsHandle* handle) {
  // A null output pointer is reported with the same 1002 code as an unknown handle, and no context
  // is created.
  if (handle == nullptr) return kRsNoContext;
  try {
    // The handle is written only on success. With 32 contexts already present, the table returns
    // 1001 and leaves *handle as it was. A throwing allocation lands in the catch and is mapped by
    // rsCurrentExceptionCode.
    return rsContexts().create(*handle, [] { return std::make_unique<RsContext>(); });
  } catch (...) {
    return rsCurrentExceptionCode();
  }
}

int rs_destory_context(int handle) {
  try {
    // Only the low 16 bits of the handle are looked up. The call returns once the context's
    // callbacks in progress have returned, but a call still running on another thread keeps the
    // context alive until that call ends.
    return rsContexts().destroy(handle);
  } catch (...) {
    return rsCurrentExceptionCode();
  }
}

int rs_login(int handle, const char* host, int port) {
  // Only host is checked for null. The one fixed credential text is passed as both the user name
  // and the password.
  return rsCall(handle, {host}, [&](RsContext& c) {
    return c.service.robotServiceLogin(host, port, kRsLoginCredential, kRsLoginCredential);
  });
}

int rs_logout(int handle) {
  return rsCall(handle, [](RsContext& c) { return c.service.robotServiceLogout(); });
}

int rs_get_login_status(int handle, bool* status) {
  // The connection state goes straight into *status. Once the handle and the pointer pass their
  // checks, the result is always kRsOk, whatever the state.
  return rsCall(handle, {status}, [&](RsContext& c) {
    c.service.robotServiceGetConnectStatus(*status);
    return kRsOk;
  });
}

int rs_setcallback_realtime_joint_status(int handle, rs::RealTimeJointStatusCallback callback, void* arg) {
  // Neither callback nor arg is checked here; both are passed to the service as given. The same
  // holds for the five registration functions below.
  return rsCall(handle, [&](RsContext& c) {
    return c.service.robotServiceRegisterRealTimeJointStatusCallback(callback, arg);
  });
}

int rs_setcallback_realtime_roadpoint(int handle, rs::RealTimeRoadPointCallback callback, void* arg) {
  return rsCall(handle,
                [&](RsContext& c) { return c.service.robotServiceRegisterRealTimeRoadPointCallback(callback, arg); });
}

int rs_setcallback_realtime_end_speed(int handle, rs::RealTimeEndSpeedCallback callback, void* arg) {
  return rsCall(handle,
                [&](RsContext& c) { return c.service.robotServiceRegisterRealTimeEndSpeedCallback(callback, arg); });
}

int rs_setcallback_robot_event(int handle, rs::RobotEventInfoCallback callback, void* arg) {
  return rsCall(handle,
                [&](RsContext& c) { return c.service.robotServiceRegisterRobotEventInfoCallback(callback, arg); });
}

int rs_setcallback_movep_step_num(int handle, rs::MovepStepNumNotifyCallback callback, void* arg) {
  return rsCall(handle,
                [&](RsContext& c) { return c.service.robotServiceRegisterMovepStepNumNotifyCallback(callback, arg); });
}

int rs_setcallback_robot_loginfo(int handle, rs::LogPrintCallback callback, void* arg) {
  return rsCall(handle, [&](RsContext& c) { return c.service.robotServiceRegisterLogPrintCallback(callback, arg); });
}

// The handle is ignored, so texts can be looked up with no context at all, even with a handle that
// names nothing.
const char* rs_get_error_information_by_errcode(int /*handle*/, int code) { return rs::robotErrorText(code); }
