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
    report_(LogError, __LINE__, prefix_ + "type_error: " + e.what());
    report_(LogError, __LINE__, dumpBytes(data, size));
  } catch (const json::exception& e) {
    report_(LogError, __LINE__, std::string("RTDE package failed: ") + e.what());
    report_(LogError, __LINE__, dumpBytes(data, size));
  } catch (const std::exception& e) {
    report_(LogError, __LINE__, std::string("RTDE subscriber failed: ") + e.what());
  } catch (...) {
    rethrowForcedUnwind();
    report_(LogError, __LINE__, "RTDE subscriber failed: unknown exception");
  }
}

}  // namespace morv_sdk
}  // namespace quor
