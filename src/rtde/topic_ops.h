// What every real-time transport does alike once its own link checks have
// passed: register a topic, build a package to publish.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "morv/rtde/output_builder.h"
#include "rtde/topic_table.h"

namespace quor {
namespace morv_sdk {

/// Checks the names against the direction's items, takes a channel, stores
/// the recipe and publishes it on the recipe channel. Returns the channel,
/// -1 (unknown name, publish failed) or -2 (no free channel); failures go to
/// `error` as the log texts.
int registerTopic(TopicTable& topics, const std::map<std::string, int>& items, bool to_server,
                  const std::vector<std::string>& names, double frequency, int chanel, const char* run_out_text,
                  const std::function<void(const std::string&)>& error,
                  const std::function<int(const common_interface::RtdeRecipe&)>& publish_recipe);

/// Frees the channel and publishes the removal (its result is not reported).
void unregisterTopic(TopicTable& topics, bool to_server, int chanel,
                     const std::function<int(const common_interface::RtdeRecipe&)>& publish_recipe);

/// The package [chanel, values pushed by `callback`...] as CBOR in a width-0
/// frame, and its text for the "publish " record. Returns the payload's size;
/// past 65,535 bytes the frame's length is not valid. A callback's exception
/// passes through.
std::size_t buildFrame(int chanel, const PublishCallback& callback, std::string& text, std::vector<uint8_t>& frame);

}  // namespace morv_sdk
}  // namespace quor
