// Connection events of the clients.
#pragma once

#include <functional>

namespace quor {
namespace morv_sdk {

/// Receives connection events; 1 means the link was closed or found closed.
/// Called on the thread whose operation closed or probed the link, with no
/// lock of the client held: it may call connect() or disconnect().
using EventHandler = std::function<void(int event)>;

}  // namespace morv_sdk
}  // namespace quor
