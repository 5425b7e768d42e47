#include "callbacks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace pymorv {
namespace {

// Set by the exit hook; from then on no library thread enters Python.
std::atomic<bool> g_closing{false};
// The thread that runs the exit hook and then finalises: never parked.
std::atomic<std::thread::id> g_exit_thread{};
// Calls into Python under way and threads taking the lock back after a bound
// call (each counted before the flag is read).
std::atomic<int> g_in_flight{0};
// This thread's PythonCalls under way.
thread_local int t_calls = 0;

// References dropped on threads that did not hold the interpreter lock.
std::mutex g_dropped_mutex;
std::vector<PyObject*> g_dropped;

// Clients to stop at interpreter exit.
struct ExitEntry {
  std::weak_ptr<void> alive;
  std::function<void(void*)> stop;
};
std::mutex g_exit_mutex;
std::vector<ExitEntry> g_exit_entries;

thread_local std::vector<const void*> t_lent;

constexpr auto kExitWait = std::chrono::seconds(5);

// A library thread keeps the thread state of its first call into Python
// until it ends; without it every call would get a fresh one.
struct ThreadStateKeeper {
  bool held = false;
  ~ThreadStateKeeper() {
    if (!held) return;
    // Counted like a call, so that the exit hook waits for it.
    g_in_flight.fetch_add(1);
    // During and after finalisation the interpreter disposes of it.
    if (!g_closing.load() && Py_IsInitialized() && !detail::finalizing()) {
      std::optional<py::gil_scoped_acquire> gil;
      detail::parkIfEnded([&gil] { gil.emplace(); });
      gil->dec_ref();  // the count taken by the first call: the state goes with `gil`
    }
    g_in_flight.fetch_sub(1);
  }
};
thread_local ThreadStateKeeper t_state;

// Drops queued references; the caller holds the interpreter lock.
void dropQueued() {
  std::vector<PyObject*> queued;
  {
    std::lock_guard<std::mutex> lock(g_dropped_mutex);
    if (g_dropped.empty()) return;
    queued.swap(g_dropped);
  }
  // A destructor in Python may let another thread run, and so the exit.
  detail::parkIfEnded([&queued] {
    for (PyObject* object : queued) Py_DECREF(object);
  });
}

// Drops a reference from any thread: at once under the lock (a destructor
// in Python may let the exit through meanwhile); without it, possibly inside
// a library lock, it never waits for the lock and hands the reference to the
// next thread that holds it. At exit, or with the interpreter gone, the
// reference is left.
void releaseReference(PyObject* object) {
  if (object == nullptr || !Py_IsInitialized()) return;
  if (PyGILState_Check()) {
    detail::parkIfEnded([object] { Py_DECREF(object); });
    return;
  }
  if (g_closing.load()) return;
  std::lock_guard<std::mutex> lock(g_dropped_mutex);
  g_dropped.push_back(object);
}

void dropRaised(const detail::Raised& raised) {
  Py_XDECREF(raised.type);
  Py_XDECREF(raised.value);
  Py_XDECREF(raised.trace);
}

// "Type: message" of an exception (its str() may run Python code).
std::string describe(const detail::Raised& raised) {
  std::string text = reinterpret_cast<PyTypeObject*>(raised.type)->tp_name;
  PyObject* message = raised.value != nullptr ? PyObject_Str(raised.value) : nullptr;
  if (message != nullptr) {
    const char* utf8 = PyUnicode_AsUTF8(message);
    if (utf8 != nullptr && *utf8 != '\0') text.append(": ").append(utf8);
    Py_DECREF(message);
  }
  if (PyErr_Occurred() != nullptr) PyErr_Clear();
  return text;
}

// Ends the exception of a callable that the library cannot pass on.
void settle(const detail::Raised& raised, const OnRaise& on_raise) {
  if (on_raise.text != nullptr) *on_raise.text = describe(raised);
  if (PyErr_GivenExceptionMatches(raised.type, PyExc_KeyboardInterrupt)) {
    dropRaised(raised);
    PyErr_SetInterrupt();
  } else if (on_raise.where != nullptr) {
    PyObject* where = PyUnicode_FromString(on_raise.where);
    PyErr_Restore(raised.type, raised.value, raised.trace);
    PyErr_WriteUnraisable(where);
    Py_XDECREF(where);
  } else {
    dropRaised(raised);
  }
}

void onInterpreterExit() {
  g_exit_thread.store(std::this_thread::get_id());
  g_closing.store(true);
  std::vector<ExitEntry> entries;
  {
    std::lock_guard<std::mutex> lock(g_exit_mutex);
    entries.swap(g_exit_entries);
  }
  {
    py::gil_scoped_release release;
    for (const auto& entry : entries) {
      auto client = entry.alive.lock();
      if (!client) continue;
      try {
        entry.stop(client.get());
      } catch (const std::exception&) {
        // as in the clients' destructors: one that fails to stop keeps no other running
      }
    }
    // A callback already running finishes before the interpreter goes.
    const auto deadline = std::chrono::steady_clock::now() + kExitWait;
    while (g_in_flight.load() > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  dropQueued();
}

}  // namespace

namespace detail {

bool finalizing() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing() != 0;
#else
  return _Py_IsFinalizing() != 0;
#endif
}

void park() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

Raised fetchRaised() {
  Raised raised;
#if PY_VERSION_HEX >= 0x030C0000
  raised.value = PyErr_GetRaisedException();
  if (raised.value != nullptr) {
    raised.type = Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(raised.value)));
    raised.trace = PyException_GetTraceback(raised.value);
  }
#else
  PyErr_Fetch(&raised.type, &raised.value, &raised.trace);
  PyErr_NormalizeException(&raised.type, &raised.value, &raised.trace);
#endif
  return raised;
}

PyObject* packArguments(PyObject** items, std::size_t count) {
  PyObject* tuple = std::all_of(items, items + count, [](PyObject* item) { return item != nullptr; })
                        ? PyTuple_New(static_cast<Py_ssize_t>(count))
                        : nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    if (tuple != nullptr) {
      PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), items[i]);
    } else {
      Py_XDECREF(items[i]);
    }
  }
  return tuple;
}

}  // namespace detail

void installExitHook() {
  py::module_::import("atexit").attr("register")(py::cpp_function(&onInterpreterExit));
}

bool exiting() { return g_closing.load(); }

ReleaseGil::ReleaseGil() : state_(PyEval_SaveThread()) {}

ReleaseGil::~ReleaseGil() {
  // Counted before the flag is read, so that the exit hook, which waits for
  // the threads it counts with the lock released, sees this one through.
  // Inside a library callback the hook waits for this thread anyway.
  g_in_flight.fetch_add(1);
  if (g_closing.load() && t_calls == 0 && g_exit_thread.load() != std::this_thread::get_id()) {
    g_in_flight.fetch_sub(1);
    detail::park();
  }
  detail::parkIfEnded([this] { PyEval_RestoreThread(state_); });
  g_in_flight.fetch_sub(1);
  dropQueued();
}

PythonCall::PythonCall() {
  g_in_flight.fetch_add(1);
  ++t_calls;
  if (g_closing.load()) return;
  const bool first = !t_state.held && PyGILState_GetThisThreadState() == nullptr;
  detail::parkIfEnded([this] { gil_.emplace(); });
  if (first) {
    gil_->inc_ref();
    t_state.held = true;
  }
  dropQueued();
}

PythonCall::~PythonCall() {
  gil_.reset();
  --t_calls;
  g_in_flight.fetch_sub(1);
}

PyObject* toPython(const char* text) { return PyUnicode_FromString(text != nullptr ? text : ""); }

PyObject* toPython(const std::string& text) {
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
}

PyObject* toPython(const LossyText& text) {
  return PyUnicode_DecodeUTF8(text.text.data(), static_cast<Py_ssize_t>(text.text.size()), "replace");
}

CallableSet::~CallableSet() { releaseReference(client_); }

void CallableSet::watch(py::handle client) {
  if (client_ != nullptr) return;
  client_ = PyWeakref_NewRef(client.ptr(), nullptr);
  if (client_ == nullptr) throw py::error_already_set();
}

bool CallableSet::open() const {
  // The collector clears the weak references to what it collects before it
  // clears or finalises anything. A plain deallocation clears them only after
  // the destructor, whose records still reach the log handler: the referent
  // then reads as gone (a reference count of 0) but is not cleared yet.
  return client_ == nullptr || reinterpret_cast<PyWeakReference*>(client_)->wr_object != Py_None;
}

int CallableSet::traverse(visitproc visit, void* arg) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const StoredCallable* member : members_) Py_VISIT(member->fn_.ptr());
  return 0;
}

void CallableSet::clear() {
  std::vector<PyObject*> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (StoredCallable* member : members_) dropped.push_back(std::exchange(member->fn_, py::none()).release().ptr());
  }
  // Dropped with the set unlocked: that may free the client and its callables.
  for (PyObject* object : dropped) releaseReference(object);
}

StoredCallable::StoredCallable(py::object fn, std::shared_ptr<CallableSet> owner)
    : fn_(std::move(fn)), owner_(std::move(owner)) {
  std::lock_guard<std::mutex> lock(owner_->mutex_);
  owner_->members_.push_back(this);
}

StoredCallable::~StoredCallable() {
  {
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    owner_->members_.erase(std::find(owner_->members_.begin(), owner_->members_.end(), this));
  }
  releaseReference(fn_.release().ptr());
}

bool StoredCallable::callWith(PyObject* args, const OnRaise& on_raise) const {
  // Inside the caller's parked step: raw references only.
  PyObject* fn = nullptr;
  if (args != nullptr) {
    if (!owner_->open() || fn_.is_none()) {
      Py_DECREF(args);
      return true;
    }
    fn = fn_.ptr();
    Py_INCREF(fn);  // the call's own: a collection may clear fn_ meanwhile
  }
  PyObject* result = fn != nullptr ? PyObject_Call(fn, args, nullptr) : nullptr;
  const detail::Raised raised = result != nullptr ? detail::Raised{} : detail::fetchRaised();
  // Each of these may be the last reference, and run a __del__.
  Py_XDECREF(result);
  Py_XDECREF(fn);
  Py_XDECREF(args);
  if (!raised) return true;
  settle(raised, on_raise);
  return false;
}

Lease::Lease(const void* object) { t_lent.push_back(object); }

Lease::~Lease() { t_lent.pop_back(); }

void requireLent(const void* object, const char* class_name) {
  if (std::find(t_lent.begin(), t_lent.end(), object) != t_lent.end()) return;
  PyErr_Format(PyExc_ReferenceError,
               "%s is lent only to the callback it was passed to, and only until that callback returns",
               class_name);
  throw py::error_already_set();
}

void stopAtExit(std::weak_ptr<void> alive, std::function<void(void*)> stop) {
  std::lock_guard<std::mutex> lock(g_exit_mutex);
  g_exit_entries.erase(std::remove_if(g_exit_entries.begin(), g_exit_entries.end(),
                                      [](const ExitEntry& entry) { return entry.alive.expired(); }),
                       g_exit_entries.end());
  g_exit_entries.push_back(ExitEntry{std::move(alive), std::move(stop)});
}

quor::LogHandler toLogHandler(const Callable<LogHandlerTag>& fn, const std::shared_ptr<CallableSet>& owner) {
  if (fn.empty()) return quor::LogHandler();
  CallablePtr callable = fn.share(owner);
  return [callable](int level, const char* file, int line, const std::string& text) {
    // A failing handler loses this record only.
    (*callable)(OnRaise{nullptr}, level, file, line, LossyText{text});
  };
}

}  // namespace pymorv
