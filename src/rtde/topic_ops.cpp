/*
 * Carries out the steps every real-time transport shares once its link checks have passed.
 * Registering checks each name against the direction's item map, takes a channel from the
 * TopicTable, stores the recipe there and then publishes it through the caller's function.
 * Unregistering frees the channel before publishing a removal with zero frequency and no names.
 * buildFrame fills an OutputBuilder aimed at the JSON array [chanel, values...], then writes that
 * array as CBOR behind a six-byte header whose last two bytes hold the payload length, high byte
 * first.
 */
#include "rtde/topic_ops.h"

#include <nlohmann/json.hpp>

#include "rtde/package_access.h"
#include "rtde/package_codec.h"

namespace quor {
namespace morv_sdk {

using nlohmann::json;

int registerTopic(TopicTable& topics, const std::map<std::string, int>& items, bool to_server,
                  const std::vector<std::string>& names, double frequency, int chanel, const char* run_out_text,
                  const std::function<void(const std::string&)>& error,
                  const std::function<int(const common_interface::RtdeRecipe&)>& publish_recipe) {
  // All names are checked before a channel is taken, so an unknown name leaves the table
  // untouched.
  for (const auto& name : names) {
    if (items.count(name) == 0) {
      error("Cannot find " + name + " in input/output map");
      error("Check recipe FAILED");
      return -1;
    }
  }
  const int channel = topics.take(to_server, chanel);
  if (channel < 0) {
    error(run_out_text);
    return -2;
  }
  const common_interface::RtdeRecipe recipe{to_server, channel, frequency, kRecipeTrigger, names};
  topics.store(recipe);
  if (publish_recipe(recipe) != 0) return -1;
  return channel;
}

void unregisterTopic(TopicTable& topics, bool to_server, int chanel,
                     const std::function<int(const common_interface::RtdeRecipe&)>& publish_recipe) {
  const common_interface::RtdeRecipe removal{to_server, chanel, 0.0, kRecipeTrigger, {}};
  topics.remove(to_server, chanel);
  (void)publish_recipe(removal);
}

std::size_t buildFrame(int chanel, const PublishCallback& callback, std::string& text, std::vector<uint8_t>& frame) {
  constexpr std::size_t kHeader = 6;  // "SOF", width 0, two length bytes
  json package = json::array();
  package.get_ref<json::array_t&>().reserve(8);
  package.push_back(chanel);
  OutputBuilder builder;
  PackageAccess::target(builder, &package);
  callback(builder);
  text = packageText(package);
  frame.clear();
  frame.reserve(64);
  frame.insert(frame.end(), {'S', 'O', 'F', 0, 0, 0});
  json::to_cbor(package, frame);  // the CBOR goes straight into the frame
  const std::size_t payload = frame.size() - kHeader;
  // Example: a 300-byte CBOR payload gives frame[4] = 1 and frame[5] = 44, since 1 * 256 + 44 =
  // 300.
  frame[4] = static_cast<uint8_t>(payload >> 8);
  frame[5] = static_cast<uint8_t>(payload & 0xFF);
  return payload;
}

}  // namespace morv_sdk
}  // namespace quor
