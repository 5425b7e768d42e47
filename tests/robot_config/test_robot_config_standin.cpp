// The stand-in's RobotConfig: what is set reads back, the kinematics the
// legacy login needs, and no request shape can break the service.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conformance.h"
#include "frame_io.h"
#include "robot_config_fixture.h"

namespace {

using json = nlohmann::json;
using quor::common_interface::RobotConfig;
using quor::common_interface::RobotSafetyParameterRange;
using Vec = std::vector<double>;

TEST_F(RobotConfigTest, StandinIdentity) {
  EXPECT_EQ(config->getDof(), 6);
  EXPECT_EQ(config->getName(), "rob1");
  EXPECT_EQ(config->getRobotType(), "morv_ta");
  EXPECT_FALSE(config->getRobotSubType().empty());
  EXPECT_FALSE(config->getControlBoxType().empty());
  EXPECT_GT(config->getCycletime(), 0.0);
  EXPECT_EQ(config->getJointMaxPositions().size(), 6u);
  EXPECT_EQ(config->getJointMinPositions().size(), 6u);
}

TEST_F(RobotConfigTest, StandinPayloadAndTcpOffsetReadBack) {
  // setPayload takes a scalar, two three-vectors and a six-vector, and getPayload returns them as
  // a tuple in that same order, so each element is compared with the argument in the same
  // position.
  EXPECT_EQ(config->setPayload(1.5, {0.0, 0.0, 0.1}, {0.0, 0.0, 0.0}, {0.01, 0.01, 0.02, 0.0, 0.0, 0.0}), 0);
  const auto payload = config->getPayload();
  EXPECT_EQ(std::get<0>(payload), 1.5);
  EXPECT_EQ(std::get<1>(payload), (Vec{0.0, 0.0, 0.1}));
  EXPECT_EQ(std::get<2>(payload), (Vec{0.0, 0.0, 0.0}));
  EXPECT_EQ(std::get<3>(payload), (Vec{0.01, 0.01, 0.02, 0.0, 0.0, 0.0}));
  EXPECT_EQ(config->setPayload(-1.0, {}, {}, {}), 5);  // refused, payload unchanged
  EXPECT_EQ(std::get<0>(config->getPayload()), 1.5);

  const Vec offset{0.0, 0.0, 0.12, 0.0, 0.0, 1.57};
  EXPECT_EQ(config->setTcpOffset(offset), 0);
  EXPECT_EQ(config->getTcpOffset(), offset);
  EXPECT_EQ(config->setTcpOffset({0.1}), 5);  // not a pose
  EXPECT_EQ(config->getTcpOffset(), offset);
}

TEST_F(RobotConfigTest, StandinSettingsReadBack) {
  // Pairs each setter with its getter as std::function built from member pointers, so one loop can
  // cover seven differently named vector settings.
  struct Setting {
    std::function<int(RobotConfig&, const Vec&)> set;
    std::function<Vec(RobotConfig&)> get;
  };
  const Setting settings[] = {
      {&RobotConfig::setMountingPose, &RobotConfig::getMountingPose},
      {&RobotConfig::setHomePosition, &RobotConfig::getHomePosition},
      {&RobotConfig::setFreedriveDamp, &RobotConfig::getFreedriveDamp},
      {&RobotConfig::setTcpForceOffset, &RobotConfig::getTcpForceOffset},
      {&RobotConfig::setBaseForceOffset, &RobotConfig::getBaseForceOffset},
      {&RobotConfig::setGravity, &RobotConfig::getGravity},
      {&RobotConfig::setTcpForceSensorPose, &RobotConfig::getTcpForceSensorPose},
  };
  // The seed grows by 0.25 per setting, so each setting gets its own value: the first gets {0.5,
  // -0.5, 1.0}, the fourth (tool force offset) {1.25, -1.25, 2.5} and the fifth (base force
  // offset) {1.5, -1.5, 3.0}; that is why the two offsets must differ below unless one write
  // landed in both.
  double seed = 0.5;
  for (const auto& s : settings) {
    const Vec value{seed, -seed, 2 * seed};
    seed += 0.25;
    EXPECT_EQ(s.set(*config, value), 0);
    EXPECT_EQ(s.get(*config), value);
  }
  // Tool and base offsets are kept apart.
  EXPECT_NE(config->getTcpForceOffset(), config->getBaseForceOffset());

  EXPECT_EQ(config->setCollisionLevel(3), 0);
  EXPECT_EQ(config->setCollisionStopType(2), 0);
  EXPECT_EQ(config->getCollisionLevel(), 3);
  EXPECT_EQ(config->getCollisionStopType(), 2);
  // Slow-down fractions are kept per level: level 2 is set to 0.3, and level 1, which was never
  // set, still reads 1.0.
  EXPECT_EQ(config->setSlowDownFraction(2, 0.3), 0);
  EXPECT_EQ(config->getSlowDownFraction(2), 0.3);
  EXPECT_EQ(config->getSlowDownFraction(1), 1.0);
  EXPECT_EQ(config->setHardwareCustomParameters("brake_delay=20"), 0);
  // The getter is asked for the key "brake_delay" but returns the whole stored text
  // "brake_delay=20", not only the value.
  EXPECT_EQ(config->getHardwareCustomParameters("brake_delay"), "brake_delay=20");
}

TEST_F(RobotConfigTest, StandinForceSensorSelection) {
  EXPECT_TRUE(config->hasTcpForceSensor());
  EXPECT_FALSE(config->hasBaseForceSensor());
  const auto base = config->getBaseForceSensorNames();
  ASSERT_EQ(base.size(), 1u);
  EXPECT_EQ(config->selectBaseForceSensor(""), 5);
  EXPECT_EQ(config->selectBaseForceSensor(base[0]), 0);
  EXPECT_TRUE(config->hasBaseForceSensor());
}

TEST_F(RobotConfigTest, StandinKinematicsForTheLegacyLogin) {
  // The uncalibrated set, the calibrated set and the compensation for the argument 20.0 must each
  // hold exactly the keys a, d, alpha and theta, each with one value per joint.
  for (const auto& map : {config->getKinematicsParam(false), config->getKinematicsParam(true),
                          config->getKinematicsCompensate(20.0)}) {
    ASSERT_EQ(map.size(), 4u);
    for (const char* key : {"a", "d", "alpha", "theta"}) {
      ASSERT_EQ(map.count(key), 1u) << key;
      EXPECT_EQ(map.at(key).size(), 6u) << key;
    }
  }
  // A compensation changes the calibrated set only.
  const Vec theta{0.01, 0.0, 0.0, 0.0, 0.0, -0.01};
  // Only theta is passed: the calibrated set and the compensation then both carry it, the
  // uncalibrated theta stays at six zeros, and "a" stays equal between the two sets.
  EXPECT_EQ(config->setKinematicsCompensate({{"theta", theta}}), 0);
  EXPECT_EQ(config->getKinematicsParam(true).at("theta"), theta);
  EXPECT_EQ(config->getKinematicsCompensate(20.0).at("theta"), theta);
  EXPECT_EQ(config->getKinematicsParam(false).at("theta"), Vec(6, 0.0));
  EXPECT_EQ(config->getKinematicsParam(true).at("a"), config->getKinematicsParam(false).at("a"));
}

TEST_F(RobotConfigTest, StandinSafetyChecksum) {
  RobotSafetyParameterRange record;
  record.params[0].power = 500.0f;
  // The sum covers a record whose only change from the default is a power of 500.
  const unsigned int sum = config->calcSafetyParametersCheckSum(record);
  record.crc32 = sum;  // the record's own field does not enter its checksum
  EXPECT_EQ(config->calcSafetyParametersCheckSum(record), sum);
  // A default record sums differently, so the power field does enter the checksum.
  EXPECT_NE(config->calcSafetyParametersCheckSum(RobotSafetyParameterRange()), sum);
  // Confirming the record stores its sum as the robot's current checksum.
  EXPECT_EQ(config->confirmSafetyParameters(record), 0);
  EXPECT_EQ(config->getSafetyParametersCheckSum(), sum);
}

TEST_F(RobotConfigTest, StandinFirmwareUpdate) {
  // No update has run yet, so progress starts at 0.0; an empty image name is refused with 5, and a
  // named image reports ("finished", 1.0) as soon as firmwareUpdate returns.
  EXPECT_EQ(std::get<1>(config->getFirmwareUpdateProcess()), 0.0);
  EXPECT_EQ(config->firmwareUpdate(""), 5);
  EXPECT_EQ(config->firmwareUpdate("image"), 0);
  EXPECT_EQ(config->getFirmwareUpdateProcess(), std::make_tuple(std::string("finished"), 1.0));
}

// Every method, with "params" missing, of the wrong type, or with members of
// the wrong type: the service answers (a result or an error object) and
// never throws. Methods with parameters refuse the bad ones with -32602.
TEST(RobotConfigStandin, AnswersEveryMalformedRequest) {
  // The service is built directly, with the RobotConfig methods of a model named "rob1", so
  // requests go to handle() without a socket.
  morv_standin::RpcService service;
  morv_standin::addRobotConfigMethods(service, std::make_shared<morv_standin::RobotModel>("rob1"));
  const json cases = conformance::loadCases("RobotConfig");
  // Seven shapes: params left out (the null value is never attached), an array, a string, a
  // number, an empty object, and two objects whose members have the wrong types or a number too
  // large for an int.
  const json bad_params[] = {
      json(),          json::array(),       json("x"),
      json(1),         json::object(),      json{{"level", 1e300}, {"fraction", "x"}, {"pose", {1, "x"}}},
      json{{"param", json{{"a", 1}}}, {"parameters", 5}, {"real", 1}, {"m", nullptr}, {"name", 3}},
  };
  for (const auto& c : cases) {
    const std::string method = c.at("method").get<std::string>();
    // A method whose conformance case has null params takes none, so it must answer with a result
    // whatever params arrive; every other method must answer error -32602.
    const bool has_params = !c.at("params").is_null();
    for (const auto& params : bad_params) {
      SCOPED_TRACE(method + " " + params.dump());
      // Wire names carry the robot and the class before the method, as in
      // "rob1.RobotConfig.setPayload".
      json request{{"id", "1"}, {"jsonrpc", "2.0"}, {"method", "rob1.RobotConfig." + method}};
      if (!params.is_null()) request["params"] = params;
      morv_standin::Answer answer;
      ASSERT_NO_THROW(answer = service.handle(request.dump()));
      morv_standin::FrameReader reader;
      // The answer is framed bytes; the reader must yield at least one complete frame, whose text
      // is the JSON response.
      reader.feed(answer.bytes.data(), answer.bytes.size());
      std::string payload;
      ASSERT_TRUE(reader.next(payload));
      const json response = json::parse(payload);
      if (has_params) {
        ASSERT_TRUE(response.contains("error")) << payload;
        EXPECT_EQ(response["error"]["code"], -32602);
      } else {
        EXPECT_TRUE(response.contains("result")) << payload;
      }
    }
  }
}

}  // namespace
