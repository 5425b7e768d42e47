// Cutting the script channel's received bytes into event messages. Pure code:
// no sockets, no threads, no state beyond the cutter's own tail.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quor {
namespace script {

/// The four bytes that end every message in both directions.
inline constexpr char kTerminator[] = "\r\n\r\n";
inline constexpr std::size_t kTerminatorSize = 4;

/// Cuts one terminated segment at every closing brace, white space and
/// opening brace: the brace pair stays with both halves. Appends the pieces
/// to `out` in order; the last piece keeps the rest of the segment (its
/// terminator included). One linear pass; white space is that of the C
/// locale (space, \t, \n, \v, \f, \r).
void cutAtBraces(const char* text, std::size_t size, std::vector<std::string>& out);

/// Collects received bytes and hands out a message for each terminator as
/// soon as it arrives, whatever the read boundaries. The unterminated tail
/// is capped: when it grows past the cap, feed() drops it and reports the
/// overflow, and the link must be closed.
class MessageCutter {
 public:
  explicit MessageCutter(std::size_t maxTail) : maxTail_(maxTail) {}

  /// Appends the bytes and every message they complete to `out`. Returns
  /// false when the tail overflowed (the messages completed before it are
  /// still appended). Linear in the bytes received overall.
  bool feed(const char* data, std::size_t size, std::vector<std::string>& out);
  void clear();
  std::size_t tailSize() const noexcept { return tail_.size(); }

 private:
  std::string tail_;
  std::size_t searchFrom_ = 0;  // bytes before this hold no terminator start
  std::size_t maxTail_;
};

}  // namespace script
}  // namespace quor
