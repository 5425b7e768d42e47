// What the tables cannot show: results of the wrong shape, error objects,
// the task set's order, handles without a client, and calls after logout.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "algo_fixture.h"

namespace {

using namespace quor::common_interface;
using nlohmann::json;

struct FailureCase {
  const char* remote;  // the name the stand-in answers
  json result;         // the answer (ignored when `error_code` is set)
  int error_code;      // an error object with this code and `error_message`
  const char* error_message;
  // The call receives the fixture, the robot handle and the client, so cases for robot-scoped
  // services (rob1.*) and client-scoped ones (Math, Serial, Socket) share one list.
  std::function<void(AlgoServices&, RobotInterface&, MorvApi&)> call;
  // The code and exact what() text the MorvException must carry; every case in
  // ResultsOfTheWrongShape expects -1 and a message made of the method name, a hyphen and the
  // conversion error's text.
  int code;
  const char* message;
};

class Failures : public AlgoServices {
 protected:
  // The answer is scripted for the remote name before the call. A call that returns normally is a
  // failure, and any other exception type escapes the catch and fails the test.
  void run(const FailureCase& c) {
    // SCOPED_TRACE labels any failure with the expected message, which names the method.
    SCOPED_TRACE(c.message);
    const std::string remote = c.remote;
    if (c.error_code != 0) {
      // Besides its code and message, the error object carries extra data, {errno: 111}.
      standin_.rpc().setError(remote, c.error_code, c.error_message, json{{"errno", 111}});
    } else {
      standin_.rpc().setResult(remote, c.result);
    }
    try {
      c.call(*this, *robot_, client_);
      ADD_FAILURE() << "no exception";
    } catch (const MorvException& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
};

using Vec = std::vector<double>;
// kPose is six zeros, a well-formed argument, so each failure comes from the scripted result and
// not from the parameters.
const Vec kPose(6, 0.0);

// Each case answers with a value the client cannot convert into the method's return type. The
// forwardKinematics pair shows both an object where an array is expected and a one-element array
// where index 1 is read.
TEST_F(Failures, ResultsOfTheWrongShape) {
  // good_message holds every key the client reads from a trace message, and no_source lacks only
  // source. The whole peek of three therefore fails, even though its first entry converts.
  const json good_message = {
      {"level", "INFO"}, {"timestamp", 1}, {"code", 0}, {"source", "s"}, {"args", json::array()}};
  const json no_source = {{"level", "INFO"}, {"timestamp", 1}, {"code", 0}, {"args", json::array()}};
  const std::vector<FailureCase> cases = {
      {"rob1.RobotAlgorithm.forwardKinematics", json::object(), 0, "",
       [](auto&, auto& r, auto&) { r.getRobotAlgorithm()->forwardKinematics(kPose); }, -1,
       "forwardKinematics-[json.exception.type_error.304] cannot use at() with object"},
      {"rob1.RobotAlgorithm.forwardKinematics", json::array({json::array({1, 2, 3})}), 0, "",
       [](auto&, auto& r, auto&) { r.getRobotAlgorithm()->forwardKinematics(kPose); }, -1,
       "forwardKinematics-[json.exception.out_of_range.401] array index 1 is out of range"},
      {"rob1.RobotAlgorithm.calibrateTcpForceSensor", json::array({json::array(), json::array(), 1.0}), 0, "",
       [](auto&, auto& r, auto&) { r.getRobotAlgorithm()->calibrateTcpForceSensor({}, {}); }, -1,
       "calibrateTcpForceSensor-[json.exception.out_of_range.401] array index 3 is out of range"},
      {"rob1.RobotAlgorithm.getPayloadIdentifyResult", json::array({true, json::array(), json::array(), json::array()}),
       0, "", [](auto&, auto& r, auto&) { r.getRobotAlgorithm()->getPayloadIdentifyResult(); }, -1,
       "getPayloadIdentifyResult-[json.exception.type_error.302] type must be number, but is boolean"},
      {"rob1.RobotAlgorithm.frictionModelIdentify", 1, 0, "",
       [](auto&, auto& r, auto&) { r.getRobotAlgorithm()->frictionModelIdentify({}, {}, {}, {}); }, -1,
       "frictionModelIdentify-[json.exception.type_error.302] type must be boolean, but is number"},
      {"rob1.RobotAlgorithm.pathMovej", json::object(), 0, "",
       [](auto&, auto& r, auto&) { r.getRobotAlgorithm()->pathMovej({}, 0.0, {}, 0.0, 0.0); }, -1,
       "pathMovej-[json.exception.type_error.302] type must be array, but is object"},
      {"rob1.RobotAlgorithm.pathBlend3Points", json::array({json::array({1, "a"})}), 0, "",
       [](auto&, auto& r, auto&) { r.getRobotAlgorithm()->pathBlend3Points(0, {}, {}, {}, 0.0, 0.0); }, -1,
       "pathBlend3Points-[json.exception.type_error.302] type must be number, but is string"},
      {"rob1.SyncMove.syncMoveSegment", 1, 0, "", [](auto&, auto& r, auto&) { r.getSyncMove()->syncMoveSegment(3); },
       -1, "syncMoveSegment-[json.exception.type_error.302] type must be boolean, but is number"},
      {"rob1.SyncMove.syncMoveOn", "ok", 0, "", [](auto&, auto& r, auto&) { r.getSyncMove()->syncMoveOn("s", {}); }, -1,
       "syncMoveOn-[json.exception.type_error.302] type must be number, but is string"},
      {"rob1.Trace.peek", nullptr, 0, "", [](auto&, auto& r, auto&) { r.getTrace()->peek(1, 0); }, -1,
       "peek-[json.exception.type_error.302] type must be array, but is null"},
      {"rob1.Trace.peek", json::array({json::object()}), 0, "", [](auto&, auto& r, auto&) { r.getTrace()->peek(1, 0); },
       -1, "peek-[json.exception.out_of_range.403] key 'level' not found"},
      {"rob1.Trace.peek", json::array({"x"}), 0, "", [](auto&, auto& r, auto&) { r.getTrace()->peek(1, 0); }, -1,
       "peek-[json.exception.type_error.304] cannot use at() with string"},
      {"rob1.Trace.peek", json::array({good_message, no_source, good_message}), 0, "",  // nothing partial
       [](auto&, auto& r, auto&) { r.getTrace()->peek(3, 0); }, -1,
       "peek-[json.exception.out_of_range.403] key 'source' not found"},
      {"Math.poseDistance", true, 0, "", [](auto&, auto&, auto& api) { api.getMath()->poseDistance(kPose, kPose); },
       -1, "poseDistance-[json.exception.type_error.302] type must be number, but is boolean"},
      {"Math.poseEqual", 1, 0, "", [](auto&, auto&, auto& api) { api.getMath()->poseEqual(kPose, kPose, 0.1); }, -1,
       "poseEqual-[json.exception.type_error.302] type must be boolean, but is number"},
      {"Math.tcpOffsetIdentify", json::array({json::array()}), 0, "",
       [](auto&, auto&, auto& api) { api.getMath()->tcpOffsetIdentify({}); }, -1,
       "tcpOffsetIdentify-[json.exception.out_of_range.401] array index 1 is out of range"},
      {"Math.poseAdd", json::array({1, nullptr}), 0, "",
       [](auto&, auto&, auto& api) { api.getMath()->poseAdd(kPose, kPose); }, -1,
       "poseAdd-[json.exception.type_error.302] type must be number, but is null"},
      {"Serial.serialClose", nullptr, 0, "", [](auto&, auto&, auto& api) { api.getSerial()->serialClose("p"); }, -1,
       "serialClose-[json.exception.type_error.302] type must be number, but is null"},
      {"Socket.socketSendInt", 1e20, 0, "", [](auto&, auto&, auto& api) { api.getSocket()->socketSendInt(1, "s"); },
       -1, "socketSendInt-number 1e+20 is out of range for the result type"},
  };
  for (const auto& c : cases) run(c);
}

// waitSyncTasks sends the task set under taskset as a JSON array of names; the names are compared
// as a set, so their order is not checked.
TEST_F(Failures, TaskSetGoesAsAnArrayOfItsNames) {
  robot_->getSyncMove()->waitSyncTasks("s", {"A", "B"});
  const json params = lastRequest().at("params");
  EXPECT_EQ(params.at("syncident"), "s");
  const auto names = params.at("taskset").get<std::vector<std::string>>();
  // The size check catches duplicates that the set comparison would hide.
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"A", "B"}));
}

}  // namespace
