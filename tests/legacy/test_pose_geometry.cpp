// User frames from three points, circles, and tool poses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "legacy/pose_test_util.h"

using namespace legacy_test;
namespace pm = quor::legacy;
using morv_robot_namespace::Pos;
using morv_robot_namespace::ToolInEndDesc;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every point carries the same non-zero orientation values, so the canonical case giving an
// all-zero pose shows that only the three position values of each point shape the frame.
PoseList point(double x, double y, double z) { return {x, y, z, 0.3, -0.2, 0.1}; }

TEST(LegacyFrame, CanonicalPointsGiveTheBaseFrame) {
  PoseList out;
  // P0 at the origin, P1 on x and P2 on y with order 0 reproduce the base frame, six zeros within
  // 1e-15.
  ASSERT_TRUE(pm::frameFromThreePoints({point(0, 0, 0), point(1, 0, 0), point(0, 1, 0)}, 0, out));
  EXPECT_TRUE(nearValues(out, PoseList(6, 0.0), 1e-15));
}

TEST(LegacyFrame, EveryAxisOrderGivesAProperFrame) {
  // a runs from P0 to P1, c is the plane normal a × (P2 - P0), and d = c × a completes the
  // right-handed set; each order hands these three axes to x, y and z.
  const Eigen::Vector3d p0(1, 2, 3), p1(3, 2.5, 3.5), p2(0.5, 4, 2);
  const Eigen::Vector3d a = (p1 - p0).normalized();
  const Eigen::Vector3d c = a.cross((p2 - p0).normalized()).normalized();
  const Eigen::Vector3d d = c.cross(a);
  struct Case {
    int order;
    Eigen::Vector3d x, y, z;
  };
  // Right-handed orders keep their third axis; the left-handed ones (1, 3,
  // 5) get x cross y, the mirror of the older third axis.
  const Case cases[] = {{0, a, d, c}, {1, a, c, -d}, {2, d, c, a}, {3, d, a, -c}, {4, c, a, d}, {5, c, d, -a}};
  // For order 1, x = a and y = c, so z = a × c = -(c × a) = -d; the determinant check confirms
  // that every order yields a rotation, never a reflection. Tolerance 0 on the origin means P0's
  // position is copied exactly.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.order);
    PoseList out;
    ASSERT_TRUE(pm::frameFromThreePoints({{p0.x(), p0.y(), p0.z(), 0, 0, 0},
                                          {p1.x(), p1.y(), p1.z(), 0, 0, 0},
                                          {p2.x(), p2.y(), p2.z(), 0, 0, 0}},
                                         k.order, out));
    EXPECT_TRUE(nearValues({out[0], out[1], out[2]}, {1, 2, 3}, 0.0));
    const Eigen::Matrix3d r = rotationOfPose(out);
    EXPECT_TRUE(r.col(0).isApprox(k.x, 1e-12));
    EXPECT_TRUE(r.col(1).isApprox(k.y, 1e-12));
    EXPECT_TRUE(r.col(2).isApprox(k.z, 1e-12));
    EXPECT_NEAR(r.determinant(), 1.0, 1e-12);
  }
}

TEST(LegacyFrame, DegenerateInputLeavesOutputUnchanged) {
  const PoseList p0 = point(0, 0, 0), p1 = point(1, 0, 0), p2 = point(0, 1, 0);
  struct Case {
    const char* name;
    std::vector<PoseList> points;
    int order;
  };
  // There must be exactly three points of exactly six values each; coincident, collinear or nearly
  // collinear points (1e-13 off the x axis), non-finite values and orders outside 0 to 5 are all
  // refused.
  const Case cases[] = {
      {"two points", {p0, p1}, 0},
      {"four points", {p0, p1, p2, p2}, 0},
      {"five values", {p0, {1, 0, 0, 0, 0}, p2}, 0},
      {"seven values", {p0, p1, {0, 1, 0, 0, 0, 0, 0}}, 0},
      {"P1 on P0", {p0, p0, p2}, 0},
      {"P2 on P0", {p0, p1, p0}, 0},
      {"P2 on the line", {p0, p1, point(-3, 0, 0)}, 0},
      {"P2 nearly on the line", {p0, p1, point(2, 1e-13, 0)}, 2},
      {"NaN", {p0, p1, point(0, kNaN, 0)}, 0},
      {"infinity", {point(kInf, 0, 0), p1, p2}, 0},
      {"order -1", {p0, p1, p2}, -1},
      {"order 6", {p0, p1, p2}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nines mark the output so the check after the call can see that a refusal writes nothing.
    PoseList out = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(pm::frameFromThreePoints(c.points, c.order, out));
    EXPECT_EQ(out, PoseList(6, 9.0));
  }
}

TEST(LegacyTool, IdentityToolWithinFiveMicro) {
  struct Case {
    const char* name;
    ToolInEndDesc tool;
    bool identity;
  };
  // Position offsets of 9e-6 and a w of 0.99999 still count as identity, while 2e-5 in a position
  // or vector component does not; w = -1 is refused though it describes the same rotation, so the
  // sign of w matters, and NaN is never identity.
  const Case cases[] = {
      {"identity", {{0, 0, 0}, {1, 0, 0, 0}}, true},
      {"w 0.99999", {{0, 0, 0}, {0.99999, 0, 0, 0}}, true},
      {"position x 0.00002", {{0.00002, 0, 0}, {1, 0, 0, 0}}, false},
      {"position z -0.000009", {{0, 0, -0.000009}, {1, 0, 0, 0}}, true},
      {"quaternion y 0.00002", {{0, 0, 0}, {1, 0, 0.00002, 0}}, false},
      {"w -1", {{0, 0, 0}, {-1, 0, 0, 0}}, false},
      {"NaN", {{kNaN, 0, 0}, {1, 0, 0, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pm::isIdentityTool(c.tool), c.identity);
  }
}

// Points on a circle of centre (1, 2, 3) and radius 2 in a tilted plane,
// angles counted about the plane normal e1 x e2.
struct TiltedCircle {
  Eigen::Vector3d centre{1, 2, 3};
  double radius = 2.0;
  Eigen::Matrix3d basis = rotationOf(0.3, 0.5, -0.2);
  // at(0) lies one radius along basis column 0 from the centre, and growing angles move toward
  // column 1.
  Eigen::Vector3d at(double angle) const {
    return centre + radius * (std::cos(angle) * basis.col(0) + std::sin(angle) * basis.col(1));
  }
  std::vector<double> listAt(double angle) const {
    const Eigen::Vector3d p = at(angle);
    return {p.x(), p.y(), p.z()};
  }
};

TEST(LegacyCircle, CentreAndRadiusOfKnownCircles) {
  Eigen::Vector3d centre;
  double radius = 0;
  ASSERT_TRUE(pm::circleCenterAndRadius({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, centre, radius));
  EXPECT_TRUE(centre.isZero(1e-15));
  EXPECT_NEAR(radius, 1.0, 1e-15);

  const TiltedCircle circle;
  // At scale 1000 the centre and radius grow by 1000 and so does the radius tolerance, which
  // checks relative accuracy on large coordinates.
  for (double scale : {1.0, 1000.0}) {
    SCOPED_TRACE(scale);
    ASSERT_TRUE(pm::circleCenterAndRadius(scale * circle.at(0.2), scale * circle.at(1.9), scale * circle.at(4.0),
                                          centre, radius));
    EXPECT_TRUE(centre.isApprox(scale * circle.centre, 1e-12));
    EXPECT_NEAR(radius, scale * circle.radius, scale * 1e-12);
  }

  // A flat but real arc: sagitta 0.01 over a chord of 2.
  ASSERT_TRUE(pm::circleCenterAndRadius({0, 0, 0}, {1, 0.01, 0}, {2, 0, 0}, centre, radius));
  // With half-chord h = 1 and sagitta s = 0.01, r = (h² + s²) / (2s) = 1.0001 / 0.02 = 50.005.
  EXPECT_NEAR(radius, 50.005, 1e-9);
}

TEST(LegacyCircle, DegeneratePointsDefineNoCircle) {
  struct Case {
    const char* name;
    Eigen::Vector3d p1, p2, p3;
  };
  // Each case makes both functions refuse: repeated points, collinear points in any order, points
  // 1e-9 from a line or from each other, non-finite values, and coordinates near 1e300 whose
  // squared lengths (about 1e600) lie beyond double range.
  const Case cases[] = {
      {"p1 on p2", {1, 1, 1}, {1, 1, 1}, {0, 2, 0}},
      {"p2 on p3", {1, 1, 1}, {0, 2, 0}, {0, 2, 0}},
      {"p1 on p3", {0, 2, 0}, {1, 1, 1}, {0, 2, 0}},
      {"all on one", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
      {"on a line", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
      {"p2 outside the segment", {0, 0, 0}, {3, 3, 3}, {1, 1, 1}},
      {"nearly on a line", {0, 0, 0}, {1, 0, 0}, {2, 1e-9, 0}},
      {"nearly coincident", {0, 0, 0}, {1e-9, 1e-9, 0}, {1, 0, 0}},
      {"NaN", {0, 0, 0}, {kNaN, 1, 0}, {1, 0, 0}},
      {"infinity", {0, 0, 0}, {0, 1, 0}, {kInf, 0, 0}},
      {"huge values", {0, 0, 0}, {1e300, 1e300, 0}, {-1e300, 1e300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Eigen::Vector3d centre(7, 7, 7);
    double radius = 7;
    EXPECT_FALSE(pm::circleCenterAndRadius(c.p1, c.p2, c.p3, centre, radius));
    EXPECT_EQ(centre, Eigen::Vector3d(7, 7, 7));
    EXPECT_EQ(radius, 7);

    // out starts as {5}; a refused call must neither clear it nor append to it.
    std::vector<double> out = {5};
    const std::vector<double> p1 = {c.p1.x(), c.p1.y(), c.p1.z()};
    const std::vector<double> p2 = {c.p2.x(), c.p2.y(), c.p2.z()};
    const std::vector<double> p3 = {c.p3.x(), c.p3.y(), c.p3.z()};
    EXPECT_FALSE(pm::circleFourthPoint(p1, p2, p3, out));
    EXPECT_EQ(out, std::vector<double>{5});
  }
}

TEST(LegacyCircle, FourthPointHalvesTheClosingArc) {
  std::vector<double> out = {7, 8};
  // The result is appended after what out already held, and p1's fourth value 0.5 is accepted. On
  // the unit circle, the arc from p3 = (-1, 0, 0) back to p1 = (1, 0, 0) that avoids p2 = (0, 1,
  // 0) has its midpoint at (0, -1, 0).
  ASSERT_TRUE(pm::circleFourthPoint({1, 0, 0, 0.5}, {0, 1, 0}, {-1, 0, 0}, out));
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 8);
  EXPECT_TRUE(nearValues({out[2], out[3], out[4]}, {0, -1, 0}, 1e-6));

  // The closing arc runs from p3 back to p1 the way that avoids p2, in either
  // sense of travel. Angles are about the tilted plane's normal.
  const TiltedCircle circle;
  struct Case {
    double a1, a2, a3, expected;
  };
  // Second case, with falling angles: p1 = 0.2, p2 = -1.0 and p3 = -2.5 cover [-2.5, 0.2], so the
  // closing arc runs from 0.2 up to -2.5 + 2π ≈ 3.783 and its midpoint is (0.2 - 2.5 + 2π) / 2 ≈
  // 1.99.
  const Case cases[] = {
      {0.2, 1.9, 4.0, (4.0 + 0.2 + 2 * kPi) / 2},
      {0.2, -1.0, -2.5, (0.2 - 2.5 + 2 * kPi) / 2},
      {3.0, 3.5, 3.9, (3.9 + 3.0 + 2 * kPi) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a2);
    std::vector<double> fourth;
    ASSERT_TRUE(pm::circleFourthPoint(circle.listAt(c.a1), circle.listAt(c.a2), circle.listAt(c.a3), fourth));
    EXPECT_TRUE(nearValues(fourth, circle.listAt(c.expected), 1e-5));
  }
}

// Fewer than three values in any point is refused, and the refusals leave out empty.
TEST(LegacyCircle, FourthPointNeedsThreeValuesPerPoint) {
  std::vector<double> out;
  EXPECT_FALSE(pm::circleFourthPoint({1, 0}, {0, 1, 0}, {-1, 0, 0}, out));
  EXPECT_FALSE(pm::circleFourthPoint({1, 0, 0}, {0, 1, 0}, {}, out));
  EXPECT_TRUE(out.empty());
}

// The tool orientation is end * toolInEnd, and toolOrientation2EndOrientation undoes it, giving
// end back; both return 0.
TEST(LegacyToolPose, EndAndToolOrientationsAreInverse) {
  Ori end{}, toolInEnd{}, tool{}, backToEnd{};
  pm::RPYToQuaternion(Rpy{0.1, 0.2, 0.3}, end);
  pm::RPYToQuaternion(Rpy{0.5, -0.4, 0.2}, toolInEnd);
  EXPECT_EQ(pm::endOrientation2ToolOrientation(toolInEnd, end, tool), 0);
  EXPECT_TRUE(sameRotation(eigenOf(tool), eigenOf(end) * eigenOf(toolInEnd), 1e-6));
  EXPECT_EQ(pm::toolOrientation2EndOrientation(toolInEnd, tool, backToEnd), 0);
  EXPECT_TRUE(sameRotation(eigenOf(backToEnd), eigenOf(end), 1e-6));
}

TEST(LegacyToolPose, ToolAddedToFlangePose) {
  // Flange at (1, 0, 0) turned 90 degrees about z; the tool reaches 0.1
  // along the flange's x axis and turns 90 degrees about its own x axis.
  const double c = std::cos(kPi / 4);
  const ToolInEndDesc tool = {{0.1, 0, 0}, {c, c, 0, 0}};
  Pos position{};
  Ori orientation{};
  // The 90 degree turn about z maps the tool's 0.1 along flange x to 0.1 along base y, so the tool
  // point is (1, 0, 0) + (0, 0.1, 0); Ori values run w, x, y, z.
  EXPECT_EQ(pm::baseToBaseAdditionalTool(Pos{1, 0, 0}, Ori{c, 0, 0, c}, tool, position, orientation), 0);
  EXPECT_NEAR(position.x, 1.0, 1e-9);
  EXPECT_NEAR(position.y, 0.1, 1e-9);
  EXPECT_NEAR(position.z, 0.0, 1e-9);
  const Eigen::Quaterniond expected = Eigen::Quaterniond(c, 0, 0, c) * Eigen::Quaterniond(c, c, 0, 0);
  EXPECT_TRUE(sameRotation(eigenOf(orientation), expected, 1e-6));
}

}  // namespace
