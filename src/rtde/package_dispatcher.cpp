#include "rtde/package_dispatcher.h"

#include <nlohmann/json.hpp>

#include "core/forced_unwind.h"
#include "morv/core/log.h"
#include "rtde/json_convert.h"
#include "rtde/package_access.h"
#include "rtde/package_codec.h"

namespace quor {
namespace morv_sdk {

using nlohmann::json;

void PackageDispatcher::dispatch(const char* data, std::size_t size) {
  json value;
  std::string error;
  if (!decodePackage(data, size, value, error)) {
    report_(LogError, __LINE__, prefix_ + "parse_error: " + error);
    report_(LogError, __LINE__, dumpBytes(data, size));
    return;
  }
  if (!value.is_array()) {
    report_(LogError, __LINE__, "Json str is not array: \"" + packageText(value) + "\"");
    return;
  }
  std::string failure;
  bool withBytes = false;
  try {
    // An empty package has no channel: the library's own error for a null.
    const int channel = value.empty() ? json().get<int>() : toInt32(value[0]);
    const auto subscriber = topics_.subscriber(channel);
    if (!subscriber || !subscriber->callback) {
      std::string text = "Cannot find chanel " + std::to_string(channel);
      if (show_unknown_package_) text += ": \"" + packageText(value) + "\"";
      report_(LogError, __LINE__, text);
      return;
    }
    PackageAccess::load(lent_, std::move(value));
    struct Clear {
      InputParser& parser;
      ~Clear() { PackageAccess::clear(parser); }
    } clear{lent_};
    subscriber->callback(lent_);
    subscriber->count.fetch_add(1, std::memory_order_relaxed);
  } catch (const json::type_error& e) {
    failure = prefix_ + "type_error: " + e.what();
    withBytes = true;
  } catch (const json::exception& e) {
    failure = std::string("RTDE package failed: ") + e.what();
    withBytes = true;
  } catch (const std::exception& e) {
    failure = std::string("RTDE subscriber failed: ") + e.what();
  } catch (...) {
    rethrowForcedUnwind();
    failure = "RTDE subscriber failed: unknown exception";
  }
  // Reported once the handler has ended: a log handler may be the thread's
  // end (an interpreter shutting down), and such an unwind cannot start
  // inside a handler.
  if (failure.empty()) return;
  report_(LogError, __LINE__, failure);
  if (withBytes) report_(LogError, __LINE__, dumpBytes(data, size));
}

}  // namespace morv_sdk
}  // namespace quor
