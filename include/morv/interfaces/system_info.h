// SystemInfo: the controller software's identity and clock. One object per
// RpcClient, from MorvApi::getSystemInfo(). Each method sends one request
// without parameters [Blocking] and raises MorvException when it fails.
#pragma once

#include <cstdint>
#include <string>

#include "morv/core/export.h"
#include "morv/interfaces/interface_shape.h"

namespace quor {
namespace common_interface {

class MORV_EXPORT SystemInfo {
  QUOR_INTERFACE_SHAPE(SystemInfo)

  int getControlSoftwareVersionCode();
  /// major * 1,000,000 + minor * 1,000 + patch.
  int getInterfaceVersionCode();
  std::string getControlSoftwareBuildDate();
  std::string getControlSoftwareVersionHash();
  uint64_t getControlSystemTime();
};

}  // namespace common_interface
}  // namespace quor
