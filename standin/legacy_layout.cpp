#include "legacy_layout.h"

namespace morv_standin {

namespace {
StandinOptions legacyOptions(const ControllerInfo& info) {
  StandinOptions options;
  options.info = info;
  options.legacy_layout = true;
  return options;
}
}  // namespace

LegacyStandin::LegacyStandin(const ControllerInfo& info) : StandinController(legacyOptions(info)) {}

}  // namespace morv_standin
