// Nesting depth of JSON text from the network, measured before the JSON
// library sees it: its copies, comparisons and dumps recurse once per level.
#pragma once

#include <cstddef>

namespace quor {

/// True when no array or object in `data` nests deeper than `limit`
/// (brackets outside strings). Malformed text counts as within the limit as
/// far as it goes (the parser reports it). Iterative, linear in `size`.
bool jsonTextDepthWithin(const char* data, std::size_t size, int limit);

}  // namespace quor
