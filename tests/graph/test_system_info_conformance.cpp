#include "conformance.h"
#include "morv/rpc/rpc_client.h"
#include "registry.h"

namespace {

using graph_registry::kSystemInfo;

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
