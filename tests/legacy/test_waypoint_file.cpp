// Offline-track waypoint files: the line rules and the batching of a file.
#include <gtest/gtest.h>

#include <array>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "waypoint_file.h"

namespace {

using morv_robot_namespace::wayPoint_S;
using quor::legacy::readWaypointLines;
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
  readWaypointLines(in, 10, [&](std::vector<wayPoint_S>& batch) { all.insert(all.end(), batch.begin(), batch.end()); });
  std::locale::global(previous);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(jointsOf(all[0]), (Joints{0.5, 1.25, 2, 0, 0, 0}));
}

std::vector<std::size_t> batchSizes(const std::string& text, std::size_t batch, std::vector<wayPoint_S>* all = nullptr,
                                    std::size_t* lines = nullptr) {
  std::istringstream in(text);
  std::vector<std::size_t> sizes;
  const std::size_t n = readWaypointLines(in, batch, [&](std::vector<wayPoint_S>& b) {
    sizes.push_back(b.size());
    if (all) all->insert(all->end(), b.begin(), b.end());
  });
  if (lines) *lines = n;
  return sizes;
}

TEST(WaypointFile, LinesOfAFile) {
  std::vector<wayPoint_S> all;
  std::size_t lines = 0;
  // The empty rest after the last line feed is no line; a blank line is.
  batchSizes("1,2,3,4,5,6\n\n7,8,9,10,11,12\n", 2000, &all, &lines);
  EXPECT_EQ(lines, 3u);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(jointsOf(all[0]), (Joints{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(jointsOf(all[1]), (Joints{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(jointsOf(all[2]), (Joints{7, 8, 9, 10, 11, 12}));

  all.clear();
  batchSizes("1\n2", 2000, &all, &lines);  // the last line needs no line feed
  EXPECT_EQ(lines, 2u);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].jointAngles[0], 2.0);

  EXPECT_TRUE(batchSizes("", 2000, nullptr, &lines).empty());
  EXPECT_EQ(lines, 0u);
  EXPECT_EQ(batchSizes("\n", 2000, nullptr, &lines), (std::vector<std::size_t>{1}));
  EXPECT_EQ(lines, 1u);
}

TEST(WaypointFile, BatchesKeepOrder) {
  std::string text;
  for (int i = 0; i < 4500; ++i) text += std::to_string(i) + ",0,0,0,0,0\n";
  std::vector<wayPoint_S> all;
  std::size_t lines = 0;
  EXPECT_EQ(batchSizes(text, 2000, &all, &lines), (std::vector<std::size_t>{2000, 2000, 500}));
  EXPECT_EQ(lines, 4500u);
  ASSERT_EQ(all.size(), 4500u);
  for (int i = 0; i < 4500; ++i) ASSERT_EQ(all[i].jointAngles[0], i);
  EXPECT_EQ(batchSizes("1\n2\n3\n4\n", 2), (std::vector<std::size_t>{2, 2}));
}

}  // namespace
