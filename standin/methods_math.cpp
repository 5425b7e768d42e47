// Math of the stand-in: computed by pose_algebra.h (its header documents
// the model). A list parameter of the wrong length (a pose that is not six
// numbers, ...) is answered with the error -32602; the three methods that
// answer a list with a result code report their own failures by code.
#include "params.h"
#include "catalog.h"
#include "pose_algebra.h"

namespace morv_standin {

namespace {
json coded(const Coded& c) { return json::array({c.values, c.code}); }

// Poses feed the arithmetic: NaN and infinities are refused.
Vec numbers(const json& p, const char* key) { return params::finiteNumbers(p, key); }

std::array<double, 3> threeNumbers(const json& p, const char* key) {
  const Vec v = numbers(p, key);
  if (v.size() != 3) throw params::BadParams(std::string(key) + " needs three numbers");
  return {v[0], v[1], v[2]};
}
}  // namespace

void addMathMethods(RpcService& service) {
  const auto method = [&](const char* name, std::function<json(const json&)> body) {
    service.addMethod(std::string("Math.") + name, params::checked(std::move(body)));
  };
  method("poseAdd", [](const json& p) { return json(poseAdd(numbers(p, "p1"), numbers(p, "p2"))); });
  method("poseSub", [](const json& p) { return json(poseSub(numbers(p, "p1"), numbers(p, "p2"))); });
  method("interpolatePose", [](const json& p) {
    return json(interpolatePose(numbers(p, "p1"), numbers(p, "p2"), params::finite(p, "alpha")));
  });
  method("poseTrans",
         [](const json& p) { return json(poseTrans(numbers(p, "pose_from"), numbers(p, "pose_from_to"))); });
  method("poseTransInv",
         [](const json& p) { return json(poseTransInv(numbers(p, "pose_from"), numbers(p, "pose_to_from"))); });
  method("poseInverse", [](const json& p) { return json(poseInverse(numbers(p, "pose"))); });
  method("poseDistance", [](const json& p) { return json(poseDistance(numbers(p, "p1"), numbers(p, "p2"))); });
  method("poseAngleDistance",
         [](const json& p) { return json(poseAngleDistance(numbers(p, "p1"), numbers(p, "p2"))); });
  method("poseEqual", [](const json& p) {
    return json(poseEqual(numbers(p, "p1"), numbers(p, "p2"), params::finite(p, "eps")));
  });
  method("transferRefFrame", [](const json& p) {
    return json(transferRefFrame(numbers(p, "F_b_a_old"), threeNumbers(p, "V_in_a"),
                                 static_cast<int>(params::integer(p, "type"))));
  });
  method("poseRotation", [](const json& p) { return json(poseRotation(numbers(p, "pose"), numbers(p, "rotv"))); });
  method("rpyToQuaternion", [](const json& p) { return json(rpyToQuaternion(numbers(p, "rpy"))); });
  method("quaternionToRpy", [](const json& p) { return json(quaternionToRpy(numbers(p, "quant"))); });
  method("tcpOffsetIdentify", [](const json& p) { return coded(tcpOffsetIdentify(params::rows(p, "poses"))); });
  method("calibrateCoordinate", [](const json& p) {
    return coded(calibrateCoordinate(params::rows(p, "poses"), static_cast<int>(params::integer(p, "type"))));
  });
  method("calculateCircleFourthPoint", [](const json& p) {
    return coded(calculateCircleFourthPoint(numbers(p, "p1"), numbers(p, "p2"), numbers(p, "p3"),
                                            static_cast<int>(params::integer(p, "mode"))));
  });
}

}  // namespace morv_standin
