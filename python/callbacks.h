// How the library calls Python: callables stored by the clients, the objects
// lent to a callable for one call, and the interpreter lock around both.
//
// Rules kept here:
// - A stored callable is held through a shared pointer, so the library may
//   copy its function object (every log record does) without the lock; the
//   Python reference is dropped with the lock held, or, on a thread that does
//   not hold it, handed to the next thread that does (never waiting for the
//   lock while a library lock may be held).
// - Each client lists the callables it stores, and its Python object shows
//   them to the garbage collector: a client in a cycle with its own callables
//   (a subscriber that is a method of the object holding the client) is
//   collected; clearing drops the references, which frees the client.
// - A library thread takes the lock only for the call itself, and not at all
//   once the interpreter is shutting down: the exit hook, registered at
//   import so that it runs after the program's own exit handlers, stops the
//   clients still alive, then waits for calls in flight to end. It keeps one
//   thread state for its whole life, so a callable's threading.local
//   survives from one call to the next.
// - Once the interpreter finalises, CPython ends a thread that wants the lock
//   back by unwinding its stack. That unwind must never cross a frame of the
//   library or of this module: their destructors would touch Python objects
//   without the lock, and their handlers cannot stop it. So wherever a thread
//   may want the lock back inside those frames (taking it, calling Python,
//   dropping references), it is parked instead until the process ends. A
//   thread that comes back from a bound call after the exit hook has run is
//   parked too. Nothing waits for such a thread: after the exit hook a
//   client is left to the end of the process instead of being destroyed.
// - An exception of a callable that the library cannot pass on is reported
//   (sys.unraisablehook) or dropped as the callable's kind says, except a
//   KeyboardInterrupt: that is raised again in the main thread at its next
//   check, so Ctrl-C is never lost.
// - An object lent to a callable (InputParser, OutputBuilder, ScriptWriter)
//   answers only on the thread it was lent to and only during that call.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "bindings.h"
#include "morv/core/log.h"

namespace pymorv {

/// Registers the exit hook (once, at import).
void installExitHook();
/// True once the exit hook has run.
bool exiting();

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

/// Calls `fn` with `args` under a PythonCall; a Python exception comes back
/// as py::error_already_set.
py::object callPython(const py::object& fn, const py::tuple& args);

/// Deals with the exception of a callable that the library cannot pass on:
/// a KeyboardInterrupt is raised again in the main thread; any other goes to
/// sys.unraisablehook as coming from `where`, or, with `where` null, is
/// dropped. The lock is held.
void reportCallbackError(py::error_already_set& error, const char* where);

class StoredCallable;

/// The Python callables that one client stores, for the garbage collector.
class CallableSet {
 public:
  /// Visits every stored callable (tp_traverse).
  int traverse(visitproc visit, void* arg);
  /// Drops every stored reference (tp_clear, the lock held): a cleared
  /// callable is no longer called.
  void clear();

 private:
  friend class StoredCallable;
  std::mutex mutex_;  // members_ and their references: a library thread may drop one without the lock
  std::vector<StoredCallable*> members_;
};

/// One Python callable owned by library function objects.
class StoredCallable {
 public:
  StoredCallable(py::object fn, std::shared_ptr<CallableSet> owner);
  ~StoredCallable();
  StoredCallable(const StoredCallable&) = delete;
  StoredCallable& operator=(const StoredCallable&) = delete;

  /// Calls the callable under a PythonCall; nothing once it was cleared.
  template <typename... Args>
  void operator()(Args&&... args) const {
    py::object fn = fn_;  // the call's own: a collection may clear fn_ meanwhile
    if (!fn.is_none()) callPython(fn, py::make_tuple(std::forward<Args>(args)...));
  }

 private:
  friend class CallableSet;
  py::object fn_;
  const std::shared_ptr<CallableSet> owner_;
};
using CallablePtr = std::shared_ptr<const StoredCallable>;

/// A client made from Python: the library's client and the callables it stores.
template <typename T>
struct BoundClient : T {
  BoundClient() : T(0) {}
  const std::shared_ptr<CallableSet> callables = std::make_shared<CallableSet>();
};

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

/// Has the exit hook call `stop` with the object of `alive`, if that still exists.
void stopAtExit(std::weak_ptr<void> alive, std::function<void(void*)> stop);

/// A new client in a shared holder. Its deleter lets the library threads run
/// (and call Python) while the client's destructor waits for them; after the
/// exit hook it leaves the client alone. The exit hook logs it out and
/// disconnects it.
template <typename T>
std::shared_ptr<BoundClient<T>> makeClient() {
  std::shared_ptr<BoundClient<T>> client(new BoundClient<T>(), [](BoundClient<T>* c) {
    if (exiting()) return;  // its threads may be parked inside Python: nothing may wait for them
    if (PyGILState_Check()) {
      ReleaseGil release;
      delete c;
    } else {
      delete c;
    }
  });
  stopAtExit(client, [](void* c) {
    auto* stopped = static_cast<BoundClient<T>*>(c);
    stopped->logout();
    stopped->disconnect();
  });
  return client;
}

/// The type slots through which the collector sees the callables that the
/// clients of a class store.
template <typename T>
py::custom_type_setup collectable();

/// A Python callable parameter (or None) shown as `Tag::name` in signatures.
template <typename Tag>
struct Callable {
  py::object fn;  ///< a callable, or None
  bool empty() const { return fn.is_none(); }
  CallablePtr share(const std::shared_ptr<CallableSet>& owner) const {
    return std::make_shared<StoredCallable>(fn, owner);
  }
};

struct LogHandlerTag {
  static constexpr auto name = py::detail::const_name("Callable[[int, str, int, str], None]");
};

/// Log handler calling a Python callable with (level, file, line, text); the
/// text is decoded with replacement characters; a failing handler loses its
/// record only. None gives the empty handler.
quor::LogHandler toLogHandler(const Callable<LogHandlerTag>& fn, const std::shared_ptr<CallableSet>& owner);

/// setLogHandler of a client whose calls release the lock.
template <typename T>
void setLogHandlerUnlocked(BoundClient<T>& client, const Callable<LogHandlerTag>& fn) {
  auto handler = toLogHandler(fn, client.callables);
  ReleaseGil release;
  client.setLogHandler(std::move(handler));
}

// --- collector slots ---------------------------------------------------------------

namespace detail {

template <typename T>
CallableSet* callablesOf(PyObject* self) {
  auto* instance = reinterpret_cast<py::detail::instance*>(self);
  auto held = instance->get_value_and_holder(py::detail::get_type_info(typeid(BoundClient<T>)), false);
  if (held.inst == nullptr || !held.holder_constructed()) return nullptr;  // __init__ has not run
  return held.template value_ptr<BoundClient<T>>()->callables.get();
}

template <typename T>
int traverseClient(PyObject* self, visitproc visit, void* arg) {
#if PY_VERSION_HEX >= 0x03090000
  Py_VISIT(Py_TYPE(self));  // an instance refers to its heap type (a subclass's traverse leaves that to us)
#endif
  CallableSet* callables = callablesOf<T>(self);
  return callables != nullptr ? callables->traverse(visit, arg) : 0;
}

template <typename T>
int clearClient(PyObject* self) {
  if (CallableSet* callables = callablesOf<T>(self)) callables->clear();
  return 0;
}

}  // namespace detail

template <typename T>
py::custom_type_setup collectable() {
  return py::custom_type_setup([](PyHeapTypeObject* heap_type) {
    PyTypeObject* type = &heap_type->ht_type;
    type->tp_flags |= Py_TPFLAGS_HAVE_GC;
    type->tp_traverse = &detail::traverseClient<T>;
    type->tp_clear = &detail::clearClient<T>;
  });
}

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
