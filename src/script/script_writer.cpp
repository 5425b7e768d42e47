/*
 * Builds script text: the sized append copies the bytes as given (nothing for a null pointer), the
 * line append adds a newline, and end adds an "end" line; the other builder calls add nothing.
 */
#include "script/script_writer.h"

namespace quor {
namespace morv_sdk {

ScriptWriter::~ScriptWriter() = default;

namespace detail {

morv_sdk::ScriptWriter& ScriptWriter::append(const char* text, std::size_t n) {
  if (text != nullptr) text_.append(text, n);
  return *this;
}

morv_sdk::ScriptWriter& ScriptWriter::append(const std::string& line) {
  text_ += line;
  text_ += '\n';
  return *this;
}

morv_sdk::ScriptWriter& ScriptWriter::end() {
  text_ += "end\n";
  return *this;
}

}  // namespace detail
}  // namespace morv_sdk
}  // namespace quor
