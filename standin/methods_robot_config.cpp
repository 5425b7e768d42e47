// RobotConfig of the stand-in: every method answers a value of the type the
// client reads; settings read back what was set (see RobotModel). Parameters
// of the wrong shape are answered with the JSON-RPC error -32602, refused
// values with the controller's status 5 (invalid argument).
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

#include "catalog.h"
#include "params.h"

namespace morv_standin {

namespace {

using Robot = std::shared_ptr<RobotModel>;
/// Runs with the robot's lock held; `params` is the request's "params".
using Handler = std::function<json(RobotModel& robot, const json& params)>;

// Status codes the handlers answer as plain JSON integers: 0 when a request is taken, 5 when a
// value is refused. They are normal results, not RPC errors.
constexpr int kOk = 0;
constexpr int kInvalidArgument = 5;

using namespace params;

/// CRC-32 (IEEE, reflected) of `bytes`.
uint32_t crc32(const std::string& bytes) {
  // The table is built once, on the first call; function-local static initialisation is
  // thread-safe. Entry i is byte i after eight shift-and-XOR rounds with the reflected polynomial.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // The register starts at all ones and is inverted at the end, as the IEEE variant requires.
  uint32_t crc = 0xFFFFFFFFu;
  // Each byte is XORed into the register's low byte to pick a table entry. That entry is then
  // XORed into the register shifted right by eight.
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

/// The controller's checksum of a safety record: CRC-32 of its compact JSON
/// text without the record's own "crc32" member.
uint32_t safetyChecksum(const json& p) {
  // This works on a copy, so the request's record keeps its "crc32". Erasing a member that is
  // absent changes nothing.
  json record = object(p, "parameters");
  record.erase("crc32");
  // dump() without an indent gives the compact text that the checksum is taken over.
  return crc32(record.dump());
}

// Turns a name-to-vector map into a JSON object with one array member per name. getKinematicsParam
// and getKinematicsCompensate answer in this form.
json namedVectors(const RobotModel::NamedVectors& map) {
  json out = json::object();
  for (const auto& entry : map) out[entry.first] = entry.second;
  return out;
}

// Registers RobotConfig methods for one robot under "<robot name>.RobotConfig.<method>". Every
// handler it adds runs under the robot's mutex.
class Table {
 public:
  Table(RpcService& service, Robot robot) : service_(service), robot_(std::move(robot)) {}

  // Each registration captures its own copy of the shared pointer, so the model lives as long as
  // any registered handler does.
  void add(const std::string& method, Handler handler) {
    const Robot robot = robot_;
    service_.addMethod(robot->name + ".RobotConfig." + method, checked([robot, handler](const json& p) {
                         // The lock spans the whole handler, so a setter's parse-and-store and a
                         // getter's read never interleave with another request on the same robot.
                         std::lock_guard<std::mutex> guard(robot->mutex);
                         return handler(*robot, p);
                       }));
  }

  // Answers the same value on every call and ignores both the params and the model.
  void constant(const std::string& method, const json& value) {
    add(method, [value](RobotModel&, const json&) { return value; });
  }

  /// A vector setting: `setter` stores the array under `key`, `getter` reads it.
  void vectorSetting(const std::string& setter, const char* key, const std::string& getter,
                     std::vector<double> initial) {
    {
      // Seeds the map under the same lock the handlers use. After this, getX answers `initial`
      // until the first setX.
      std::lock_guard<std::mutex> guard(robot_->mutex);
      robot_->config_vectors[getter] = std::move(initial);
    }
    add(setter, [key, getter](RobotModel& r, const json& p) {
      // No length check: the getter answers exactly the vector last set, whatever its size.
      r.config_vectors[getter] = numbers(p, key);
      return json(kOk);
    });
    // The key was seeded above, so operator[] finds the entry rather than creating one.
    add(getter, [getter](RobotModel& r, const json&) { return json(r.config_vectors[getter]); });
  }

  void intSetting(const std::string& setter, const char* key, const std::string& getter, int initial) {
    {
      std::lock_guard<std::mutex> guard(robot_->mutex);
      robot_->config_ints[getter] = initial;
    }
    add(setter, [key, getter](RobotModel& r, const json& p) {
      // Any integer is stored with no range check; setCollisionLevel with 100 makes
      // getCollisionLevel answer 100.
      r.config_ints[getter] = integer(p, key);
      return json(kOk);
    });
    add(getter, [getter](RobotModel& r, const json&) { return json(r.config_ints[getter]); });
  }

  /// getXForceSensorNames, selectXForceSensor and hasXForceSensor of one family.
  void forceSensors(const std::string& family, std::vector<std::string> RobotModel::*names,
                    std::string RobotModel::*selected) {
    // Member pointers let one body serve both the Tcp and the Base family. `names` lists the
    // fitted sensors and `selected` holds the chosen one.
    add("get" + family + "ForceSensorNames", [names](RobotModel& r, const json&) { return json(r.*names); });
    add("select" + family + "ForceSensor", [names, selected](RobotModel& r, const json& p) {
      const std::string name = text(p, "name");
      // Only a name found in the fitted list is taken. Any other name, including an empty one,
      // answers 5 and keeps the old selection.
      for (const auto& fitted : r.*names) {
        if (fitted == name) {
          r.*selected = name;
          return json(kOk);
        }
      }
      return json(kInvalidArgument);
    });
    // True exactly when the selection string is non-empty.
    add("has" + family + "ForceSensor", [selected](RobotModel& r, const json&) { return json(!(r.*selected).empty()); });
  }

 private:
  RpcService& service_;
  Robot robot_;
};

// Default for the six-value settings: mounting pose, home position, force offsets and sensor pose.
const std::vector<double> kSixZeros(6, 0.0);

void addIdentityAndDefaults(Table& t) {
  // The degrees of freedom follow the length of the model's joint positions, not a fixed count.
  t.add("getDof", [](RobotModel& r, const json&) { return json(static_cast<int>(r.joint_positions.size())); });
  t.add("getName", [](RobotModel& r, const json&) { return json(r.name); });
  t.constant("getCycletime", 0.005);
  t.add("setSlowDownFraction", [](RobotModel& r, const json& p) {
    const int level = integer(p, "level");
    const double fraction = number(p, "fraction");
    // The negated range test also refuses NaN, because every comparison with NaN is false. So 1.5
    // and NaN answer 5, while 0.0 and 1.0 are taken.
    if (!(fraction >= 0.0 && fraction <= 1.0)) return json(kInvalidArgument);
    // Fractions are kept per level, and any integer level is accepted.
    r.slow_down_fractions[level] = fraction;
    return json(kOk);
  });
  t.add("getSlowDownFraction", [](RobotModel& r, const json& p) {
    const auto it = r.slow_down_fractions.find(integer(p, "level"));
    // A level that was never set reads 1.0.
    return json(it == r.slow_down_fractions.end() ? 1.0 : it->second);
  });
  t.add("getRobotType", [](RobotModel& r, const json&) { return json(r.robot_type); });
  t.add("getRobotSubType", [](RobotModel& r, const json&) { return json(r.robot_sub_type); });
  t.add("getControlBoxType", [](RobotModel& r, const json&) { return json(r.control_box_type); });
  t.constant("getDefaultToolAcc", 1.2);
  t.constant("getDefaultToolSpeed", 0.25);
  t.constant("getDefaultJointAcc", 1.4);
  t.constant("getDefaultJointSpeed", 1.05);
}

void addSettings(Table& t) {
  // The params key differs from the storage key: setMountingPose reads "pose" and stores it under
  // "getMountingPose" in config_vectors.
  t.vectorSetting("setMountingPose", "pose", "getMountingPose", kSixZeros);
  t.intSetting("setCollisionLevel", "level", "getCollisionLevel", 6);
  t.intSetting("setCollisionStopType", "type", "getCollisionStopType", 0);
  t.vectorSetting("setHomePosition", "positions", "getHomePosition", kSixZeros);
  t.vectorSetting("setFreedriveDamp", "damp", "getFreedriveDamp", std::vector<double>(6, 0.5));
  t.vectorSetting("setTcpForceOffset", "force_offset", "getTcpForceOffset", kSixZeros);
  t.vectorSetting("setBaseForceOffset", "force_offset", "getBaseForceOffset", kSixZeros);
  // Gravity is the one vector setting seeded with three values instead of six.
  t.vectorSetting("setGravity", "gravity", "getGravity", {0.0, 0.0, -9.81});
  t.vectorSetting("setTcpForceSensorPose", "sensor_pose", "getTcpForceSensorPose", kSixZeros);
  t.forceSensors("Tcp", &RobotModel::tcp_force_sensors, &RobotModel::tcp_force_sensor);
  t.forceSensors("Base", &RobotModel::base_force_sensors, &RobotModel::base_force_sensor);
}

void addParametersAndKinematics(Table& t) {
  t.add("setPersistentParameters", [](RobotModel&, const json& p) {
    // Only requires "param" to be text; the value is not kept, so nothing reads it back.
    text(p, "param");
    return json(kOk);
  });
  t.add("setHardwareCustomParameters", [](RobotModel& r, const json& p) {
    r.hardware_custom_parameters = text(p, "param");
    return json(kOk);
  });
  t.add("getHardwareCustomParameters", [](RobotModel& r, const json& p) {
    // "param" must be text but selects nothing: the one stored string is answered for any key.
    text(p, "param");
    return json(r.hardware_custom_parameters);
  });
  // Accepted without any change to the model.
  t.add("setRobotZero", [](RobotModel&, const json&) { return json(kOk); });
  // Checks the whole map before changing anything.
  t.add("setKinematicsCompensate", [](RobotModel& r, const json& p) {
    const json& map = object(p, "param");
    // Entries absent from the request keep their old vectors; entries present are replaced whole.
    RobotModel::NamedVectors updated = r.kinematics_calibrated;
    for (auto it = map.begin(); it != map.end(); ++it) updated[it.key()] = finiteNumbersValue(it.value(), it.key().c_str());
    r.kinematics_calibrated = std::move(updated);
    return json(kOk);
  });
  t.add("getKinematicsParam", [](RobotModel& r, const json& p) {
    // "real" true answers the calibrated set, false the nominal one.
    return namedVectors(flag(p, "real") ? r.kinematics_calibrated : r.kinematics_nominal);
  });
  t.add("getKinematicsCompensate", [](RobotModel& r, const json& p) {
    // "ref_temperature" must be a number but does not affect the answer.
    number(p, "ref_temperature");
    return namedVectors(r.kinematics_calibrated);
  });
}

void addSafety(Table& t) {
  // Answers the checksum last stored by confirmSafetyParameters.
  t.add("getSafetyParametersCheckSum", [](RobotModel& r, const json&) { return json(r.safety_checksum); });
  t.add("confirmSafetyParameters", [](RobotModel& r, const json& p) {
    // Stores the checksum computed from the record. The record's own "crc32" member is not
    // compared with it.
    r.safety_checksum = safetyChecksum(p);
    return json(kOk);
  });
  // Computes the same checksum but stores nothing.
  t.add("calcSafetyParametersCheckSum", [](RobotModel&, const json& p) { return json(safetyChecksum(p)); });
}

void addLimitsAndTool(Table& t) {
  // 4·acos(0) equals 2π, so the position limits span one full turn each way.
  const double two_pi = 4.0 * std::acos(0.0);
  t.constant("getJointMaxPositions", std::vector<double>(6, two_pi));
  t.constant("getJointMinPositions", std::vector<double>(6, -two_pi));
  t.constant("getJointMaxSpeeds", std::vector<double>{3.14, 3.14, 3.14, 3.93, 3.93, 3.93});
  t.constant("getJointMaxAccelerations", std::vector<double>(6, 12.0));
  t.constant("getTcpMaxSpeeds", std::vector<double>{2.0, 3.14});
  t.constant("getTcpMaxAccelerations", std::vector<double>{10.0, 20.0});
  // Within reach: the position of a pose lies inside the arm's sphere.
  t.add("toolSpaceInRange", [](RobotModel&, const json& p) {
    const std::vector<double> pose = numbers(p, "pose");
    // A pose that is not six values is reported out of range rather than refused.
    if (pose.size() != 6) return json(false);
    // Only the first three values count. For example, (0.5, 0.5, 0.5) has length about 0.866 and
    // is in range, while (0.6, 0.6, 0.6) has length about 1.04 and is not.
    return json(std::sqrt(pose[0] * pose[0] + pose[1] * pose[1] + pose[2] * pose[2]) <= 0.9);
  });
  t.add("setPayload", [](RobotModel& r, const json& p) {
    // All four members are read before any check or store. A negative or NaN mass answers 5 and
    // keeps the old payload; the vectors are stored at whatever length they arrive.
    const double m = number(p, "m");
    std::vector<double> cog = numbers(p, "cog");
    std::vector<double> aom = numbers(p, "aom");
    std::vector<double> inertia = numbers(p, "inertia");
    if (!(m >= 0.0)) return json(kInvalidArgument);
    r.payload_mass = m;
    r.payload_cog = std::move(cog);
    r.payload_aom = std::move(aom);
    r.payload_inertia = std::move(inertia);
    return json(kOk);
  });
  t.add("getPayload", [](RobotModel& r, const json&) {
    // The answer is [mass, cog, aom, inertia].
    return json::array({r.payload_mass, r.payload_cog, r.payload_aom, r.payload_inertia});
  });
  t.add("getTcpOffset", [](RobotModel& r, const json&) { return json(r.tcp_offset); });
  // The offset is a pose: six values or it is refused.
  t.add("setTcpOffset", [](RobotModel& r, const json& p) {
    std::vector<double> offset = numbers(p, "offset");
    if (offset.size() != 6) return json(kInvalidArgument);
    r.tcp_offset = std::move(offset);
    return json(kOk);
  });
  t.add("setToolInertial", [](RobotModel&, const json& p) {
    // Checks the mass the way setPayload does but stores nothing. "com" and "inertial" are read
    // only to check their form.
    const double m = number(p, "m");
    numbers(p, "com");
    numbers(p, "inertial");
    return json(m >= 0.0 ? kOk : kInvalidArgument);
  });
}

void addFirmware(Table& t) {
  // An update finishes at once.
  t.add("firmwareUpdate", [](RobotModel& r, const json& p) {
    // Only an empty "fw" is refused; any other text jumps the stage to "finished" with progress
    // 1.0.
    if (text(p, "fw").empty()) return json(kInvalidArgument);
    r.firmware_stage = "finished";
    r.firmware_progress = 1.0;
    return json(kOk);
  });
  // The answer is [stage, progress].
  t.add("getFirmwareUpdateProcess",
        [](RobotModel& r, const json&) { return json::array({r.firmware_stage, r.firmware_progress}); });
}

}  // namespace

// Registers every RobotConfig method of this robot and seeds each setting with its initial value
// during the call.
void addRobotConfigMethods(RpcService& service, const std::shared_ptr<RobotModel>& robot) {
  Table table(service, robot);
  addIdentityAndDefaults(table);
  addSettings(table);
  addParametersAndKinematics(table);
  addSafety(table);
  addLimitsAndTool(table);
  addFirmware(table);
}

}  // namespace morv_standin
