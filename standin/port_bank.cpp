/*
 * Simulates ports as named byte buffers behind one mutex. send appends to a port's buffer, and
 * read hands the whole buffer to a Reader. The Reader either declines, in which case the read
 * answers MORV_TIMEOUT and nothing is taken, or says how many leading bytes it used and what value
 * they make. The bank then removes those bytes and stores the value under the caller's variable
 * name, where variable() later finds it.
 */
#include "port_bank.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "morv/core/error.h"

namespace morv_standin {

namespace {
using quor::common_interface::MORV_BAD_STATE;
using quor::common_interface::MORV_NOBUFFS;
using quor::common_interface::MORV_OK;
using quor::common_interface::MORV_TIMEOUT;

// Bytes read back are signed: 0xFF gives -1.
int signedValue(char byte) { return static_cast<signed char>(byte); }

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash that ends the string is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    // \n, \t, \r and \0 become their control characters. Any other escaped character stands for
    // itself, so \q gives q.
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
  }
  return out;
}
}  // namespace

int PortBank::open(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Reopening a port empties its buffer but keeps the variables already read.
  ports_[name].clear();
  return MORV_OK;
}

int PortBank::close(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ports_.erase(name) ? MORV_OK : MORV_BAD_STATE;
}

int PortBank::send(const std::string& name, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = ports_.find(name);
  if (it == ports_.end()) return MORV_BAD_STATE;
  // Written as a subtraction so the sum cannot overflow. A send that does not fit appends nothing:
  // with 10 bytes free, an 11-byte send is refused whole.
  if (bytes.size() > kMaxBuffered - it->second.size()) return MORV_NOBUFFS;
  it->second += bytes;
  return MORV_OK;
}

int PortBank::read(const std::string& name, const std::string& variable, const Reader& reader) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = ports_.find(name);
  if (it == ports_.end()) return MORV_BAD_STATE;
  const std::optional<Taken> taken = reader(it->second);
  if (!taken) return MORV_TIMEOUT;
  it->second.erase(0, taken->consumed);
  // The value replaces any earlier one under the same variable name.
  variables_[variable] = taken->value;
  return MORV_OK;
}

nlohmann::json PortBank::variable(const std::string& variable) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = variables_.find(variable);
  // An unknown variable reads as JSON null.
  return it == variables_.end() ? nlohmann::json() : it->second;
}

bool PortBank::isOpen(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ports_.count(name) > 0;
}

namespace port_forms {

PortBank::Reader bytes(int count) {
  return [count](const std::string& buffered) -> std::optional<PortBank::Taken> {
    const auto n = static_cast<std::size_t>(count);
    // There is no partial read: with fewer than count bytes, nothing is taken.
    if (buffered.size() < n) return std::nullopt;
    nlohmann::json values = nlohmann::json::array();
    for (std::size_t i = 0; i < n; ++i) values.push_back(signedValue(buffered[i]));
    return PortBank::Taken{n, values};
  };
}

PortBank::Reader oneByte() {
  return [](const std::string& buffered) -> std::optional<PortBank::Taken> {
    if (buffered.empty()) return std::nullopt;
    return PortBank::Taken{1, signedValue(buffered[0])};
  };
}

PortBank::Reader text(const std::string& prefix, const std::string& suffix, bool interpret_escape) {
  return [=](const std::string& buffered) -> std::optional<PortBank::Taken> {
    // Bytes before the prefix are consumed along with the match, and an empty prefix matches at
    // the start. With "xx<ab>yy", prefix "<" and suffix ">", the value is "ab" and 6 bytes are
    // taken, leaving "yy".
    const std::size_t start = buffered.find(prefix);
    if (start == std::string::npos) return std::nullopt;
    const std::size_t body = start + prefix.size();
    std::size_t end = buffered.size();
    std::size_t consumed = end;
    // An empty suffix takes the rest of the buffer.
    if (!suffix.empty()) {
      end = buffered.find(suffix, body);
      if (end == std::string::npos) return std::nullopt;
      consumed = end + suffix.size();
    }
    const std::string value = buffered.substr(body, end - body);
    return PortBank::Taken{consumed, interpret_escape ? unescape(value) : value};
  };
}

PortBank::Reader everything() {
  return [](const std::string& buffered) -> std::optional<PortBank::Taken> {
    // Never declines: an empty buffer gives "" and takes nothing.
    return PortBank::Taken{buffered.size(), buffered};
  };
}

PortBank::Reader asciiFloats(int count) {
  return [count](const std::string& buffered) -> std::optional<PortBank::Taken> {
    nlohmann::json values = nlohmann::json::array();
    std::size_t pos = 0;
    // For "[1.5, -2]" with count 2, the '[' and ", " are skipped, 1.5 and -2 are read, and the ']'
    // is taken too, for 9 bytes in all.
    while (values.size() < static_cast<std::size_t>(count)) {
      while (pos < buffered.size() && !std::isdigit(static_cast<unsigned char>(buffered[pos])) &&
             buffered[pos] != '-' && buffered[pos] != '+' && buffered[pos] != '.') {
        ++pos;  // separators: spaces, commas, brackets, ...
      }
      // Running out of buffer before count numbers are found takes nothing.
      if (pos >= buffered.size()) return std::nullopt;
      const char* start = buffered.c_str() + pos;  // terminated: strtod stops in time
      char* end = nullptr;
      const double value = std::strtod(start, &end);
      // A sign or dot that starts no number makes the whole read decline.
      if (end == start) return std::nullopt;
      values.push_back(value);
      pos += static_cast<std::size_t>(end - start);
    }
    while (pos < buffered.size() && (buffered[pos] == ')' || buffered[pos] == ']' || buffered[pos] == ' ')) {
      ++pos;  // the closing bracket belongs to the list just read
    }
    return PortBank::Taken{pos, values};
  };
}

PortBank::Reader binaryIntegers(int count) {
  return [count](const std::string& buffered) -> std::optional<PortBank::Taken> {
    const std::size_t n = 4 * static_cast<std::size_t>(count);
    if (buffered.size() < n) return std::nullopt;
    nlohmann::json values = nlohmann::json::array();
    for (std::size_t i = 0; i < n; i += 4) {
      std::uint32_t v = 0;
      // The high byte comes first, so FF FF FF FE gives -2.
      for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(buffered[i + k]);
      values.push_back(static_cast<std::int32_t>(v));
    }
    return PortBank::Taken{n, values};
  };
}

// The inverse of binaryIntegers: the high byte comes first.
std::string int32BigEndian(int value) {
  const auto v = static_cast<std::uint32_t>(value);
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

}  // namespace port_forms
}  // namespace morv_standin
