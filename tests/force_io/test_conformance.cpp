// The conformance tables of ForceControl and IoControl: every method, its
// exact request and the conversion of a sample result.
#include "fixture.h"
#include "registries.h"

namespace {

using force_io::kForceControl;
using force_io::kIoControl;

using Conformance = force_io::StandinRobot;

TEST_F(Conformance, ForceControl) {
  EXPECT_EQ(kForceControl.size(), 33u);
  conformance::runCases(rpc(), *force, "rob1.ForceControl", kForceControl, conformance::loadCases("ForceControl"));
}

TEST_F(Conformance, IoControl) {
  EXPECT_EQ(kIoControl.size(), 74u);
  conformance::runCases(rpc(), *io, "rob1.IoControl", kIoControl, conformance::loadCases("IoControl"));
}

}  // namespace
