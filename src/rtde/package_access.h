// Library-side access to the private state of InputParser and OutputBuilder:
// the transports lend them a package without copying it.
#pragma once

#include <nlohmann/json.hpp>

#include "morv/rtde/input_parser.h"
#include "morv/rtde/output_builder.h"

namespace quor {
namespace morv_sdk {

struct InputParser::Impl {
  nlohmann::json value;
  std::size_t index = 1;
};

struct OutputBuilder::Impl {
  std::size_t index = 1;
  nlohmann::json* target = nullptr;
};

class PackageAccess {
 public:
  /// Gives the parser a package (moved in) and rewinds it to element 1.
  static void load(InputParser& parser, nlohmann::json&& package) {
    parser.impl_->value = std::move(package);
    parser.impl_->index = 1;
  }
  /// Drops the package; the parser then pops only defaults.
  static void clear(InputParser& parser) noexcept {
    parser.impl_->value = nullptr;
    parser.impl_->index = 1;
  }
  static void target(OutputBuilder& builder, nlohmann::json* package) noexcept {
    builder.impl_->target = package;
    builder.impl_->index = 1;
  }
};

}  // namespace morv_sdk
}  // namespace quor
