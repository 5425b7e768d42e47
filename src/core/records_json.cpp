// JSON forms of the shared records: RobotMsg is read, the rest are written.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/checked_number.h"
#include "core/json_forms.h"

namespace quor {
namespace common_interface {
namespace {

/// The JSON library's conversion to an integer field, except that a
/// floating-point number the field cannot hold (which the library would cast
/// with undefined behaviour) is an error, like any other unusable value.
template <typename Int>
Int readInteger(const nlohmann::json& j, const char* key) {
  if (!j.is_number_float()) return j.get<Int>();
  Int out{};
  if (!truncateInto(j.get<double>(), out)) {
    throw std::out_of_range(std::string("value of '") + key + "' is out of range: " + j.dump());
  }
  return out;
}

}  // namespace

void from_json(const nlohmann::json& j, RobotMsg& msg) {
  msg.level = j.at("level").get<TraceLevel>();
  msg.timestamp = readInteger<uint64_t>(j.at("timestamp"), "timestamp");
  msg.code = readInteger<int>(j.at("code"), "code");
  msg.source = j.at("source").get<std::string>();
  msg.args = j.at("args").get<std::vector<std::string>>();
}

void to_json(nlohmann::json& j, const RtdeRecipe& recipe) {
  j = nlohmann::json{
      {"to_server", recipe.to_server}, {"chanel", recipe.chanel},
      {"frequency", recipe.frequency}, {"trigger", recipe.trigger},
      {"segments", recipe.segments},
  };
}

void to_json(nlohmann::json& j, const CircleParameters& params) {
  j = nlohmann::json{
      {"pose_via", params.pose_via},
      {"pose_to", params.pose_to},
      {"a", params.a},
      {"v", params.v},
      {"blend_radius", params.blend_radius},
      {"duration", params.duration},
      {"helix", params.helix},
      {"spiral", params.spiral},
      {"direction", params.direction},
      {"loop_times", params.loop_times},
  };
}

void to_json(nlohmann::json& j, const SpiralParameters& params) {
  j = nlohmann::json{
      {"frame", params.frame}, {"plane", params.plane}, {"angle", params.angle},
      {"spiral", params.spiral}, {"helix", params.helix},
  };
}

void to_json(nlohmann::json& j, const Enveloping& body) {
  j = nlohmann::json{{"shape", body.shape}, {"ep_args", body.ep_args}, {"stl_path", body.stl_path}};
}

void to_json(nlohmann::json& j, const TrajConfig& config) {
  j = nlohmann::json{
      {"envelopings", config.envelopings},
      {"move_axis", config.move_axis},
      {"init_joint", config.init_joint},
      {"upper_joint_bound", config.upper_joint_bound},
      {"lower_joint_bound", config.lower_joint_bound},
      {"max_velocity", config.max_velocity},
      {"max_acceleration", config.max_acceleration},
  };
}

}  // namespace common_interface
}  // namespace quor
