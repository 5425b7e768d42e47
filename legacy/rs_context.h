// The C API's contexts and the one helper every rs_ function runs through.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <utility>

#include "morv/legacy/rs_types.h"
#include "morv/legacy/service_interface.h"
#include "rs_context_table.h"

namespace quor {
namespace legacy {

/// The user name and password rs_login hands to the legacy login (one text
/// for both). Neither client sends them to the controller.
constexpr const char* kRsLoginCredential = "RSUSER";

/// A context's own coordinate system, used by rs_move_line_to and
/// rs_move_joint_to.
struct RsHandleContext {
  morv_robot_namespace::CoordCalibrateByJointAngleAndTool userCoord;
  bool userCoordSet;
};

/// One context: a ServiceInterface and its own coordinate system.
class RsContext {
 public:
  RsContext() = default;
  RsContext(const RsContext&) = delete;
  RsContext& operator=(const RsContext&) = delete;

  ServiceInterface service;

  RsHandleContext frame() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return frame_;
  }
  template <typename Change>
  void changeFrame(Change&& change) {
    std::lock_guard<std::mutex> lock(frameMutex_);
    change(frame_);
  }

  /// No user callback from now on, also not the rest of a delivery in
  /// progress; does not wait.
  void silence() noexcept;
  /// Returns once a callback in progress has returned (bounded); at once on a
  /// thread that delivers a callback of any context.
  void awaitDeliveries() noexcept;

 private:
  mutable std::mutex frameMutex_;  // a leaf lock: a move works on a copy
  RsHandleContext frame_{};
};

using RsContexts = RsContextTable<RsContext>;

/// The process-wide table.
RsContexts& rsContexts();

/// The code for the exception being handled; call only inside a catch. A
/// MorvException gives its legacy code; a standard range, argument or length
/// error 10002; anything else -1. The text goes to std::cerr.
int rsCurrentExceptionCode() noexcept;

/// Looks `handle` up and runs `body(RsContext&)` (returning int) on it,
/// keeping the context alive until it returns. 1002 when the handle names no
/// context or a pointer in `required` is null; exceptions become codes as
/// rsCurrentExceptionCode says.
template <typename Body>
int rsCall(int handle, std::initializer_list<const void*> required, Body&& body) noexcept {
  try {
    const RsContexts::Ref context = rsContexts().find(handle);
    if (!context) return kRsNoContext;
    for (const void* pointer : required) {
      if (pointer == nullptr) return kRsNoContext;
    }
    return std::forward<Body>(body)(*context);
  } catch (...) {
    return rsCurrentExceptionCode();
  }
}

template <typename Body>
int rsCall(int handle, Body&& body) noexcept {
  return rsCall(handle, {}, std::forward<Body>(body));
}

/// For the functions that return bool: `body` gives true for failure; an
/// unknown handle, a null pointer or an exception give true as well.
template <typename Body>
bool rsCallBool(int handle, std::initializer_list<const void*> required, Body&& body) noexcept {
  return rsCall(handle, required, [&](RsContext& context) { return std::forward<Body>(body)(context) ? 1 : 0; }) != 0;
}

template <typename Body>
bool rsCallBool(int handle, Body&& body) noexcept {
  return rsCallBool(handle, {}, std::forward<Body>(body));
}

}  // namespace legacy
}  // namespace quor
