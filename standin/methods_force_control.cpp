// ForceControl of the stand-in: every command checks the JSON form of its
// parameters and answers 0; force control and soft float switch on and
// off, the dynamic model reads back what was set, and no condition is ever
// fulfilled (nothing moves under force here).
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalog.h"
#include "params.h"

namespace morv_standin {

namespace {

using namespace params;

// Each value names one JSON form that checkForm verifies with the matching params reader.
// FrameType also limits the text to a fixed set of names.
enum class Kind { Numbers, Booleans, Number, Integer, Boolean, Text, FrameType };
using Signature = std::vector<std::pair<const char*, Kind>>;

// Only the throw of a reader matters here, because the value it reads is discarded. The values are
// read again by a method body that needs them, as setDynamicModel does.
void checkForm(const json& params, const char* key, Kind kind) {
  switch (kind) {
    case Kind::Numbers: numbers(params, key); break;
    case Kind::Number: number(params, key); break;
    case Kind::Integer: integer(params, key); break;
    case Kind::Boolean: flag(params, key); break;
    case Kind::Text: text(params, key); break;
    case Kind::Booleans: arrayOf(params, key, flagValue); break;
    case Kind::FrameType: {
      // These are the five task frame names that are accepted. Any other string throws BadParams
      // with the name appended, e.g. "unknown task frame type TCP". The loop keeps scanning after
      // a match, and `known` stays true once set.
      static const std::array<const char*, 5> kNames = {"NONE", "POINT_FORCE", "FRAME_FORCE", "MOTION_FORCE",
                                                        "TOOL_FORCE"};
      const std::string name = text(params, key);
      bool known = false;
      for (const char* n : kNames) known = known || name == n;
      if (!known) throw BadParams("unknown task frame type " + name);
      break;
    }
  }
}

// An empty signature requires null params, so even an empty object {} sent to setCondActive is
// refused.
void checkSignature(const json& params, const Signature& signature) {
  if (signature.empty()) {
    if (!params.is_null()) throw BadParams("the method takes no parameters");
    return;
  }
  // The count check rejects keys beyond the signature, which the per-key checks alone would never
  // look at. For example, setCondPlane with plane, timeout and an extra key fails here before any
  // form is checked.
  if (!params.is_object() || params.size() != signature.size()) throw BadParams("wrong set of parameters");
  for (const auto& entry : signature) checkForm(params, entry.first, entry.second);
}

/// Commands whose only effect here is the status 0.
const std::vector<std::pair<const char*, Signature>>& plainCommands() {
  using K = Kind;
  // This is a function-local static: it is built once on the first call, and C++11 makes that
  // initialisation thread-safe.
  static const std::vector<std::pair<const char*, Signature>> kCommands = {
      {"setTargetForce",
       {{"feature", K::Numbers}, {"compliance", K::Booleans}, {"wrench", K::Numbers}, {"limits", K::Numbers},
        {"type", K::FrameType}}},
      {"setCondForce", {{"min", K::Numbers}, {"max", K::Numbers}, {"outside", K::Boolean}, {"timeout", K::Number}}},
      {"setCondOrient",
       {{"frame", K::Numbers}, {"max_angle", K::Number}, {"max_rot", K::Number}, {"outside", K::Boolean},
        {"timeout", K::Number}}},
      {"setCondPlane", {{"plane", K::Numbers}, {"timeout", K::Number}}},
      {"setCondCylinder",
       {{"axis", K::Numbers}, {"radius", K::Number}, {"outside", K::Boolean}, {"timeout", K::Number}}},
      {"setCondSphere",
       {{"center", K::Numbers}, {"radius", K::Number}, {"outside", K::Boolean}, {"timeout", K::Number}}},
      {"setCondTcpSpeed",
       {{"min", K::Numbers}, {"max", K::Numbers}, {"outside", K::Boolean}, {"timeout", K::Number}}},
      {"setCondActive", {}},
      {"setCondDistance", {{"distance", K::Number}, {"timeout", K::Number}}},
      {"setCondAdvanced", {{"type", K::Text}, {"args", K::Numbers}, {"timeout", K::Number}}},
      {"setSupvForce", {{"min", K::Numbers}, {"max", K::Numbers}}},
      {"setSupvOrient",
       {{"frame", K::Numbers}, {"max_angle", K::Number}, {"max_rot", K::Number}, {"outside", K::Boolean}}},
      {"setSupvPosBox", {{"frame", K::Numbers}, {"box", K::Numbers}}},
      {"setSupvPosCylinder", {{"frame", K::Numbers}, {"cylinder", K::Numbers}}},
      {"setSupvPosSphere", {{"frame", K::Numbers}, {"sphere", K::Numbers}}},
      {"setSupvReoriSpeed", {{"speed_limit", K::Numbers}, {"outside", K::Boolean}, {"timeout", K::Number}}},
      {"setSupvTcpSpeed", {{"speed_limit", K::Numbers}, {"outside", K::Boolean}, {"timeout", K::Number}}},
      {"setLpFilter", {{"cutoff_freq", K::Numbers}}},
      {"resetLpFilter", {}},
      {"speedChangeTune", {{"speed_levels", K::Integer}, {"speed_ratio_min", K::Number}}},
      {"speedChangeEnable", {{"ref_force", K::Number}}},
      {"speedChangeDisable", {}},
      {"setDamping", {{"damping", K::Numbers}, {"ramp_time", K::Number}}},
      {"resetDamping", {}},
  };
  return kCommands;
}

}  // namespace

void addForceControlMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  // Registered names look like "<robot name>.ForceControl.setTargetForce".
  const std::string prefix = robot->name + ".ForceControl.";
  // Checks the parameters against `signature`, then runs `body` under the
  // robot's lock.
  const auto add = [&](const char* method, Signature signature, std::function<json(RobotModel&, const json&)> body) {
    // `add` takes `service` and `prefix` by reference, which is fine because it only runs within
    // this function. The registered lambda holds its own copy of the robot's shared_ptr and the
    // moved signature and body, so it outlives this call.
    service.addMethod(prefix + method,
                      checked([robot, signature = std::move(signature), body = std::move(body)](const json& p) {
                        // The form is checked before locking, so a malformed request never takes
                        // the robot's mutex.
                        checkSignature(p, signature);
                        std::lock_guard<std::mutex> guard(robot->mutex);
                        return MethodResult(body(*robot, p));
                      }));
  };
  // All the plain commands share this one body, and they differ only in the signature they check.
  const auto status0 = [](RobotModel&, const json&) { return json(0); };
  for (const auto& command : plainCommands()) add(command.first, command.second, status0);

  add("fcEnable", {}, [](RobotModel& m, const json&) {
    m.fc_enabled = true;
    return json(0);
  });
  add("fcDisable", {}, [](RobotModel& m, const json&) {
    m.fc_enabled = false;
    return json(0);
  });
  add("isFcEnabled", {}, [](RobotModel& m, const json&) { return json(m.fc_enabled); });
  add("setDynamicModel", {{"m", Kind::Numbers}, {"d", Kind::Numbers}, {"k", Kind::Numbers}},
      [](RobotModel& m, const json& p) {
        // Each list is stored as read, and its length is not checked. getDynamicModel returns them
        // in the same m, d, k order.
        m.dynamic_model = {numbers(p, "m"), numbers(p, "d"), numbers(p, "k")};
        return json(0);
      });
  add("getDynamicModel", {}, [](RobotModel& m, const json&) { return json(m.dynamic_model); });
  // This takes no parameters like the other getters, so a call with any non-null params is refused
  // even though the answer is fixed.
  add("isCondFullfiled", {}, [](RobotModel&, const json&) { return json(false); });
  add("softFloatEnable", {}, [](RobotModel& m, const json&) {
    m.soft_float_enabled = true;
    return json(0);
  });
  add("softFloatDisable", {}, [](RobotModel& m, const json&) {
    m.soft_float_enabled = false;
    return json(0);
  });
  add("isSoftFloatEnabled", {}, [](RobotModel& m, const json&) { return json(m.soft_float_enabled); });
}

}  // namespace morv_standin
