/*
 * Reads the stream transports' greeting and turns it into connection info. feed() collects bytes
 * until "}\n\n", and anything received after the terminator is kept for the frame reader.
 * parseGreeting() reads the JSON and takes the version and the input and output name maps,
 * treating absent keys as null so their conversion fails.
 */
#include "rtde/greeting.h"

#include <nlohmann/json.hpp>

#include "rtde/json_convert.h"

namespace quor {
namespace morv_sdk {

using nlohmann::json;

GreetingAccumulator::State GreetingAccumulator::feed(const char* data, std::size_t size) {
  if (state_ == State::Complete) {
    leftover_.append(data, size);
    return state_;
  }
  if (state_ == State::TooLong) return state_;
  // The terminator may straddle two reads: look from two bytes back.
  const std::size_t from = text_.size() >= 2 ? text_.size() - 2 : 0;
  text_.append(data, size);
  // Searching from two bytes back finds a terminator split across reads. For example, text ending
  // "}\n" followed by a read of "\n{" matches at the old size minus 2.
  const std::size_t end = text_.find("}\n\n", from);
  if (end != std::string::npos) {
    leftover_.assign(text_, end + 3, std::string::npos);
    text_.resize(end + 3);
    state_ = State::Complete;
  } else if (text_.size() > max_size_) {
    state_ = State::TooLong;
    text_.clear();
  }
  return state_;
}

namespace {
const json& member(const json& greeting, const char* key) {
  // Static, so the reference returned for a missing key stays valid.
  static const json null_value;
  if (!greeting.is_object()) return null_value;
  const auto it = greeting.find(key);
  return it == greeting.end() ? null_value : *it;
}

std::map<std::string, int> itemMap(const json& j) {
  if (!j.is_object()) throwTypeError(j, "object");
  std::map<std::string, int> out;
  for (const auto& item : j.items()) out.emplace(item.key(), toInt32(item.value()));
  return out;
}
}  // namespace

RtdeConnectInfo parseGreeting(const std::string& text) {
  const json greeting = json::parse(text);
  (void)member(greeting, "protocol").get<std::string>();
  RtdeConnectInfo info;
  info.version = toInt32(member(greeting, "version"));
  info.input = itemMap(member(greeting, "input"));
  info.output = itemMap(member(greeting, "output"));
  return info;
}

}  // namespace morv_sdk
}  // namespace quor
