#include "conformance.h"
#include "morv/rpc/rpc_client.h"

namespace {

using quor::common_interface::SystemInfo;

const conformance::Registry<SystemInfo> kSystemInfo = {
    {"getControlSoftwareVersionCode", conformance::invoker(&SystemInfo::getControlSoftwareVersionCode)},
    {"getInterfaceVersionCode", conformance::invoker(&SystemInfo::getInterfaceVersionCode)},
    {"getControlSoftwareBuildDate", conformance::invoker(&SystemInfo::getControlSoftwareBuildDate)},
    {"getControlSoftwareVersionHash", conformance::invoker(&SystemInfo::getControlSoftwareVersionHash)},
    {"getControlSystemTime", conformance::invoker(&SystemInfo::getControlSystemTime)},
};

TEST(Conformance, SystemInfo) {
  morv_standin::StandinController standin;
  quor::morv_sdk::RpcClient client;
  client.setLogHandler([](int, const char*, int, const std::string&) {});
  client.setRequestTimeout(2000);
  ASSERT_EQ(client.connect("127.0.0.1", standin.port()), 0);
  client.login("u", "p");
  conformance::runCases(standin.rpc(), *client.getSystemInfo(), "SystemInfo", kSystemInfo,
                        conformance::loadCases("SystemInfo"));
}

}  // namespace
