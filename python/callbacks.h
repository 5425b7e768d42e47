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
// - Once the collector has begun to take a client, or what holds it, none of
//   its callables runs again: a callable runs only while a weak reference to
//   its client's Python object stands, and the collector clears the weak
//   references to what it collects before it clears or finalises anything.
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
//   may want the lock back inside those frames (taking it, converting the
//   arguments, calling Python, dropping the result and references, reporting
//   an exception), it is parked instead until the process ends. Those steps
//   hold raw references only, and none runs inside a catch handler, where
//   such an unwind cannot be caught at all. A thread that comes back from a
//   bound call after the exit hook has run is parked too. Nothing waits for
//   such a thread: after the exit hook a client is left to the end of the
//   process instead of being destroyed.
// - An exception of a callable that the library cannot pass on is reported
//   (sys.unraisablehook) or dropped as the callable's kind says, except a
//   KeyboardInterrupt: that is raised again in the main thread at its next
//   check, so Ctrl-C is never lost. It is taken out of the interpreter as
//   raw references, never as a C++ exception.
// - An object lent to a callable (InputParser, OutputBuilder, ScriptWriter)
//   answers only on the thread it was lent to and only during that call.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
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

namespace detail {

bool finalizing();
/// Blocks this thread until the process ends. Not declared noreturn: under
/// AddressSanitizer such a call first has the runtime clean the stack, which
/// chokes on the frames that a forced unwind left behind.
void park();

/// Runs `step`, which may want the interpreter lock back. While the
/// interpreter finalises, CPython ends such a thread with a forced unwind;
/// it stops here, before the unwind reaches the frames that called `step`,
/// and stays parked. `step` holds no Python reference that needs a
/// destructor. (The unwind carries no C++ object, so it is told apart by the
/// state of the interpreter rather than caught by its type.)
template <typename Step>
auto parkIfEnded(Step step) -> decltype(step()) {
  try {
    return step();
  } catch (...) {
    if (finalizing()) park();
    throw;
  }
}

/// A Python exception taken out of the interpreter: owned raw references.
struct Raised {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* trace = nullptr;
  explicit operator bool() const { return type != nullptr; }
};
/// Takes the exception set (normalised, so that nothing of it runs later).
Raised fetchRaised();

/// Packs `count` new references (stolen) into a tuple; null, the Python
/// error set, if one of them is null.
PyObject* packArguments(PyObject** items, std::size_t count);

}  // namespace detail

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

// The arguments of a call into Python, each as a new reference; null, the
// Python error set, when it cannot be converted. None of them runs Python code.
inline PyObject* toPython(int value) { return PyLong_FromLong(value); }
inline PyObject* toPython(bool value) { return PyBool_FromLong(value); }
/// UTF-8; null gives "".
PyObject* toPython(const char* text);
/// UTF-8.
PyObject* toPython(const std::string& text);
/// Text decoded with replacement characters where it is not UTF-8.
struct LossyText {
  const std::string& text;
};
PyObject* toPython(const LossyText& text);
/// An object lent to the callable for the call it is an argument of: passed
/// by reference, never owned.
template <typename T>
struct Lent : Lease {
  explicit Lent(T& lent) : Lease(&lent), object(lent) {}
  T& object;
};
template <typename T>
PyObject* toPython(const Lent<T>& lent) {
  return py::cast(&lent.object, py::return_value_policy::reference).release().ptr();
}

/// Calls `fn` for a bound call that passes the exception on (publish's
/// builder, send's body) on that call's thread: `use` gets the result (a
/// borrowed reference, the lock held). A Python exception comes back as
/// py::error_already_set, a shutting down interpreter as std::runtime_error.
template <typename Use, typename... Args>
void callPassingOn(const py::object& fn, Use use, const Args&... args) {
  PythonCall call;
  if (!call) throw std::runtime_error("the interpreter is exiting");
  const bool raised = detail::parkIfEnded([&] {
    PyObject* items[] = {toPython(args)...};
    PyObject* packed = detail::packArguments(items, sizeof...(Args));
    PyObject* result = packed != nullptr ? PyObject_Call(fn.ptr(), packed, nullptr) : nullptr;
    const detail::Raised error = result != nullptr ? detail::Raised{} : detail::fetchRaised();
    if (result != nullptr) use(result);
    Py_XDECREF(result);
    Py_XDECREF(packed);
    if (!error) return false;
    PyErr_Restore(error.type, error.value, error.trace);
    return true;
  });
  if (raised) throw py::error_already_set();  // normalised already: this runs nothing
}

/// What becomes of the exception of a callable that the library cannot pass
/// on (a KeyboardInterrupt is raised again in the main thread in any case).
struct OnRaise {
  /// Reported to sys.unraisablehook as coming from `where`; null: dropped.
  const char* where;
  /// If not null, receives "Type: message" of the exception.
  std::string* text = nullptr;
};

class StoredCallable;

/// The Python callables that one client stores, for the garbage collector.
class CallableSet {
 public:
  CallableSet() = default;
  ~CallableSet();
  CallableSet(const CallableSet&) = delete;
  CallableSet& operator=(const CallableSet&) = delete;
  /// Notes the client's Python object, once (the lock held).
  void watch(py::handle client);
  /// Visits every stored callable (tp_traverse).
  int traverse(visitproc visit, void* arg);
  /// Drops every stored reference (tp_clear, the lock held): a cleared
  /// callable is no longer called.
  void clear();
  /// False once the collector has begun to take the client's Python object
  /// (the lock held).
  bool open() const;

 private:
  friend class StoredCallable;
  std::mutex mutex_;  // members_ and their references: a library thread may drop one without the lock
  std::vector<StoredCallable*> members_;
  PyObject* client_ = nullptr;  // weak reference to the client's Python object
};

/// One Python callable owned by library function objects.
class StoredCallable {
 public:
  StoredCallable(py::object fn, std::shared_ptr<CallableSet> owner);
  ~StoredCallable();
  StoredCallable(const StoredCallable&) = delete;
  StoredCallable& operator=(const StoredCallable&) = delete;

  /// Calls the callable with `args` under a PythonCall, unless the
  /// interpreter is shutting down, the callable was cleared or its client is
  /// going. False if it raised; the exception then ends as `on_raise` says.
  template <typename... Args>
  bool operator()(const OnRaise& on_raise, const Args&... args) const {
    PythonCall call;
    if (!call) return true;
    return detail::parkIfEnded([&] {
      // Converted first: making the tuple may run a collection, which may take the client.
      PyObject* items[] = {toPython(args)...};
      return callWith(detail::packArguments(items, sizeof...(Args)), on_raise);
    });
  }

 private:
  friend class CallableSet;
  bool callWith(PyObject* args, const OnRaise& on_raise) const;
  py::object fn_;
  const std::shared_ptr<CallableSet> owner_;
};
using CallablePtr = std::shared_ptr<const StoredCallable>;

/// A client made from Python: the library's client and the callables it stores.
template <typename T>
struct BoundClient : T {
  BoundClient() : T(0) {}
  /// The set for a callable about to be stored (a bound call: the lock is held).
  const std::shared_ptr<CallableSet>& storing() {
    callables->watch(py::cast(this, py::return_value_policy::reference));
    return callables;
  }
  const std::shared_ptr<CallableSet> callables = std::make_shared<CallableSet>();
};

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
  auto handler = toLogHandler(fn, client.storing());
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
