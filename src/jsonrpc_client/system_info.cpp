#include "morv/interfaces/system_info.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(SystemInfo)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;
using jsonrpc_client::invokeWith;

int SystemInfo::getControlSoftwareVersionCode() { return invoke<int>(impl_, "getControlSoftwareVersionCode"); }
int SystemInfo::getInterfaceVersionCode() { return invoke<int>(impl_, "getInterfaceVersionCode"); }
std::string SystemInfo::getControlSoftwareBuildDate() {
  return invoke<std::string>(impl_, "getControlSoftwareBuildDate");
}
std::string SystemInfo::getControlSoftwareVersionHash() {
  return invoke<std::string>(impl_, "getControlSoftwareVersionHash");
}
// The library's own unsigned conversion: 64-bit integers unchanged, a
// non-negative fraction cut to its integer part.
uint64_t SystemInfo::getControlSystemTime() {
  return invokeWith(impl_, "getControlSystemTime", {}, [](const nlohmann::json& r) { return r.get<uint64_t>(); });
}

}  // namespace common_interface
}  // namespace quor
