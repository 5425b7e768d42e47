// A thread that is being ended (pthread_exit or cancellation; an interpreter
// ends so a thread that re-takes its lock while it shuts down) unwinds with
// an exception that must go on: swallowing it aborts the process. Every
// catch (...) that keeps a failure from going further lets it pass first.
#pragma once

#include <cxxabi.h>

namespace quor {

/// Call first thing in a catch (...) handler: rethrows the exception being
/// handled when it is a thread's forced unwind; returns otherwise. (The
/// unwind carries no object: its handler binds a null reference, which the
/// undefined-behaviour sanitizer would report.)
__attribute__((no_sanitize("null"))) inline void rethrowForcedUnwind() {
  try {
    throw;
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (...) {
  }
}

}  // namespace quor
