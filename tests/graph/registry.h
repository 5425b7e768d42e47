// Every method of SystemInfo, by name, callable with its arguments as JSON.
#pragma once

#include "conformance.h"
#include "morv/interfaces/system_info.h"

namespace graph_registry {

using quor::common_interface::SystemInfo;

// Lists each SystemInfo method by name with an invoker that calls it from JSON arguments;
// conformance runners look calls up here by name, and all five methods listed take no arguments.
inline const conformance::Registry<SystemInfo> kSystemInfo = {
    {"getControlSoftwareVersionCode", conformance::invoker(&SystemInfo::getControlSoftwareVersionCode)},
    {"getInterfaceVersionCode", conformance::invoker(&SystemInfo::getInterfaceVersionCode)},
    {"getControlSoftwareBuildDate", conformance::invoker(&SystemInfo::getControlSoftwareBuildDate)},
    {"getControlSoftwareVersionHash", conformance::invoker(&SystemInfo::getControlSoftwareVersionHash)},
    {"getControlSystemTime", conformance::invoker(&SystemInfo::getControlSystemTime)},
};

}  // namespace graph_registry
