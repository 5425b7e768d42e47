// The process-wide context table and the exception mapping of the C API.
#include "rs_context.h"

#include <iostream>
#include <stdexcept>

#include "legacy_errors.h"
#include "morv/core/error.h"
#include "morv/legacy/rs_error.h"
#include "realtime_feed.h"
#include "service_interface_access.h"

namespace quor {
namespace legacy {
namespace {

namespace rs = morv_robot_namespace;

// Built when the library loads; at unload it releases its own storage only.
RsContexts g_contexts;

void writeError(const std::exception& e) noexcept {
  std::cerr << e.what() << std::endl;
}

}  // namespace

RsContexts& rsContexts() { return g_contexts; }

bool RsContext::onOwnThread() const noexcept {
  return deliveringOnThisThread(ServiceInterfaceAccess::impl(const_cast<ServiceInterface&>(service)));
}

void RsContext::silence() noexcept {
  try {
    service.robotServiceRegisterRealTimeJointStatusCallback([](const rs::JointStatus*, int, void*) {}, nullptr);
    service.robotServiceRegisterRealTimeRoadPointCallback([](const rs::wayPoint_S*, void*) {}, nullptr);
    service.robotServiceRegisterRealTimeEndSpeedCallback([](double, void*) {}, nullptr);
    service.robotServiceRegisterRobotEventInfoCallback([](const rs::RobotEventInfo*, void*) {}, nullptr);
    service.robotServiceRegisterMovepStepNumNotifyCallback([](int, void*) {}, nullptr);
    service.robotServiceRegisterLogPrintCallback([](rs::LOG_LEVEL, const char*, void*) {}, nullptr);
  } catch (...) {
    // Best effort: the context is on its way out.
  }
}

int rsCurrentExceptionCode() noexcept {
  try {
    throw;
  } catch (const common_interface::MorvException& e) {
    return exceptionToLegacyCode(e);
  } catch (const std::out_of_range& e) {
    writeError(e);
    return rs::ErrParam;
  } catch (const std::invalid_argument& e) {
    writeError(e);
    return rs::ErrParam;
  } catch (const std::length_error& e) {
    writeError(e);
    return rs::ErrParam;
  } catch (const std::exception& e) {
    writeError(e);
    return rs::kLegacyFailure;
  } catch (...) {
    return rs::kLegacyFailure;
  }
}

}  // namespace legacy
}  // namespace quor
