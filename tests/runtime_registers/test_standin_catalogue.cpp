// The stand-in answers every RuntimeMachine and RegisterControl method
// itself: each table case's call, sent to its own handlers, comes back in
// the method's result type. Only a register getter's address beyond the
// model's banks may be refused (-32602).
#include <map>
#include <string>

#include "fixture.h"
#include "registries.h"

namespace {

template <typename Obj>
void callEveryCase(Obj& obj, const conformance::Registry<Obj>& registry, const nlohmann::json& cases) {
  std::map<std::string, const conformance::Invoker<Obj>*> by_name;
  for (const auto& entry : registry) by_name[entry.first] = &entry.second;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dump());
    try {
      (*by_name.at(c.at("method").get<std::string>()))(obj, c.value("args", nlohmann::json::array()));
    } catch (const quor::common_interface::MorvException& e) {
      const std::string what = e.what();
      EXPECT_TRUE(e.code() == -32602 && what.find("is out of range") != std::string::npos) << e.code() << " " << what;
    }
  }
}

using StandinCatalogue = runtime_registers::Standin;

TEST_F(StandinCatalogue, AnswersEveryRuntimeMachineMethod) {
  callEveryCase(*runtime, runtime_registers::kRuntimeMachine, conformance::loadCases("RuntimeMachine"));
}

TEST_F(StandinCatalogue, AnswersEveryRegisterControlMethod) {
  callEveryCase(*registers, runtime_registers::kRegisterControl, conformance::loadCases("RegisterControl"));
}

}  // namespace
