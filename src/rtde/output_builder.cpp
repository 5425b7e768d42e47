/*
 * Writes values into a package that PackageAccess::target lends to the builder. Each push stores
 * one JSON value at the builder's index and moves the index on, starting from 1, so push never
 * writes element 0. A builder without a target throws on push.
 */
#include "morv/rtde/output_builder.h"

#include <stdexcept>

#include "core/json_forms.h"
#include "rtde/package_access.h"

namespace quor {
namespace morv_sdk {

using nlohmann::json;

namespace {
void put(OutputBuilder::Impl& impl, json&& value) {
  // Thrown before the index moves, so a failed push leaves the builder unchanged.
  if (!impl.target) throw std::logic_error("OutputBuilder has no package to write to");
  json& package = *impl.target;
  // Anything in the target that is not an array is replaced by an empty array, and its content is
  // lost.
  if (!package.is_array()) package = json::array();
  // Writing past the end grows the array with nulls up to the index.
  package[impl.index++] = std::move(value);
}
}  // namespace

OutputBuilder::OutputBuilder() : impl_(new Impl) {}
OutputBuilder::~OutputBuilder() { delete impl_; }

OutputBuilder& OutputBuilder::push(int value) { put(*impl_, json(value)); return *this; }
OutputBuilder& OutputBuilder::push(double value) { put(*impl_, json(value)); return *this; }
OutputBuilder& OutputBuilder::push(const std::vector<double>& value) { put(*impl_, json(value)); return *this; }
OutputBuilder& OutputBuilder::push(const std::tuple<int, bool>& value) {
  // Written as a two-element array, e.g. (3, true) gives [3, true].
  put(*impl_, json::array({std::get<0>(value), std::get<1>(value)}));
  return *this;
}
OutputBuilder& OutputBuilder::push(short& value) { put(*impl_, json(value)); return *this; }
OutputBuilder& OutputBuilder::push(const std::vector<int>& value) { put(*impl_, json(value)); return *this; }
OutputBuilder& OutputBuilder::push(const std::vector<short>& value) { put(*impl_, json(value)); return *this; }
OutputBuilder& OutputBuilder::push(const std::string& value) { put(*impl_, json(value)); return *this; }
OutputBuilder& OutputBuilder::push(char value) {
  // char is unsigned on some platforms: the wire form is the signed byte.
  put(*impl_, json(static_cast<int>(static_cast<signed char>(value))));
  return *this;
}
OutputBuilder& OutputBuilder::push(const common_interface::RtdeRecipe& value) {
  put(*impl_, json(value));
  return *this;
}

}  // namespace morv_sdk
}  // namespace quor
