// The stand-in answers every ForceControl and IoControl method itself: the
// conformance tables' calls, sent to its own handlers, come back converted
// to their result types. Only a getter's index outside its bank may be
// refused (-32602); an unknown method (-32601), a refused parameter form or
// a result of the wrong JSON type (-1) fails.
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
    const std::string method = c.at("method").get<std::string>();
    SCOPED_TRACE(c.dump());
    try {
      (*by_name.at(method))(obj, c.value("args", nlohmann::json::array()));
    } catch (const quor::common_interface::MorvException& e) {
      const std::string what = e.what();
      const bool index_refused = e.code() == -32602 && what.find("is out of range") != std::string::npos &&
                                 (method.rfind("get", 0) == 0 || method.rfind("is", 0) == 0);
      EXPECT_TRUE(index_refused) << e.code() << " " << what;
    }
  }
}

using StandinCatalogue = force_io::StandinRobot;

TEST_F(StandinCatalogue, AnswersEveryForceControlMethod) {
  callEveryCase(*force, force_io::kForceControl, conformance::loadCases("ForceControl"));
}

TEST_F(StandinCatalogue, AnswersEveryIoControlMethod) {
  callEveryCase(*io, force_io::kIoControl, conformance::loadCases("IoControl"));
}

}  // namespace
