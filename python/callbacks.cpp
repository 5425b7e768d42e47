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

bool finalizing() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing() != 0;
#else
  return _Py_IsFinalizing() != 0;
#endif
}

// Blocks this thread until the process ends.
[[noreturn]] void park() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

// Runs `step`, which may want the interpreter lock back. While the
// interpreter finalises, CPython ends such a thread with a forced unwind;
// it stops here, before the unwind reaches the frames that called `step`,
// and stays parked. `step` holds nothing that needs a destructor. (The
// unwind carries no C++ object, so it is told apart by the state of the
// interpreter rather than caught by its type.)
template <typename Step>
auto parkIfEnded(Step step) -> decltype(step()) {
  try {
    return step();
  } catch (...) {
    if (finalizing()) park();
    throw;
  }
}

// A library thread keeps the thread state of its first call into Python
// until it ends; without it every call would get a fresh one.
struct ThreadStateKeeper {
  bool held = false;
  ~ThreadStateKeeper() {
    if (!held) return;
    // Counted like a call, so that the exit hook waits for it.
    g_in_flight.fetch_add(1);
    // During and after finalisation the interpreter disposes of it.
    if (!g_closing.load() && Py_IsInitialized() && !finalizing()) {
      std::optional<py::gil_scoped_acquire> gil;
      parkIfEnded([&gil] { gil.emplace(); });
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
  parkIfEnded([&queued] {
    for (PyObject* object : queued) Py_DECREF(object);
  });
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
    park();
  }
  parkIfEnded([this] { PyEval_RestoreThread(state_); });
  g_in_flight.fetch_sub(1);
  dropQueued();
}

PythonCall::PythonCall() {
  g_in_flight.fetch_add(1);
  ++t_calls;
  if (g_closing.load()) return;
  const bool first = !t_state.held && PyGILState_GetThisThreadState() == nullptr;
  parkIfEnded([this] { gil_.emplace(); });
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

py::object callPython(const py::object& fn, const py::tuple& args) {
  PyObject* result = parkIfEnded([&fn, &args] { return PyObject_Call(fn.ptr(), args.ptr(), nullptr); });
  if (result == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(result);
}

void reportCallbackError(py::error_already_set& error, const char* where) {
  if (error.matches(PyExc_KeyboardInterrupt)) {
    PyErr_SetInterrupt();
  } else if (where != nullptr) {
    error.discard_as_unraisable(where);
  }
}

int CallableSet::traverse(visitproc visit, void* arg) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const StoredCallable* member : members_) Py_VISIT(member->fn_.ptr());
  return 0;
}

void CallableSet::clear() {
  std::vector<py::object> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (StoredCallable* member : members_) dropped.push_back(std::exchange(member->fn_, py::none()));
  }
  // Dropped with the set unlocked: that may free the client and its callables.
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
  if (!Py_IsInitialized()) {
    fn_.release();  // the interpreter is gone, and the object with it
    return;
  }
  if (PyGILState_Check()) return;  // fn_ drops its reference right here
  // Not holding the lock (possibly inside a library lock): never wait for it.
  PyObject* object = fn_.release().ptr();
  if (object == nullptr || g_closing.load()) return;  // at exit the reference is left
  std::lock_guard<std::mutex> lock(g_dropped_mutex);
  g_dropped.push_back(object);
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
    PythonCall call;
    if (!call) return;
    try {
      py::object decoded = py::reinterpret_steal<py::object>(
          PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
      if (!decoded) throw py::error_already_set();
      (*callable)(level, py::str(file != nullptr ? file : ""), line, decoded);
    } catch (py::error_already_set& e) {
      reportCallbackError(e, nullptr);  // a failing handler loses this record only
    }
  };
}

}  // namespace pymorv
