// The C API's table of contexts: at most 32, each under a 16-bit handle from
// a counter that wraps.
//
// Contexts are shared: a lookup hands out a reference that keeps its context
// alive for the call, so destruction never frees a context under a running
// call. The table's lock guards the table only; no reference is ever dropped
// under it, so a context's destructor (which may join threads) never runs
// with the lock held.
//
// A context must not be destroyed on one of its own threads (its destructor
// would join that thread from itself, and the code that called back into us
// would run on freed memory), nor on another context's callback thread (two
// callbacks destroying each other's contexts would join each other). When
// the last reference goes on such a thread, the context is silenced and
// parked; the next table operation on another thread, or clear(), frees it.
//
// `Context` provides `bool onOwnThread() const noexcept` (the calling thread
// is one that must not wait for the context's destruction) and `void
// silence() noexcept` (no user callback from now on, without waiting).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quor {
namespace legacy {

// Result codes of the C API's own.
constexpr int kRsOk = 0;
constexpr int kRsTableFull = 1001;
constexpr int kRsNoContext = 1002;
constexpr int kRsOutOfRange = 1003;

template <typename Context>
class RsContextTable {
 public:
  static constexpr std::size_t kCapacity = 32;
  using Ref = std::shared_ptr<Context>;

  RsContextTable() { entries_.reserve(kCapacity); }
  RsContextTable(const RsContextTable&) = delete;
  RsContextTable& operator=(const RsContextTable&) = delete;

  // At unload only the table's own storage goes: contexts still in it are
  // left alone (their threads may be gone already at that point).
  ~RsContextTable() {
    for (auto& entry : entries_) new Ref(std::move(entry.context));  // deliberately never freed
  }

  /// Creates a context with `make()` (returns std::unique_ptr<Context>) under
  /// the next free handle. kRsOk, or kRsTableFull with nothing created.
  template <typename Make>
  int create(std::uint16_t& handle, Make&& make) {
    std::vector<Context*> parked;
    int result = kRsTableFull;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      parked = takeParked();
      if (entries_.size() < kCapacity) {
        // After a wrap the counter may meet a handle still in use: skip it.
        while (findLocked(counter_) != entries_.end()) ++counter_;
        const std::uint16_t issued = counter_;
        // Capacity was reserved up front, so the append cannot throw and drop
        // the new reference under the lock.
        entries_.push_back(Entry{issued, adopt(make())});
        ++counter_;
        handle = issued;
        result = kRsOk;
      }
    }
    freeAll(parked);
    return result;
  }

  /// Removes the first context under `handle` (low 16 bits). kRsOk or
  /// kRsNoContext. The context goes when its last running call ends.
  int destroy(int handle) {
    Ref removed;  // dropped after the lock
    std::vector<Context*> parked;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      parked = takeParked();
      const auto at = findLocked(static_cast<std::uint16_t>(handle));
      if (at != entries_.end()) {
        removed = std::move(at->context);
        entries_.erase(at);
      }
    }
    freeAll(parked);
    return removed ? kRsOk : kRsNoContext;
  }

  /// Removes every context and frees the parked ones; the counter stays.
  void clear() {
    std::vector<Entry> removed;
    std::vector<Context*> parked;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      parked = takeParked();
      removed.swap(entries_);
      entries_.reserve(kCapacity);
    }
    freeAll(parked);
    removed.clear();
  }

  /// The context under `handle` (low 16 bits), or null.
  Ref find(int handle) {
    Ref found;
    std::vector<Context*> parked;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!parked_.empty()) parked = takeParked();
      const auto at = findLocked(static_cast<std::uint16_t>(handle));
      if (at != entries_.end()) found = at->context;
    }
    freeAll(parked);
    return found;
  }

  /// The handle the next creation tries first (tests reach the wrap).
  void setCounter(std::uint16_t next) {
    std::lock_guard<std::mutex> lock(mutex_);
    counter_ = next;
  }

  std::size_t size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::uint16_t handle;
    Ref context;
  };

  typename std::vector<Entry>::iterator findLocked(std::uint16_t handle) {
    auto at = entries_.begin();
    while (at != entries_.end() && at->handle != handle) ++at;
    return at;
  }

  Ref adopt(std::unique_ptr<Context> context) {
    return Ref(context.release(), [this](Context* last) { release(last); });
  }

  // Runs where the last reference goes; never under mutex_ (see above).
  void release(Context* context) noexcept {
    if (!context->onOwnThread()) {
      delete context;
      return;
    }
    context->silence();
    std::lock_guard<std::mutex> lock(mutex_);
    parked_.push_back(context);
  }

  // Under mutex_: the parked contexts this thread may free.
  std::vector<Context*> takeParked() {
    std::vector<Context*> free;
    auto keep = parked_.begin();
    for (Context* context : parked_) {
      if (context->onOwnThread())
        *keep++ = context;
      else
        free.push_back(context);
    }
    parked_.erase(keep, parked_.end());
    return free;
  }

  static void freeAll(std::vector<Context*>& contexts) noexcept {
    for (Context* context : contexts) delete context;
  }

  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<Context*> parked_;
  std::uint16_t counter_ = 0;
};

}  // namespace legacy
}  // namespace quor
