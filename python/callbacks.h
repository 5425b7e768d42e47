// How the library calls Python: callables stored by the clients, the objects
// lent to a callable for one call, and the interpreter lock around both.
//
// Rules kept here:
// - A stored callable is held through a shared pointer, so the library may
//   copy its function object (every log record does) without the lock; the
//   Python reference is dropped with the lock held, or, on a thread that does
//   not hold it, handed to the next thread that does (never waiting for the
//   lock while a library lock may be held).
// - A library thread takes the lock only for the call itself, and not at all
//   once the interpreter is shutting down: the exit hook stops the clients
//   still alive, then waits for calls in flight to end. It keeps one thread
//   state for its whole life, so a callable's threading.local survives
//   from one call to the next.
// - A thread that comes back from a bound call after the exit hook has run
//   never takes the lock again: taking it while the interpreter finalises
//   ends the thread by unwinding through frames that may not be unwound.
//   It is parked instead until the process ends.
// - An object lent to a callable (InputParser, OutputBuilder, ScriptWriter)
//   answers only on the thread it was lent to and only during that call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "bindings.h"
#include "morv/core/log.h"

namespace pymorv {

/// Releases the interpreter lock for a bound call that may wait on a library
/// thread; on return it also drops the Python references queued meanwhile.
/// After the exit hook, a thread outside any library callback is parked here.
class ReleaseGil {
 public:
  ReleaseGil();
  ~ReleaseGil();
  ReleaseGil(const ReleaseGil&) = delete;
  ReleaseGil& operator=(const ReleaseGil&) = delete;

 private:
  PyThreadState* state_;
};

/// Holds the interpreter lock for one call into Python from any thread (a
/// library thread's callback, or a callable run inside a bound call).
/// False once the interpreter is shutting down: the call must be skipped.
class PythonCall {
 public:
  PythonCall();
  ~PythonCall();
  PythonCall(const PythonCall&) = delete;
  PythonCall& operator=(const PythonCall&) = delete;
  explicit operator bool() const { return gil_.has_value(); }

 private:
  std::optional<py::gil_scoped_acquire> gil_;
};

/// One Python callable owned by library function objects.
class StoredCallable {
 public:
  explicit StoredCallable(py::object fn) : fn_(std::move(fn)) {}
  ~StoredCallable();
  StoredCallable(const StoredCallable&) = delete;
  StoredCallable& operator=(const StoredCallable&) = delete;
  const py::object& get() const { return fn_; }

 private:
  py::object fn_;
};
using CallablePtr = std::shared_ptr<const StoredCallable>;

/// Marks an object as lent to the callable running on this thread.
class Lease {
 public:
  explicit Lease(const void* object);
  ~Lease();
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
};

/// Raises ReferenceError unless `object` is lent to a call running on this thread.
void requireLent(const void* object, const char* class_name);

/// Stops `stop` on interpreter exit while `alive` still exists; installs
/// the exit hook on first use.
void stopAtExit(std::weak_ptr<void> alive, std::function<void(void*)> stop);

/// A shared holder whose deleter lets the library threads run (and call
/// Python) while the object's destructor joins them.
template <typename T>
std::shared_ptr<T> makeClient() {
  return std::shared_ptr<T>(new T(0), [](T* client) {
    if (PyGILState_Check()) {
      ReleaseGil release;
      delete client;
    } else {
      delete client;
    }
  });
}

/// Log handler calling a Python callable with (level, file, line, text); the
/// text is decoded with replacement characters; a failing handler loses its
/// record only. None gives the empty handler.
quor::LogHandler toLogHandler(const py::object& fn);

/// A Python callable parameter (or None) shown as `Tag::name` in signatures.
template <typename Tag>
struct Callable {
  py::object fn;  ///< a callable, or None
  bool empty() const { return fn.is_none(); }
  CallablePtr share() const { return std::make_shared<const StoredCallable>(fn); }
};

}  // namespace pymorv

namespace pybind11 {
namespace detail {

template <typename Tag>
struct type_caster<pymorv::Callable<Tag>> {
  PYBIND11_TYPE_CASTER(pymorv::Callable<Tag>, Tag::name);
  bool load(handle src, bool) {
    if (!src) return false;
    if (!src.is_none() && !PyCallable_Check(src.ptr())) return false;
    value.fn = reinterpret_borrow<object>(src);
    return true;
  }
  static handle cast(const pymorv::Callable<Tag>& src, return_value_policy, handle) {
    return src.fn.inc_ref();
  }
};

}  // namespace detail
}  // namespace pybind11
