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

void RsContext::silence() noexcept { silenceFeed(ServiceInterfaceAccess::impl(service)); }

void RsContext::awaitDeliveries() noexcept { quor::legacy::awaitDeliveries(ServiceInterfaceAccess::impl(service)); }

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
