/*
 * Keeps one connection's topic state under a single mutex: per-direction sets of free channels
 * 0..99, recipes keyed by channel, and output subscriptions with atomic receive counts. take hands
 * out a channel, store records its recipe and remove returns the channel. subscribe and subscriber
 * serve the receive path, and checkRates turns the counts into warnings. The generation in link_
 * ties registrations to one link: adopt clears what another link left, and forget clears only what
 * its own link made.
 */
#include "rtde/topic_table.h"

#include <cmath>

namespace quor {
namespace morv_sdk {

using common_interface::RtdeRecipe;

void TopicTable::reset() {
  // Declared before the guard, so the dropped subscriptions and the callbacks they hold are
  // destroyed after the lock is released.
  Subscribers dropped;
  std::lock_guard<std::mutex> guard(mutex_);
  clearLocked(dropped);
  link_ = 0;
}

TopicTable::Subscribers TopicTable::adopt(uint64_t generation) {
  Subscribers dropped;
  std::lock_guard<std::mutex> guard(mutex_);
  // A link_ of 0 means nothing belonged to a link yet, so subscriptions made before the first link
  // survive.
  if (link_ != 0 && link_ != generation) clearLocked(dropped);
  link_ = generation;
  return dropped;
}

void TopicTable::forget(uint64_t generation) {
  Subscribers dropped;
  std::lock_guard<std::mutex> guard(mutex_);
  if (link_ != generation) return;
  clearLocked(dropped);
  link_ = 0;
}

void TopicTable::clearLocked(Subscribers& dropped) {
  free_input_.clear();
  free_output_.clear();
  for (int channel = 0; channel < kTopicChannels; ++channel) {
    free_input_.insert(free_input_.end(), channel);
    free_output_.insert(free_output_.end(), channel);
  }
  input_recipes_.clear();
  output_recipes_.clear();
  dropped.swap(subscribers_);
}

int TopicTable::take(bool to_server, int wanted) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::set<int>& free = to_server ? free_input_ : free_output_;
  free.erase(kRecipeChannel);
  if (free.empty()) return -1;
  auto it = free.find(wanted);
  // std::set is ordered, so begin() is the lowest free channel: wanting 5 while only 0..3 and 7
  // are free gives 0.
  if (it == free.end()) it = free.begin();
  const int channel = *it;
  free.erase(it);
  return channel;
}

void TopicTable::store(const RtdeRecipe& recipe) {
  std::lock_guard<std::mutex> guard(mutex_);
  (recipe.to_server ? input_recipes_ : output_recipes_)[recipe.chanel] = recipe;
}

void TopicTable::remove(bool to_server, int channel) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (channel != kRecipeChannel) (to_server ? free_input_ : free_output_).insert(channel);
  if (to_server) {
    input_recipes_.erase(channel);
  } else {
    output_recipes_.erase(channel);
    subscribers_.erase(channel);
  }
}

std::unordered_map<int, RtdeRecipe> TopicTable::recipes(bool to_server) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return to_server ? input_recipes_ : output_recipes_;
}

void TopicTable::subscribe(int channel, SubscribeCallback callback) {
  auto subscription = std::make_shared<Subscription>(std::move(callback));
  std::lock_guard<std::mutex> guard(mutex_);
  subscribers_[channel] = std::move(subscription);  // its count starts at 0
}

std::shared_ptr<TopicTable::Subscription> TopicTable::subscriber(int channel) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = subscribers_.find(channel);
  return it == subscribers_.end() ? nullptr : it->second;
}

std::vector<TopicTable::RateWarning> TopicTable::checkRates(double seconds) {
  std::vector<RateWarning> warnings;
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& entry : subscribers_) {
    const auto recipe = output_recipes_.find(entry.first);
    const double frequency = recipe == output_recipes_.end() ? 0.0 : recipe->second.frequency;
    // Example: 125 Hz over 5 seconds expects 625 packages, 80 % of that is 500, so 499 received
    // gives a warning. A subscriber with no output recipe gets frequency 0 and threshold 0, which
    // no count falls below.
    double threshold = std::ceil(frequency * seconds * 0.8);
    if (recipe != output_recipes_.end() && recipe->second.segments.size() == 1) {
      const std::string& name = recipe->second.segments.front();
      static const std::string suffix = "_message";
      if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        // A recipe of a single segment ending in "_message" gets threshold 0, so it never raises a
        // warning.
        threshold = 0;
      }
    }
    const int count = entry.second->count.exchange(0);
    if (count < threshold) warnings.push_back({entry.first, count, frequency});
  }
  return warnings;
}

}  // namespace morv_sdk
}  // namespace quor
