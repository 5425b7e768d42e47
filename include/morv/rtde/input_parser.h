// Reading one received real-time package, value by value.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "morv/core/enums.h"
#include "morv/core/export.h"
#include "morv/core/records.h"

namespace quor {
namespace morv_sdk {

class PackageAccess;

/// Reads the values of one received package in the order of the topic's
/// items, one typed pop per value. Element 0 (the channel) is skipped.
///
/// A pop past the last value returns the type's default (0, false, an empty
/// vector, the enumerator numbered 0) and moves nothing. A value of the wrong
/// JSON type throws the JSON library's type error (a std::exception, error
/// 302 "type must be ..., but is ..."); the value still counts as read. A
/// floating-point value outside the range of an integer pop throws a type
/// error as well. Enum pops never throw: an unknown name gives the table's
/// first value.
///
/// [Thread] Lent by reference to a SubscribeCallback on the transport's
/// polling thread and valid only during that call; do not keep it.
class MORV_EXPORT InputParser {
 public:
  /// A parser without a package: every pop returns its default.
  struct Impl;  ///< opaque to callers

  InputParser();
  ~InputParser();
  InputParser(const InputParser&) = delete;
  InputParser& operator=(const InputParser&) = delete;

  bool popBool();
  int popInt32();      ///< integers: low 32 bits; floats: truncated; booleans: 0 or 1
  int64_t popInt64();  ///< numbers only; floats truncated toward zero
  short popInt16();    ///< as popInt32, low 16 bits
  double popDouble();
  char popChar();      ///< as popInt32, low 8 bits
  std::vector<int> popVectorInt();
  std::vector<short> popVectorInt16();
  std::vector<double> popVectorDouble();
  std::vector<std::vector<double>> popVectorVectorDouble();
  std::vector<common_interface::JointStateType> popVectorJointStateType();
  common_interface::RobotModeType popRobotModeType();
  common_interface::OperationalModeType popOperationalModeType();
  common_interface::SafetyModeType popSafetyModeType();
  common_interface::RuntimeState popRuntimeState();
  /// Throws the JSON library's errors for a message that is not a conforming
  /// object (type errors; out-of-range error 403 for a missing key).
  std::vector<common_interface::RobotMsg> popRobotMsgVector();

 private:
  friend class PackageAccess;
  Impl* impl_;
};

/// Called once per received package of a subscribed channel, on the
/// transport's polling thread, with no library lock held. It may subscribe,
/// remove topics or disconnect; it must not destroy the client, and a publish
/// from here times out (-1 after 100 ms). Exceptions are caught and logged.
using SubscribeCallback = std::function<void(InputParser&)>;

}  // namespace morv_sdk
}  // namespace quor
