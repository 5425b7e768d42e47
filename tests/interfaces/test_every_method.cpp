// What every method of the fifteen interface classes shares, checked for each
// of them through the suites' method registries, each called with the
// arguments of its first conformance case: a default-made object raises, a
// call after logout or disconnect raises the channel's text, an error object
// keeps its code, non-finite numbers go out as null, and text that is not
// UTF-8 is refused before anything is sent.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "algo_services/registries.h"
#include "connected_client.h"
#include "force_io/registries.h"
#include "graph/registry.h"
#include "motion_control/registry.h"
#include "robot_config/registry.h"
#include "robot_state/registries.h"
#include "runtime_registers/registries.h"

namespace {

using conformance::json;
using conformance::Poison;
using conformance::PoisonScope;
using quor::common_interface::MorvException;
using quor::morv_sdk::RpcClient;

using Call = std::function<json(const json& args)>;

/// One method of one class.
struct Method {
  std::string remote;  ///< "rob1.RobotConfig.getDof"
  std::string name;    ///< "getDof"
  json args;           ///< of its first conformance case
  json result;         ///< the stand-in's answer in that case
  std::function<Call(RpcClient&)> bind;  ///< the call on the object the client hands out now
  Call onDefault;                        ///< the call on a default-made object
};

template <typename Obj, typename Get>
void add(std::vector<Method>& out, const std::string& cls, const std::string& prefix,
         const conformance::Registry<Obj>& registry, Get get) {
  std::map<std::string, json> first;
  for (const auto& c : conformance::loadCases(cls)) first.emplace(c.at("method").get<std::string>(), c);
  for (const auto& entry : registry) {
    const json& c = first.at(entry.first);
    const conformance::Invoker<Obj> invoke = entry.second;
    out.push_back({prefix + cls + "." + entry.first, entry.first, c.value("args", json::array()),
                   c.value("result", json()),
                   [invoke, get](RpcClient& client) -> Call {
                     auto object = get(client);
                     return [invoke, object](const json& args) { return invoke(*object, args); };
                   },
                   [invoke](const json& args) {
                     Obj bare;
                     return invoke(bare, args);
                   }});
  }
}

const std::vector<Method>& everyMethod() {
  static const std::vector<Method> methods = [] {
    std::vector<Method> m;
    const auto robot = [](RpcClient& c) { return c.getRobotInterface("rob1"); };
    add(m, "RobotState", "rob1.", robot_state_registries::kRobotState, [=](RpcClient& c) { return robot(c)->getRobotState(); });
    add(m, "RobotManage", "rob1.", robot_state_registries::kRobotManage,
        [=](RpcClient& c) { return robot(c)->getRobotManage(); });
    add(m, "RobotConfig", "rob1.", robot_config_registry::kRobotConfig,
        [=](RpcClient& c) { return robot(c)->getRobotConfig(); });
    add(m, "MotionControl", "rob1.", motion_registry::kMotionControl,
        [=](RpcClient& c) { return robot(c)->getMotionControl(); });
    add(m, "ForceControl", "rob1.", force_io::kForceControl, [=](RpcClient& c) { return robot(c)->getForceControl(); });
    add(m, "IoControl", "rob1.", force_io::kIoControl, [=](RpcClient& c) { return robot(c)->getIoControl(); });
    add(m, "RobotAlgorithm", "rob1.", algo_registries::kRobotAlgorithm,
        [=](RpcClient& c) { return robot(c)->getRobotAlgorithm(); });
    add(m, "SyncMove", "rob1.", algo_registries::kSyncMove, [=](RpcClient& c) { return robot(c)->getSyncMove(); });
    add(m, "Trace", "rob1.", algo_registries::kTrace, [=](RpcClient& c) { return robot(c)->getTrace(); });
    add(m, "RuntimeMachine", "", runtime_registers::kRuntimeMachine, [](RpcClient& c) { return c.getRuntimeMachine(); });
    add(m, "RegisterControl", "", runtime_registers::kRegisterControl,
        [](RpcClient& c) { return c.getRegisterControl(); });
    add(m, "Math", "", algo_registries::kMath, [](RpcClient& c) { return c.getMath(); });
    add(m, "Serial", "", algo_registries::kSerial, [](RpcClient& c) { return c.getSerial(); });
    add(m, "Socket", "", algo_registries::kSocket, [](RpcClient& c) { return c.getSocket(); });
    add(m, "SystemInfo", "", graph_registry::kSystemInfo, [](RpcClient& c) { return c.getSystemInfo(); });
    return m;
  }();
  return methods;
}

/// Runs `call`, expecting MorvException with `code` and exactly `message`.
void expectRaises(const std::function<void()>& call, int code, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), code) << e.what();
    EXPECT_EQ(std::string(e.what()), message);
  }
}

/// The leaves in which two JSON values differ, as (before, after) pairs;
/// a difference in shape is one pair of the two whole values.
void differences(const json& before, const json& after, std::vector<std::pair<json, json>>& out) {
  if (before.type() == after.type() && (before.is_object() || before.is_array()) && before.size() == after.size()) {
    if (before.is_array()) {
      for (std::size_t i = 0; i < before.size(); ++i) differences(before[i], after[i], out);
      return;
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
      if (!after.contains(it.key())) {
        out.emplace_back(before, after);
        return;
      }
      differences(it.value(), after.at(it.key()), out);
    }
    return;
  }
  if (before != after) out.emplace_back(before, after);
}

json paramsOf(const std::string& request) { return json::parse(request).value("params", json()); }

class EveryMethod : public morv_test::ConnectedClient {
 protected:
  std::size_t sent() { return rpc().requestCount(); }
};

TEST_F(EveryMethod, OfADefaultMadeObjectRaisesAndSendsNothing) {
  const std::size_t before = sent();
  for (const auto& m : everyMethod()) {
    SCOPED_TRACE(m.remote);
    expectRaises([&] { m.onDefault(m.args); }, -1, m.name + "-interface object has no RPC client");
  }
  EXPECT_EQ(sent(), before);
}

TEST_F(EveryMethod, AfterLogoutOrDisconnectRaisesTheChannelsTextAndSendsNothing) {
  // Objects handed out while logged in outlive the login.
  std::vector<Call> calls;
  for (const auto& m : everyMethod()) calls.push_back(m.bind(client));
  client.logout();
  const std::size_t before = sent();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Method& m = everyMethod()[i];
    SCOPED_TRACE(m.remote);
    expectRaises([&] { calls[i](m.args); }, -1, m.name + "-RPC client has not logined");
  }
  client.disconnect();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Method& m = everyMethod()[i];
    SCOPED_TRACE(m.remote);
    expectRaises([&] { calls[i](m.args); }, -1, m.name + "-RPC client has not connected");
  }
  EXPECT_EQ(sent(), before);
}

// Whatever the method's result type.
TEST_F(EveryMethod, KeepsTheCodeOfAnErrorObjectBehindItsName) {
  for (const auto& m : everyMethod()) {
    SCOPED_TRACE(m.remote);
    rpc().setError(m.remote, -32000, "refused", json{{"axis", 2}});
    expectRaises([&] { m.bind(client)(m.args); }, -32000, m.name + "--32000: refused, data: {\"axis\":2}");
  }
}

// Every floating-point argument NaN or infinite (in turn): the request still
// goes out, with null in the place of each such number and nothing else changed.
TEST_F(EveryMethod, SendsNonFiniteNumbersAsNull) {
  int methods_with_numbers = 0;
  for (const auto& m : everyMethod()) {
    SCOPED_TRACE(m.remote);
    rpc().setResult(m.remote, m.result);
    const Call call = m.bind(client);
    call(m.args);
    const json plain = paramsOf(rpc().requests().back());
    const std::size_t before = sent();
    int replaced = 0;
    try {
      PoisonScope scope(Poison::Numbers);
      call(m.args);
      replaced = conformance::poison().replaced;
    } catch (const MorvException& e) {
      ADD_FAILURE() << "refused: " << e.what();
      continue;
    }
    ASSERT_EQ(sent(), before + 1);
    methods_with_numbers += replaced > 0;
    std::vector<std::pair<json, json>> changed;
    differences(plain, paramsOf(rpc().requests().back()), changed);
    EXPECT_EQ(changed.empty(), replaced == 0);
    for (const auto& change : changed) {
      EXPECT_TRUE(change.first.is_number_float() && change.second.is_null())
          << change.first.dump() << " became " << change.second.dump();
    }
  }
  EXPECT_GT(methods_with_numbers, 0);
}

TEST_F(EveryMethod, RefusesTextThatIsNotUtf8BeforeSending) {
  int methods_with_text = 0;
  for (const auto& m : everyMethod()) {
    SCOPED_TRACE(m.remote);
    rpc().setResult(m.remote, m.result);
    const Call call = m.bind(client);
    const std::size_t before = sent();
    int replaced = 0;
    {
      PoisonScope scope(Poison::Text);
      try {
        call(m.args);
        EXPECT_EQ(conformance::poison().replaced, 0) << "sent text that is not UTF-8";
      } catch (const MorvException& e) {
        const std::string what = e.what();
        EXPECT_GT(conformance::poison().replaced, 0) << what;
        EXPECT_EQ(e.code(), -1) << what;
        EXPECT_EQ(what.rfind(m.name + "-", 0), 0u) << what;
        EXPECT_NE(what.find("UTF-8"), std::string::npos) << what;
      }
      replaced = conformance::poison().replaced;
    }
    if (replaced > 0) {
      ++methods_with_text;
      EXPECT_EQ(sent(), before);
    }
  }
  EXPECT_GT(methods_with_text, 0);
  // The link is unharmed.
  EXPECT_EQ(client.getSystemInfo()->getInterfaceVersionCode(), 23000);
}

}  // namespace
