#include "morv/interfaces/system_info.h"

#include "jsonrpc_client/implementations.h"

QUOR_DEFINE_INTERFACE_SHAPE(SystemInfo)

namespace quor {
namespace common_interface {

using jsonrpc_client::invoke;

int SystemInfo::getControlSoftwareVersionCode() { return invoke<int>(impl_, "getControlSoftwareVersionCode"); }
int SystemInfo::getInterfaceVersionCode() { return invoke<int>(impl_, "getInterfaceVersionCode"); }
std::string SystemInfo::getControlSoftwareBuildDate() {
  return invoke<std::string>(impl_, "getControlSoftwareBuildDate");
}
std::string SystemInfo::getControlSoftwareVersionHash() {
  return invoke<std::string>(impl_, "getControlSoftwareVersionHash");
}
// 64-bit integers unchanged, a non-negative fraction cut to its integer
// part, a fraction out of range refused; anything but a number is the JSON
// library's type error (unsigned 64 bits is its own number type, which takes
// no booleans).
uint64_t SystemInfo::getControlSystemTime() { return invoke<uint64_t>(impl_, "getControlSystemTime"); }

}  // namespace common_interface
}  // namespace quor
