// The conformance tables of RobotAlgorithm, SyncMove, Trace, Math, Serial
// and Socket: every method's exact request and the conversion of a sample
// result. Record arguments in the tables are objects of the record's JSON
// keys, their enumerations as plain integer values.
#include "algo_fixture.h"
#include "conformance.h"

namespace conformance {

using quor::common_interface::Enveloping;
using quor::common_interface::EnvelopingShape;
using quor::common_interface::MoveAxis;
using quor::common_interface::RobotMsg;
using quor::common_interface::TrajConfig;

template <>
struct Arg<Enveloping> {
  static Enveloping from(const json& j) {
    Enveloping e{};
    e.shape = static_cast<EnvelopingShape>(j.at("shape").get<int>());
    e.ep_args = j.at("ep_args").get<std::vector<double>>();
    e.stl_path = j.at("stl_path").get<std::string>();
    return e;
  }
};

template <>
struct Arg<TrajConfig> {
  static TrajConfig from(const json& j) {
    TrajConfig c{};
    c.envelopings = Arg<std::vector<Enveloping>>::from(j.at("envelopings"));
    c.move_axis = static_cast<MoveAxis>(j.at("move_axis").get<int>());
    c.init_joint = j.at("init_joint").get<std::vector<double>>();
    c.upper_joint_bound = j.at("upper_joint_bound").get<std::vector<double>>();
    c.lower_joint_bound = j.at("lower_joint_bound").get<std::vector<double>>();
    c.max_velocity = j.at("max_velocity").get<std::vector<double>>();
    c.max_acceleration = j.at("max_acceleration").get<std::vector<double>>();
    return c;
  }
};

/// A message as its five keys, the level as its integer value.
template <>
struct Out<RobotMsg> {
  static json to(const RobotMsg& m) {
    return {{"level", static_cast<int>(m.level)},
            {"timestamp", m.timestamp},
            {"code", m.code},
            {"source", m.source},
            {"args", m.args}};
  }
};

}  // namespace conformance

namespace {

using namespace quor::common_interface;
using conformance::invoker;

const conformance::Registry<RobotAlgorithm> kRobotAlgorithm = {
    {"calibrateTcpForceSensor", invoker(&RobotAlgorithm::calibrateTcpForceSensor)},
    {"calibrateTcpForceSensor2", invoker(&RobotAlgorithm::calibrateTcpForceSensor2)},
    {"payloadIdentify", invoker(&RobotAlgorithm::payloadIdentify)},
    {"payloadCalculateFinished", invoker(&RobotAlgorithm::payloadCalculateFinished)},
    {"getPayloadIdentifyResult", invoker(&RobotAlgorithm::getPayloadIdentifyResult)},
    {"generatePayloadIdentifyTraj", invoker(&RobotAlgorithm::generatePayloadIdentifyTraj)},
    {"payloadIdentifyTrajGenFinished", invoker(&RobotAlgorithm::payloadIdentifyTrajGenFinished)},
    {"frictionModelIdentify", invoker(&RobotAlgorithm::frictionModelIdentify)},
    {"calibWorkpieceCoordinatePara", invoker(&RobotAlgorithm::calibWorkpieceCoordinatePara)},
    {"forwardDynamics", invoker(&RobotAlgorithm::forwardDynamics)},
    {"forwardKinematics", invoker(&RobotAlgorithm::forwardKinematics)},
    {"forwardToolKinematics", invoker(&RobotAlgorithm::forwardToolKinematics)},
    {"inverseKinematics", invoker(&RobotAlgorithm::inverseKinematics)},
    {"inverseKinematicsAll", invoker(&RobotAlgorithm::inverseKinematicsAll)},
    {"inverseToolKinematics", invoker(&RobotAlgorithm::inverseToolKinematics)},
    {"inverseToolKinematicsAll", invoker(&RobotAlgorithm::inverseToolKinematicsAll)},
    {"pathMovej", invoker(&RobotAlgorithm::pathMovej)},
    {"pathBlend3Points", invoker(&RobotAlgorithm::pathBlend3Points)},
};

const conformance::Registry<SyncMove> kSyncMove = {
    {"sync", invoker(&SyncMove::sync)},
    {"syncMoveOn", invoker(&SyncMove::syncMoveOn)},
    {"syncMoveSegment", invoker(&SyncMove::syncMoveSegment)},
    {"syncMoveOff", invoker(&SyncMove::syncMoveOff)},
    {"syncMoveUndo", invoker(&SyncMove::syncMoveUndo)},
    {"waitSyncTasks", invoker(&SyncMove::waitSyncTasks)},
    {"isSyncMoveOn", invoker(&SyncMove::isSyncMoveOn)},
    {"syncMoveSuspend", invoker(&SyncMove::syncMoveSuspend)},
    {"syncMoveResume", invoker(&SyncMove::syncMoveResume)},
};

const conformance::Registry<Trace> kTrace = {
    {"alarm", invoker(&Trace::alarm)},
    {"popup", invoker(&Trace::popup)},
    {"textmsg", invoker(&Trace::textmsg)},
    {"peek", invoker(&Trace::peek)},
};

const conformance::Registry<Math> kMath = {
    {"poseAdd", invoker(&Math::poseAdd)},
    {"poseSub", invoker(&Math::poseSub)},
    {"interpolatePose", invoker(&Math::interpolatePose)},
    {"poseTrans", invoker(&Math::poseTrans)},
    {"poseTransInv", invoker(&Math::poseTransInv)},
    {"poseInverse", invoker(&Math::poseInverse)},
    {"poseDistance", invoker(&Math::poseDistance)},
    {"poseAngleDistance", invoker(&Math::poseAngleDistance)},
    {"poseEqual", invoker(&Math::poseEqual)},
    {"transferRefFrame", invoker(&Math::transferRefFrame)},
    {"poseRotation", invoker(&Math::poseRotation)},
    {"rpyToQuaternion", invoker(&Math::rpyToQuaternion)},
    {"quaternionToRpy", invoker(&Math::quaternionToRpy)},
    {"tcpOffsetIdentify", invoker(&Math::tcpOffsetIdentify)},
    {"calibrateCoordinate", invoker(&Math::calibrateCoordinate)},
    {"calculateCircleFourthPoint", invoker(&Math::calculateCircleFourthPoint)},
};

const conformance::Registry<Serial> kSerial = {
    {"serialOpen", invoker(&Serial::serialOpen)},
    {"serialClose", invoker(&Serial::serialClose)},
    {"serialReadByte", invoker(&Serial::serialReadByte)},
    {"serialReadByteList", invoker(&Serial::serialReadByteList)},
    {"serialReadString", invoker(&Serial::serialReadString)},
    {"serialSendByte", invoker(&Serial::serialSendByte)},
    {"serialSendInt", invoker(&Serial::serialSendInt)},
    {"serialSendLine", invoker(&Serial::serialSendLine)},
    {"serialSendString", invoker(&Serial::serialSendString)},
    {"serialSendAllString", invoker(&Serial::serialSendAllString)},
};

const conformance::Registry<Socket> kSocket = {
    {"socketOpen", invoker(&Socket::socketOpen)},
    {"socketClose", invoker(&Socket::socketClose)},
    {"socketReadAsciiFloat", invoker(&Socket::socketReadAsciiFloat)},
    {"socketReadBinaryInteger", invoker(&Socket::socketReadBinaryInteger)},
    {"socketReadByteList", invoker(&Socket::socketReadByteList)},
    {"socketReadString", invoker(&Socket::socketReadString)},
    {"socketReadAllString", invoker(&Socket::socketReadAllString)},
    {"socketSendByte", invoker(&Socket::socketSendByte)},
    {"socketSendInt", invoker(&Socket::socketSendInt)},
    {"socketSendLine", invoker(&Socket::socketSendLine)},
    {"socketSendString", invoker(&Socket::socketSendString)},
    {"socketSendAllString", invoker(&Socket::socketSendAllString)},
};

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
