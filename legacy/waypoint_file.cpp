#include "waypoint_file.h"

#include <charconv>
#include <system_error>

namespace quor {
namespace legacy {

namespace {

using morv_robot_namespace::wayPoint_S;

// White space as the C locale defines it, whatever the global locale is.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Reads text from `line` piece by piece; every read skips leading blanks.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : pos_(line.data()), end_(line.data() + line.size()) {}

  /// One decimal number; false (position undefined) when there is none.
  bool number(double& value) {
    skipBlanks();
    const char* p = pos_;
    bool negative = false;
    if (p != end_ && (*p == '+' || *p == '-')) {
      negative = *p == '-';
      ++p;
    }
    // from_chars would also take "inf" and "nan": only digits or a point
    // may start the number itself.
    if (p == end_ || !(isDigit(*p) || *p == '.')) return false;
    double parsed = 0.0;
    const auto result = std::from_chars(p, end_, parsed, std::chars_format::general);
    if (result.ec != std::errc()) return false;
    value = negative ? -parsed : parsed;
    pos_ = result.ptr;
    return true;
  }

  /// One separator: any character that is not white space.
  bool separator() {
    skipBlanks();
    if (pos_ == end_) return false;
    ++pos_;
    return true;
  }

 private:
  void skipBlanks() {
    while (pos_ != end_ && isBlank(*pos_)) ++pos_;
  }

  const char* pos_;
  const char* end_;
};

}  // namespace

wayPoint_S waypointFromLine(std::string_view line) {
  wayPoint_S waypoint{};
  LineReader reader(line);
  for (int i = 0; i < 6; ++i) {
    if (i > 0 && !reader.separator()) break;
    double value = 0.0;
    if (!reader.number(value)) break;
    waypoint.jointAngles[i] = value;
  }
  return waypoint;
}

WaypointLinesEnd readWaypointLines(std::istream& in, std::vector<wayPoint_S>& out) {
  // One more than the longest line: getline fails when it fills this much.
  std::vector<char> line(kMaxWaypointLineLength + 1);
  for (;;) {
    in.getline(line.data(), static_cast<std::streamsize>(line.size()));
    if (in.bad()) return WaypointLinesEnd::ReadFailed;
    // Failing without reaching the end: the buffer filled before a line feed.
    if (in.fail()) return in.eof() ? WaypointLinesEnd::Complete : WaypointLinesEnd::LineTooLong;
    // The count includes the line feed, except for a last line without one.
    const auto length = static_cast<std::size_t>(in.gcount()) - (in.eof() ? 0 : 1);
    out.push_back(waypointFromLine(std::string_view(line.data(), length)));
    if (in.eof()) return WaypointLinesEnd::Complete;
  }
}

}  // namespace legacy
}  // namespace quor
