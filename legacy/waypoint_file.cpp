#include "waypoint_file.h"

#include <charconv>
#include <string>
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

std::size_t readWaypointLines(std::istream& in, std::size_t batch_size, const WaypointBatchSink& sink) {
  if (batch_size == 0) batch_size = 1;
  std::vector<wayPoint_S> batch;
  batch.reserve(batch_size);
  std::size_t lines = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lines;
    batch.push_back(waypointFromLine(line));
    if (batch.size() == batch_size) {
      sink(batch);
      batch.clear();
    }
  }
  if (!batch.empty()) sink(batch);
  return lines;
}

}  // namespace legacy
}  // namespace quor
