// Received payload to subscriber: decode, find the channel's subscriber,
// lend it the package, count it. Every failure is reported and the package
// dropped; nothing thrown by the payload or the subscriber escapes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "morv/rtde/input_parser.h"
#include "rtde/topic_table.h"

namespace quor {
namespace morv_sdk {

class PackageDispatcher {
 public:
  /// Receives (level, source line, text) of each failure record.
  using Report = std::function<void(int level, int line, const std::string& text)>;

  /// `prefix` begins the parse and type error texts ("RTDE ", or "RTDE UDP "
  /// for the datagram transport).
  PackageDispatcher(TopicTable& topics, bool show_unknown_package, Report report, std::string prefix = "RTDE ")
      : topics_(topics), show_unknown_package_(show_unknown_package), report_(std::move(report)),
        prefix_(std::move(prefix)) {}

  /// Handles one frame payload on the polling thread.
  void dispatch(const char* data, std::size_t size);

 private:
  TopicTable& topics_;
  const bool show_unknown_package_;
  const Report report_;
  const std::string prefix_;
  InputParser lent_;  // reused: no allocation per package beyond the decode
};

}  // namespace morv_sdk
}  // namespace quor
