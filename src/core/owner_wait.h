// How long a client's destructor waits for work of other threads that it
// has cut short or cannot cut short (a request in progress, a running
// callback) before it leaves that work to end by itself.
#pragma once

#include <chrono>

namespace quor {

constexpr std::chrono::milliseconds kOwnerWait{5000};

}  // namespace quor
