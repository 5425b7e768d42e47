// The topic state of one real-time connection: registered recipes, free
// channels of each direction, subscribers and received-package counts.
// Every member locks briefly; a subscriber is handed out as a shared copy
// and called by the transport with no lock held.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "morv/core/records.h"
#include "morv/rtde/input_parser.h"

namespace quor {
namespace morv_sdk {

constexpr int kTopicChannels = 100;  ///< channels 0..99 per direction
constexpr int kRecipeChannel = 100;  ///< carries registrations and removals
constexpr int kRecipeTrigger = 0;    ///< the trigger value of every recipe

class TopicTable {
 public:
  /// A channel's subscriber with the packages it took since the last check.
  struct Subscription {
    explicit Subscription(SubscribeCallback cb) : callback(std::move(cb)) {}
    const SubscribeCallback callback;
    std::atomic<int> count{0};
  };

  TopicTable() { reset(); }

  /// Forgets everything; channels 0..99 free in both directions.
  void reset();
  using Subscribers = std::unordered_map<int, std::shared_ptr<Subscription>>;

  /// What is registered from now on belongs to link `generation`; what an
  /// earlier link left (its loss still being handled) is forgotten now.
  /// Subscriptions made before any link stay. Returns the subscriptions
  /// forgotten, for the caller to drop once it holds no lock of its own.
  [[nodiscard]] Subscribers adopt(uint64_t generation);
  /// Forgets everything when it belongs to link `generation`: a late loss
  /// of an older link leaves a newer link's registrations alone.
  void forget(uint64_t generation);

  /// Takes `wanted` when free, else the lowest free channel; -1 when none.
  /// The recipe channel is never handed out.
  int take(bool to_server, int wanted);
  /// Stores a recipe under its channel (replacing one there).
  void store(const common_interface::RtdeRecipe& recipe);
  /// Frees the channel (never the recipe channel) and drops its recipe; for
  /// an output channel also its subscriber and count.
  void remove(bool to_server, int channel);
  std::unordered_map<int, common_interface::RtdeRecipe> recipes(bool to_server) const;

  /// Stores the callback (an empty one too) and restarts the channel's count.
  void subscribe(int channel, SubscribeCallback callback);
  /// The channel's subscription, or null. Count a package on it with
  /// `count.fetch_add(1)` once its callback has returned.
  std::shared_ptr<Subscription> subscriber(int channel) const;

  struct RateWarning {
    int channel;
    int count;
    double frequency;
  };
  /// Compares each counted channel with 80 % of its expected packages over
  /// `seconds`, then restarts every count.
  std::vector<RateWarning> checkRates(double seconds);

 private:
  // Mutex held; the user's callbacks go with `dropped`, after the lock.
  void clearLocked(Subscribers& dropped);

  mutable std::mutex mutex_;
  uint64_t link_ = 0;  // the link the registrations belong to; 0: none
  std::set<int> free_input_;
  std::set<int> free_output_;
  std::unordered_map<int, common_interface::RtdeRecipe> input_recipes_;
  std::unordered_map<int, common_interface::RtdeRecipe> output_recipes_;
  Subscribers subscribers_;
};

}  // namespace morv_sdk
}  // namespace quor
