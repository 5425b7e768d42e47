// The two RTDE handlers of a logged-in ServiceInterface (real-time state and
// robot messages) and the pure pieces they are made of.
#pragma once

#include <string>
#include <vector>

#include "morv/core/log.h"
#include "morv/rtde/input_parser.h"
#include "service_interface_impl.h"

namespace quor {
namespace legacy {

/// One package of the real-time topic: nine lists of doubles in the topic's
/// order. A package whose lists hold fewer than six values is dropped (the
/// first such after a login is reported once, as a Warning on stderr). A
/// pop that fails throws, and nothing of the package is delivered.
void handleRealtimePackage(ServiceInterfaceImpl& impl, morv_sdk::InputParser& parser);

/// One package of the message topic: every message sets eventInterruptCode
/// to -1 and goes to the event callback.
void handleMessagePackage(ServiceInterfaceImpl& impl, morv_sdk::InputParser& parser);

using PackageHandler = void (*)(ServiceInterfaceImpl&, morv_sdk::InputParser&);

/// The subscription that hands each package to `handle` while the object
/// lives, holding the object until `handle` returns: a callback may destroy
/// the last copy meanwhile.
morv_sdk::SubscribeCallback feedSubscription(ServiceInterfaceImpl& impl, PackageHandler handle);

/// The RPC client's log handler that calls the legacy log callback, as one
/// delivery of the object (silenced with the others).
LogHandler logDelivery(ServiceInterfaceImpl& impl, rs::LogPrintCallback callback, void* arg);

/// Legacy level of a log record's level (LogLevel).
morv_robot_namespace::LOG_LEVEL legacyLogLevel(int level) noexcept;

/// Ends every callback of the object for good, at once: no callback is
/// called from now on, also not the rest of a delivery in progress, and
/// registrations are ignored. Does not wait. True the first time.
bool silenceFeed(ServiceInterfaceImpl& impl) noexcept;

/// Returns once the deliveries in progress have finished, or after the
/// object's deliveryWaitLimit. At once on a thread that delivers a callback
/// of any object: it may be the delivery waited for, or one that it waits for.
void awaitDeliveries(ServiceInterfaceImpl& impl) noexcept;

/// True on a thread that delivers no callback (of any object) once the
/// object is silenced and every delivery that began before has finished:
/// its threads then call no callback any more and return promptly from what
/// they handle.
bool callbacksDone(ServiceInterfaceImpl& impl) noexcept;

/// Legacy event type of a controller message code.
int legacyEventType(int code) noexcept;

/// The message template of `code` with the arguments put into its "{}"
/// marks, left to right; each search starts from the beginning, so an
/// argument holding "{}" is filled by the next one. Extra arguments are
/// dropped; extra marks stay.
std::string fillEventContent(int code, const std::vector<std::string>& args);

}  // namespace legacy
}  // namespace quor
