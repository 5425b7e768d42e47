// Offline-track waypoint files: the line rules, and reading a file to its end.
#include <gtest/gtest.h>

#include <array>
#include <locale>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "waypoint_file.h"

namespace {

using morv_robot_namespace::wayPoint_S;
using quor::legacy::readWaypointLines;
using quor::legacy::WaypointLinesEnd;
using quor::legacy::waypointFromLine;
using Joints = std::array<double, 6>;

Joints jointsOf(const wayPoint_S& wp) {
  Joints q;
  for (int i = 0; i < 6; ++i) q[i] = wp.jointAngles[i];
  return q;
}

struct LineCase {
  const char* line;
  Joints joints;
};

const LineCase kLines[] = {
    {"1,2,3,4,5,6", {1, 2, 3, 4, 5, 6}},
    {"0.1, -0.25,1.5 ,0,0 , 3.0", {0.1, -0.25, 1.5, 0, 0, 3.0}},
    // Any single non-blank character separates, digits too.
    {"1 2 3 4 5 6", {1, 3, 5, 0, 0, 0}},
    {"1;2|3x4/5:6", {1, 2, 3, 4, 5, 6}},
    {"  \t1,\t2", {1, 2, 0, 0, 0, 0}},
    {"", {0, 0, 0, 0, 0, 0}},
    {"   \r", {0, 0, 0, 0, 0, 0}},
    {"1,2,3,4,5,6\r", {1, 2, 3, 4, 5, 6}},
    // Text after the sixth number is ignored.
    {"1,2,3,4,5,6,7,8 trailing", {1, 2, 3, 4, 5, 6}},
    // Signs, points and exponents.
    {"+1.5,-.5,1e-3,2.5E+1,-0,7.", {1.5, -0.5, 0.001, 25, 0, 7}},
    // Reading stops at what is not a number; the rest stays 0.
    {"1,abc,3", {1, 0, 0, 0, 0, 0}},
    {"1,,3", {1, 0, 0, 0, 0, 0}},
    {"1,2,", {1, 2, 0, 0, 0, 0}},
    {"x1,2", {0, 0, 0, 0, 0, 0}},
    {"1,+-2,3", {1, 0, 0, 0, 0, 0}},
    {"1,inf,3", {1, 0, 0, 0, 0, 0}},
    {"nan,2", {0, 0, 0, 0, 0, 0}},
    // No hexadecimal: "0" is read, then 'x' and 'p' separate.
    {"1,0x1p3,3", {1, 0, 1, 3, 3, 0}},
    {"1,1e999,3", {1, 0, 0, 0, 0, 0}},
    {"1,.,3", {1, 0, 0, 0, 0, 0}},
};

TEST(WaypointFile, LineRules) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(jointsOf(waypointFromLine(c.line)), c.joints);
  }
}

TEST(WaypointFile, EverythingButTheJointsIsZero) {
  const wayPoint_S wp = waypointFromLine("1,2,3,4,5,6");
  EXPECT_EQ(wp.position.x, 0.0);
  EXPECT_EQ(wp.position.y, 0.0);
  EXPECT_EQ(wp.position.z, 0.0);
  EXPECT_EQ(wp.orientation.w, 0.0);
  EXPECT_EQ(wp.orientation.x, 0.0);
  EXPECT_EQ(wp.orientation.y, 0.0);
  EXPECT_EQ(wp.orientation.z, 0.0);
}

/// A locale whose decimal point is a comma, as in many European locales.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(WaypointFile, GlobalLocaleDoesNotChangeNumbers) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  std::istringstream in("0.5,1.25,2\n");
  std::vector<wayPoint_S> all;
  const WaypointLinesEnd end = readWaypointLines(in, all);
  std::locale::global(previous);
  EXPECT_EQ(end, WaypointLinesEnd::Complete);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(jointsOf(all[0]), (Joints{0.5, 1.25, 2, 0, 0, 0}));
}

std::vector<wayPoint_S> linesOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<wayPoint_S> all;
  EXPECT_EQ(readWaypointLines(in, all), WaypointLinesEnd::Complete);
  return all;
}

TEST(WaypointFile, LinesOfAFile) {
  // The empty rest after the last line feed is no line; a blank line is.
  std::vector<wayPoint_S> all = linesOf("1,2,3,4,5,6\n\n7,8,9,10,11,12\n");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(jointsOf(all[0]), (Joints{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(jointsOf(all[1]), (Joints{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(jointsOf(all[2]), (Joints{7, 8, 9, 10, 11, 12}));

  all = linesOf("1\n2");  // the last line needs no line feed
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].jointAngles[0], 2.0);

  EXPECT_TRUE(linesOf("").empty());
  EXPECT_EQ(linesOf("\n").size(), 1u);

  std::string text;
  for (int i = 0; i < 4500; ++i) text += std::to_string(i) + ",0,0,0,0,0\n";
  all = linesOf(text);
  ASSERT_EQ(all.size(), 4500u);
  for (int i = 0; i < 4500; ++i) ASSERT_EQ(all[i].jointAngles[0], i);
}

/// Gives `text`, then ends, or fails the next read as a disk or a full
/// memory does.
class TextThenBuf : public std::streambuf {
 public:
  TextThenBuf(std::string text, bool fails) : text_(std::move(text)), fails_(fails) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override {
    if (fails_) throw std::ios_base::failure("read failed");
    return traits_type::eof();
  }

 private:
  std::string text_;
  bool fails_;
};

// A read that fails is no end of the file: the lines before it are a cut
// track. Lines are read up to a bound, not whole whatever their length.
TEST(WaypointFile, ReadsThatDoNotComplete) {
  const std::string longest(quor::legacy::kMaxWaypointLineLength, '7');
  const struct {
    const char* name;
    std::string text;
    bool fails;  // the stream fails after the text
    WaypointLinesEnd end;
    std::size_t lines;
  } cases[] = {
      {"read fails after three lines", "1\n2\n3\n", true, WaypointLinesEnd::ReadFailed, 3},
      {"read fails within a line", "1\n2\n3", true, WaypointLinesEnd::ReadFailed, 2},
      {"line too long", "1\n" + longest + "7\n3\n", false, WaypointLinesEnd::LineTooLong, 1},
      {"last line too long", "1\n" + longest + "7", false, WaypointLinesEnd::LineTooLong, 1},
      {"longest line", "1\n" + longest + "\n3\n", false, WaypointLinesEnd::Complete, 3},
      {"longest line last", "1\n" + longest, false, WaypointLinesEnd::Complete, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextThenBuf buf(c.text, c.fails);
    std::istream in(&buf);
    std::vector<wayPoint_S> all;
    EXPECT_EQ(readWaypointLines(in, all), c.end);
    EXPECT_EQ(all.size(), c.lines);
  }
}

}  // namespace
