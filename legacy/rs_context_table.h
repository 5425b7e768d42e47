// The C API's table of contexts: at most 32, each under a 16-bit handle from
// a counter that wraps.
//
// Contexts are shared: a lookup hands out a reference that keeps its context
// alive for the call, so destruction never frees a context under a running
// call. A context that leaves the table is silenced at once and its
// deliveries in progress are waited for (see below); a call still running on
// it finishes against the silent context, and the context goes with the last
// reference, on whichever thread that is (a context may end on its own
// callback threads). The table's lock guards the table only: no context is
// silenced, waited for or dropped under it, so a lookup never waits for a
// callback.
//
// `Context` provides `void silence() noexcept` (no user callback from now
// on, without waiting) and `void awaitDeliveries() noexcept` (returns once a
// callback in progress has returned, bounded; at once on a callback thread).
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.size() >= kCapacity) return kRsTableFull;
    // After a wrap the counter may meet a handle still in use: skip it.
    while (findLocked(counter_) != entries_.end()) ++counter_;
    const std::uint16_t issued = counter_;
    // Capacity was reserved up front, so the append cannot throw and drop
    // the new reference under the lock.
    entries_.push_back(Entry{issued, Ref(make())});
    ++counter_;
    handle = issued;
    return kRsOk;
  }

  /// Removes the first context under `handle` (low 16 bits), silences it and
  /// waits for its deliveries in progress. kRsOk or kRsNoContext. The context
  /// goes when its last running call ends.
  int destroy(int handle) {
    Ref removed;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto at = findLocked(static_cast<std::uint16_t>(handle));
      if (at == entries_.end()) return kRsNoContext;
      removed = std::move(at->context);
      entries_.erase(at);
    }
    removed->silence();
    removed->awaitDeliveries();
    return kRsOk;
  }

  /// Removes every context, silences them all, then waits for their
  /// deliveries in progress; the counter stays.
  void clear() {
    std::vector<Entry> removed;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      removed.swap(entries_);
      entries_.reserve(kCapacity);
    }
    for (const Entry& entry : removed) entry.context->silence();
    for (const Entry& entry : removed) entry.context->awaitDeliveries();
  }

  /// The context under `handle` (low 16 bits), or null.
  Ref find(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto at = findLocked(static_cast<std::uint16_t>(handle));
    return at != entries_.end() ? at->context : nullptr;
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

  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::uint16_t counter_ = 0;
};

}  // namespace legacy
}  // namespace quor
