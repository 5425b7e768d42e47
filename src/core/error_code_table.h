// The controller message-code table behind errorCode2Str, for code that must
// walk all of it (tests, tools).
#pragma once

#include <cstddef>

namespace quor {
namespace common_interface {
namespace detail {

struct ErrorCodeText {
  int code;
  const char* text;  // UTF-8 template with "{}" placeholders
};

/// Read-only view of the table: every entry but the last is sorted by code;
/// the last entry (-1, "Max error code") is also the fallback of the lookup.
struct ErrorCodeTable {
  const ErrorCodeText* entries;
  std::size_t size;
  const ErrorCodeText* begin() const noexcept { return entries; }
  const ErrorCodeText* end() const noexcept { return entries + size; }
};

ErrorCodeTable errorCodeTable() noexcept;

}  // namespace detail
}  // namespace common_interface
}  // namespace quor
