/*
 * Lets a subscriber read the package lent by PackageAccess::load one value per pop call, in order,
 * starting at element 1. Every pop advances the shared index, even when the conversion fails. A
 * missing package or an index past the end gives the type's default value, or an empty vector.
 * Wrong types throw the JSON library's type errors, and the caller of the subscriber has to catch
 * them.
 */
#include "morv/rtde/input_parser.h"

#include "core/json_forms.h"
#include "rtde/json_convert.h"
#include "rtde/package_access.h"

namespace quor {
namespace morv_sdk {

using nlohmann::json;
namespace ci = common_interface;

namespace {

// The element at the parser's index, advancing first (a failed conversion
// still consumes its element), or null past the end.
const json* next(InputParser::Impl& impl) {
  // A value that is not an array counts as exhausted, which is the state after
  // PackageAccess::clear.
  if (!impl.value.is_array() || impl.index >= impl.value.size()) return nullptr;
  return &impl.value[impl.index++];
}

template <typename T, typename Convert>
T popScalar(InputParser::Impl& impl, Convert convert) {
  const json* element = next(impl);
  return element ? convert(*element) : T{};
}

template <typename T, typename Convert>
std::vector<T> popVector(InputParser::Impl& impl, Convert convert) {
  // Empty when no package is loaded, without moving the index.
  if (!impl.value.is_array()) return {};
  const json* element = next(impl);
  if (!element) return {};
  // A scalar where a vector is expected throws, and the element is still used up.
  if (!element->is_array()) throwTypeError(*element, "array");
  std::vector<T> out;
  out.reserve(element->size());
  // An element that fails to convert throws and discards the items already converted.
  for (const json& item : *element) out.push_back(convert(item));
  return out;
}

double toDouble(const json& j) { return j.get<double>(); }
template <typename Enum>
Enum toEnum(const json& j) { return j.get<Enum>(); }

}  // namespace

// impl_ is a raw pointer created here and deleted in the destructor.
InputParser::InputParser() : impl_(new Impl) {}
InputParser::~InputParser() { delete impl_; }

bool InputParser::popBool() {
  // get<bool> accepts only JSON booleans; a number such as 1 throws.
  return popScalar<bool>(*impl_, [](const json& j) { return j.get<bool>(); });
}
int InputParser::popInt32() { return popScalar<int>(*impl_, toInt32); }
int64_t InputParser::popInt64() { return popScalar<int64_t>(*impl_, toInt64); }
short InputParser::popInt16() {
  // The cast keeps the low 16 bits: 70000 becomes 4464 (70000 − 65536).
  return popScalar<short>(*impl_, [](const json& j) { return static_cast<short>(toInt32(j)); });
}
double InputParser::popDouble() { return popScalar<double>(*impl_, toDouble); }
char InputParser::popChar() {
  // Keeps the low 8 bits, the reverse of OutputBuilder::push(char).
  return popScalar<char>(*impl_, [](const json& j) { return static_cast<char>(toInt32(j)); });
}
std::vector<int> InputParser::popVectorInt() { return popVector<int>(*impl_, toInt32); }
std::vector<short> InputParser::popVectorInt16() {
  return popVector<short>(*impl_, [](const json& j) { return static_cast<short>(toInt32(j)); });
}
std::vector<double> InputParser::popVectorDouble() { return popVector<double>(*impl_, toDouble); }
std::vector<std::vector<double>> InputParser::popVectorVectorDouble() {
  return popVector<std::vector<double>>(*impl_, [](const json& inner) {
    // Every inner element must itself be an array; a number among them throws.
    if (!inner.is_array()) throwTypeError(inner, "array");
    std::vector<double> out;
    out.reserve(inner.size());
    // get<double> also accepts integers, so [1, 2.5] gives {1.0, 2.5}.
    for (const json& item : inner) out.push_back(item.get<double>());
    return out;
  });
}
std::vector<ci::JointStateType> InputParser::popVectorJointStateType() {
  return popVector<ci::JointStateType>(*impl_, toEnum<ci::JointStateType>);
}
ci::RobotModeType InputParser::popRobotModeType() {
  return popScalar<ci::RobotModeType>(*impl_, toEnum<ci::RobotModeType>);
}
ci::OperationalModeType InputParser::popOperationalModeType() {
  return popScalar<ci::OperationalModeType>(*impl_, toEnum<ci::OperationalModeType>);
}
ci::SafetyModeType InputParser::popSafetyModeType() {
  return popScalar<ci::SafetyModeType>(*impl_, toEnum<ci::SafetyModeType>);
}
ci::RuntimeState InputParser::popRuntimeState() {
  return popScalar<ci::RuntimeState>(*impl_, toEnum<ci::RuntimeState>);
}
std::vector<ci::RobotMsg> InputParser::popRobotMsgVector() {
  return popVector<ci::RobotMsg>(*impl_, [](const json& j) { return j.get<ci::RobotMsg>(); });
}

}  // namespace morv_sdk
}  // namespace quor
