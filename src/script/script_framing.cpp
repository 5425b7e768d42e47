/*
 * Splits received bytes into event messages. MessageCutter keeps the unterminated tail, finds each
 * "\r\n\r\n" and passes each terminated segment to cutAtBraces. cutAtBraces splits a segment
 * further wherever a closing brace is followed by white space and then an opening brace.
 */
#include "script/script_framing.h"

#include <cstring>

namespace quor {
namespace script {

namespace {
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

void cutAtBraces(const char* text, std::size_t size, std::vector<std::string>& out) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < size) {
    if (text[i] != '}') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < size && isSpace(text[j])) ++j;
    // At least one white space byte is required, so "}{" is not split, and the white space between
    // the pieces is dropped. Example: "{a} \n{b}\r\n\r\n" yields "{a}" and "{b}\r\n\r\n".
    if (j > i + 1 && j < size && text[j] == '{') {
      out.emplace_back(text + start, i + 1 - start);
      start = j;
    }
    // Everything before j is a brace or white space: no match can start there.
    i = j;
  }
  out.emplace_back(text + start, size - start);
}

bool MessageCutter::feed(const char* data, std::size_t size, std::vector<std::string>& out) {
  tail_.append(data, size);
  std::size_t start = 0;
  for (;;) {
    std::size_t at = tail_.find(kTerminator, searchFrom_, kTerminatorSize);
    if (at == std::string::npos) break;
    std::size_t end = at + kTerminatorSize;
    cutAtBraces(tail_.data() + start, end - start, out);
    start = end;
    searchFrom_ = end;
  }
  if (start > 0) tail_.erase(0, start);
  // The search restarts three bytes from the end so that a terminator split across reads is found.
  // Example: tail "ab\r\n\r" (size 5) gives searchFrom_ 2; a next read of "\n" finds the
  // terminator at 2.
  searchFrom_ = tail_.size() >= kTerminatorSize - 1 ? tail_.size() - (kTerminatorSize - 1) : 0;
  // The cap is checked only after complete messages were cut out, so it limits the leftover tail
  // and never drops finished messages.
  if (tail_.size() > maxTail_) {
    clear();
    return false;
  }
  return true;
}

void MessageCutter::clear() {
  tail_.clear();
  tail_.shrink_to_fit();
  searchFrom_ = 0;
}

}  // namespace script
}  // namespace quor
