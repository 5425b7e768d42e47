/*
 * Walks the text once, keeping a depth counter and an in-string flag; inside a string a backslash
 * skips the next character, so an escaped quote does not end the string.
 */
#include "core/json_depth.h"

namespace quor {

bool jsonTextDepthWithin(const char* data, std::size_t size, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace quor
