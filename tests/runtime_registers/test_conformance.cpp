// The conformance tables of both classes: exact requests and the
// conversion of sample answers (the stand-in answers each case's result).
#include "fixture.h"
#include "registries.h"

namespace {

using Conformance = runtime_registers::Standin;

TEST_F(Conformance, RuntimeMachine) {
  conformance::runCases(rpc(), *runtime, "RuntimeMachine", runtime_registers::kRuntimeMachine,
                        conformance::loadCases("RuntimeMachine"));
}

TEST_F(Conformance, RegisterControl) {
  conformance::runCases(rpc(), *registers, "RegisterControl", runtime_registers::kRegisterControl,
                        conformance::loadCases("RegisterControl"));
}

}  // namespace
