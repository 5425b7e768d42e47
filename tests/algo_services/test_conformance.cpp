// The conformance tables of RobotAlgorithm, SyncMove, Trace, Math, Serial
// and Socket: every method's exact request and the conversion of a sample
// result. Record arguments in the tables are objects of the record's JSON
// keys, their enumerations as plain integer values.
#include "algo_fixture.h"
#include "conformance.h"
#include "registries.h"

namespace {

using namespace algo_registries;

using Conformance = AlgoServices;

TEST_F(Conformance, RobotAlgorithm) {
  conformance::runCases(standin_.rpc(), *robot_->getRobotAlgorithm(), "rob1.RobotAlgorithm", kRobotAlgorithm,
                        conformance::loadCases("RobotAlgorithm"));
}

TEST_F(Conformance, SyncMove) {
  conformance::runCases(standin_.rpc(), *robot_->getSyncMove(), "rob1.SyncMove", kSyncMove,
                        conformance::loadCases("SyncMove"));
}

TEST_F(Conformance, Trace) {
  conformance::runCases(standin_.rpc(), *robot_->getTrace(), "rob1.Trace", kTrace, conformance::loadCases("Trace"));
}

TEST_F(Conformance, Math) {
  conformance::runCases(standin_.rpc(), *client_.getMath(), "Math", kMath, conformance::loadCases("Math"));
}

TEST_F(Conformance, Serial) {
  conformance::runCases(standin_.rpc(), *client_.getSerial(), "Serial", kSerial, conformance::loadCases("Serial"));
}

TEST_F(Conformance, Socket) {
  conformance::runCases(standin_.rpc(), *client_.getSocket(), "Socket", kSocket, conformance::loadCases("Socket"));
}

}  // namespace
