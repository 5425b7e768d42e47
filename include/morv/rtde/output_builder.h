// Writing one outgoing real-time package, value by value.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "morv/core/export.h"
#include "morv/core/records.h"

namespace quor {
namespace morv_sdk {

class PackageAccess;

/// Writes the values of one package in the order of the topic's items; each
/// push appends one element after the channel and returns the builder, so
/// pushes chain: `b.push(1).push(2.5)`.
///
/// [Thread] Lent by reference to a PublishCallback on the thread that calls
/// publish() and valid only during that call. A builder made by its default
/// constructor has no package: a push throws std::logic_error.
class MORV_EXPORT OutputBuilder {
 public:
  struct Impl;  ///< opaque to callers

  OutputBuilder();
  ~OutputBuilder();
  OutputBuilder(const OutputBuilder&) = delete;
  OutputBuilder& operator=(const OutputBuilder&) = delete;

  OutputBuilder& push(int value);
  OutputBuilder& push(double value);
  OutputBuilder& push(const std::vector<double>& value);
  OutputBuilder& push(const std::tuple<int, bool>& value);  ///< written as [int, bool]
  OutputBuilder& push(short& value);
  OutputBuilder& push(const std::vector<int>& value);
  OutputBuilder& push(const std::vector<short>& value);
  OutputBuilder& push(const std::string& value);
  OutputBuilder& push(char value);  ///< written as a signed 8-bit integer on every platform
  OutputBuilder& push(const common_interface::RtdeRecipe& value);

 private:
  friend class PackageAccess;
  Impl* impl_;
};

/// Fills one package; called once by publish() on the caller's thread. An
/// exception it throws leaves publish() and nothing is sent.
using PublishCallback = std::function<void(OutputBuilder&)>;

}  // namespace morv_sdk
}  // namespace quor
