// Every method of RobotAlgorithm, SyncMove, Trace, Math, Serial and Socket,
// by name, callable with its arguments as JSON (which also proves each exact
// signature exists), with the record arguments and results they need.
#pragma once

#include "conformance.h"
#include "morv/interfaces/math.h"
#include "morv/interfaces/robot_algorithm.h"
#include "morv/interfaces/serial.h"
#include "morv/interfaces/socket.h"
#include "morv/interfaces/sync_move.h"
#include "morv/interfaces/trace.h"

namespace conformance {

using quor::common_interface::Enveloping;
using quor::common_interface::EnvelopingShape;
using quor::common_interface::MoveAxis;
using quor::common_interface::RobotMsg;
using quor::common_interface::TrajConfig;

// Reads an Enveloping from a JSON object with its three keys. json::at throws when a key is
// absent, and e{} leaves every field the JSON does not set value-initialised.
template <>
struct Arg<Enveloping> {
  static Enveloping from(const json& j) {
    Enveloping e{};
    // The shape arrives as an integer and is cast straight to EnvelopingShape.
    e.shape = static_cast<EnvelopingShape>(j.at("shape").get<int>());
    e.ep_args = j.at("ep_args").get<std::vector<double>>();
    e.stl_path = j.at("stl_path").get<std::string>();
    return e;
  }
};

// Reads a TrajConfig from a JSON object with all seven keys; any missing key makes json::at throw.
template <>
struct Arg<TrajConfig> {
  static TrajConfig from(const json& j) {
    TrajConfig c{};
    // The list of envelopings goes through the vector form of Arg rather than being read element
    // by element here.
    c.envelopings = Arg<std::vector<Enveloping>>::from(j.at("envelopings"));
    // move_axis arrives as an integer and is cast straight to MoveAxis.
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
  // level is written as its integer so results compare with plain numbers; args becomes a JSON
  // array of strings.
  static json to(const RobotMsg& m) {
    return {{"level", static_cast<int>(m.level)},
            {"timestamp", m.timestamp},
            {"code", m.code},
            {"source", m.source},
            {"args", m.args}};
  }
};

}  // namespace conformance

namespace algo_registries {

using namespace quor::common_interface;
using conformance::invoker;

// Maps each RobotAlgorithm method's name to an invoker built from its member pointer; taking
// &RobotAlgorithm::name does not compile when that member is missing. The inline variable gives
// one table shared by every translation unit that includes this header. The key is the text a
// caller looks a method up by, so it must match the method's name as spelled; there are eighteen
// entries.
inline const conformance::Registry<RobotAlgorithm> kRobotAlgorithm = {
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

// Nine SyncMove entries, named as the methods.
inline const conformance::Registry<SyncMove> kSyncMove = {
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

// Four Trace entries, named as the methods.
inline const conformance::Registry<Trace> kTrace = {
    {"alarm", invoker(&Trace::alarm)},
    {"popup", invoker(&Trace::popup)},
    {"textmsg", invoker(&Trace::textmsg)},
    {"peek", invoker(&Trace::peek)},
};

// Sixteen Math entries, named as the methods.
inline const conformance::Registry<Math> kMath = {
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

// Ten Serial entries, named as the methods.
inline const conformance::Registry<Serial> kSerial = {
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

// Twelve Socket entries, named as the methods.
inline const conformance::Registry<Socket> kSocket = {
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

}  // namespace algo_registries
