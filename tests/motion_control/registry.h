// Every method of MotionControl, by name, callable with its arguments as
// JSON (which also proves each exact signature exists), and its record
// arguments from their JSON forms.
#pragma once

#include "conformance.h"
#include "morv/interfaces/motion_control.h"

namespace conformance {

// Lets a table entry whose method takes CircleParameters be called from JSON. Every key is
// required: at() throws on a missing key and get<>() throws on a value of the wrong type, so a
// partial object never reaches the method.
template <>
struct Arg<quor::common_interface::CircleParameters> {
  static quor::common_interface::CircleParameters from(const json& j) {
    // Value-initialised with {} so that members this reader does not assign start from zero rather
    // than indeterminate values.
    quor::common_interface::CircleParameters p{};
    // Both poses take arrays of any length; nothing here checks for six elements, so a short or
    // long pose is passed on unchanged.
    p.pose_via = j.at("pose_via").get<std::vector<double>>();
    p.pose_to = j.at("pose_to").get<std::vector<double>>();
    p.a = j.at("a").get<double>();
    p.v = j.at("v").get<double>();
    p.blend_radius = j.at("blend_radius").get<double>();
    p.duration = j.at("duration").get<double>();
    p.helix = j.at("helix").get<double>();
    p.spiral = j.at("spiral").get<double>();
    p.direction = j.at("direction").get<double>();
    // loop_times is the only integer among the circle fields; the rest are read as double.
    p.loop_times = j.at("loop_times").get<int>();
    return p;
  }
};

// SpiralParameters gets the same strict treatment: all five keys must be present and of the right
// type, or the conversion throws before any request is sent.
template <>
struct Arg<quor::common_interface::SpiralParameters> {
  static quor::common_interface::SpiralParameters from(const json& j) {
    quor::common_interface::SpiralParameters p{};
    p.frame = j.at("frame").get<std::vector<double>>();
    // plane is read as an int, while angle, spiral and helix are doubles.
    p.plane = j.at("plane").get<int>();
    p.angle = j.at("angle").get<double>();
    p.spiral = j.at("spiral").get<double>();
    p.helix = j.at("helix").get<double>();
    return p;
  }
};

}  // namespace conformance

namespace motion_registry {

using conformance::invoker;
using MC = quor::common_interface::MotionControl;

// In the declared order.
inline const conformance::Registry<MC> kMotionControl = {
    {"getEqradius", invoker(&MC::getEqradius)},
    {"setEqradius", invoker(&MC::setEqradius)},
    {"getSpeedFraction", invoker(&MC::getSpeedFraction)},
    {"setSpeedFraction", invoker(&MC::setSpeedFraction)},
    {"speedFractionCritical", invoker(&MC::speedFractionCritical)},
    {"isSpeedFractionCritical", invoker(&MC::isSpeedFractionCritical)},
    {"isBlending", invoker(&MC::isBlending)},
    {"pathOffsetEnable", invoker(&MC::pathOffsetEnable)},
    {"pathOffsetSet", invoker(&MC::pathOffsetSet)},
    {"pathOffsetDisable", invoker(&MC::pathOffsetDisable)},
    {"jointOffsetEnable", invoker(&MC::jointOffsetEnable)},
    {"jointOffsetSet", invoker(&MC::jointOffsetSet)},
    {"jointOffsetDisable", invoker(&MC::jointOffsetDisable)},
    {"getTrajectoryQueueSize", invoker(&MC::getTrajectoryQueueSize)},
    {"getQueueSize", invoker(&MC::getQueueSize)},
    {"getExecId", invoker(&MC::getExecId)},
    {"getDuration", invoker(&MC::getDuration)},
    {"getMotionLeftTime", invoker(&MC::getMotionLeftTime)},
    {"getProgress", invoker(&MC::getProgress)},
    {"setWorkObjectHold", invoker(&MC::setWorkObjectHold)},
    {"getWorkObjectHold", invoker(&MC::getWorkObjectHold)},
    {"getPauseJointPositions", invoker(&MC::getPauseJointPositions)},
    {"setServoMode", invoker(&MC::setServoMode)},
    {"isServoModeEnabled", invoker(&MC::isServoModeEnabled)},
    {"servoJoint", invoker(&MC::servoJoint)},
    {"followJoint", invoker(&MC::followJoint)},
    {"followLine", invoker(&MC::followLine)},
    {"speedJoint", invoker(&MC::speedJoint)},
    {"resumeSpeedJoint", invoker(&MC::resumeSpeedJoint)},
    {"speedLine", invoker(&MC::speedLine)},
    {"resumeSpeedLine", invoker(&MC::resumeSpeedLine)},
    {"moveSpline", invoker(&MC::moveSpline)},
    {"moveJoint", invoker(&MC::moveJoint)},
    {"resumeMoveJoint", invoker(&MC::resumeMoveJoint)},
    {"moveLine", invoker(&MC::moveLine)},
    {"moveProcess", invoker(&MC::moveProcess)},
    {"resumeMoveLine", invoker(&MC::resumeMoveLine)},
    {"moveCircle", invoker(&MC::moveCircle)},
    {"setCirclePathMode", invoker(&MC::setCirclePathMode)},
    {"moveCircle2", invoker(&MC::moveCircle2)},
    {"pathBufferAlloc", invoker(&MC::pathBufferAlloc)},
    {"pathBufferAppend", invoker(&MC::pathBufferAppend)},
    {"pathBufferEval", invoker(&MC::pathBufferEval)},
    {"pathBufferValid", invoker(&MC::pathBufferValid)},
    {"pathBufferFree", invoker(&MC::pathBufferFree)},
    {"pathBufferList", invoker(&MC::pathBufferList)},
    {"movePathBuffer", invoker(&MC::movePathBuffer)},
    {"moveIntersection", invoker(&MC::moveIntersection)},
    {"stopJoint", invoker(&MC::stopJoint)},
    {"resumeStopJoint", invoker(&MC::resumeStopJoint)},
    {"stopLine", invoker(&MC::stopLine)},
    {"resumeStopLine", invoker(&MC::resumeStopLine)},
    {"weaveStart", invoker(&MC::weaveStart)},
    {"weaveEnd", invoker(&MC::weaveEnd)},
    {"storePath", invoker(&MC::storePath)},
    {"stopMove", invoker(&MC::stopMove)},
    {"startMove", invoker(&MC::startMove)},
    {"clearPath", invoker(&MC::clearPath)},
    {"restoPath", invoker(&MC::restoPath)},
    {"setFuturePointSamplePeriod", invoker(&MC::setFuturePointSamplePeriod)},
    {"getFuturePathPointsJoint", invoker(&MC::getFuturePathPointsJoint)},
    {"conveyorTrackCircle", invoker(&MC::conveyorTrackCircle)},
    {"conveyorTrackLine", invoker(&MC::conveyorTrackLine)},
    {"conveyorTrackStop", invoker(&MC::conveyorTrackStop)},
    {"moveSpiral", invoker(&MC::moveSpiral)},
};

}  // namespace motion_registry
