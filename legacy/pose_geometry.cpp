// Frames, tools and circles of the legacy layer.
#include <algorithm>
#include <cmath>

#include "pose_math.h"

namespace quor {
namespace legacy {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Twice the area of the triangle over the square of its longest side: below
// this the three points count as one line (the radius would exceed 5e5 times
// the longest side and carry most of its digits as rounding noise).
constexpr double kCollinearRatio = 1e-6;

// Below this every component counts as zero in the frame construction.
constexpr double kFrameZero = 1e-12;

bool allFinite(const Eigen::Vector3d& v) { return v.allFinite(); }

// Reads the first three values unchecked; frameFromThreePoints ensures six and circleFourthPoint
// at least three.
Eigen::Vector3d xyzOf(const std::vector<double>& values) {
  return Eigen::Vector3d(values[0], values[1], values[2]);
}

// A zero vector is returned unchanged instead of being divided by zero, so the isNull test that
// follows it catches coincident points.
Eigen::Vector3d normalisedIfNonZero(const Eigen::Vector3d& v) {
  const double squared = v.squaredNorm();
  return squared > 0.0 ? Eigen::Vector3d(v / std::sqrt(squared)) : v;
}

bool isNull(const Eigen::Vector3d& v) { return (v.array().abs() <= kFrameZero).all(); }

// Goes through quaternionToRPY, so the angles come out in single precision, rounded through
// degrees, to about 1e-7 relative; every orientation that passes through here inherits that
// accuracy.
Rpy anglesOf(const Ori& quaternion) {
  Rpy angles{};
  quaternionToRPY(quaternion, angles);
  return angles;
}

PoseList poseOf(const Pos& position, const Rpy& angles) {
  return {position.x, position.y, position.z, angles.rx, angles.ry, angles.rz};
}

// Reads pose[3] to pose[5] unchecked; composePoses and invertPose always return six values.
Ori quaternionOfPose(const PoseList& pose) {
  Ori quaternion{};
  RPYToQuaternion(Rpy{pose[3], pose[4], pose[5]}, quaternion);
  return quaternion;
}

}  // namespace

bool frameFromThreePoints(const std::vector<PoseList>& points, int order, PoseList& out) {
  if (points.size() != 3 || order < 0 || order > 5) return false;
  for (const PoseList& point : points) {
    if (point.size() != 6) return false;
  }
  const Eigen::Vector3d p0 = xyzOf(points[0]);
  const Eigen::Vector3d p1 = xyzOf(points[1]);
  const Eigen::Vector3d p2 = xyzOf(points[2]);
  if (!allFinite(p0) || !allFinite(p1) || !allFinite(p2)) return false;

  const Eigen::Vector3d a = normalisedIfNonZero(p1 - p0);
  if (isNull(a)) return false;
  const Eigen::Vector3d b = normalisedIfNonZero(p2 - p0);
  if (isNull(b)) return false;
  // Tested before normalising: a and b are unit vectors, so this is the sine
  // of the angle at P0 and catches nearly collinear points, whose normal
  // would be rounding noise.
  const Eigen::Vector3d normal = a.cross(b);
  if (isNull(normal)) return false;
  const Eigen::Vector3d c = normal.normalized();
  // d lies in the plane of the three points, perpendicular to a and on P2's side (d . b = |a x b|
  // > 0), so a, d, c form a right-handed orthonormal set.
  const Eigen::Vector3d d = c.cross(a);

  const Eigen::Vector3d firstAxes[6][2] = {{a, d}, {a, c}, {d, c}, {d, a}, {c, a}, {c, d}};
  const Eigen::Vector3d& xAxis = firstAxes[order][0];
  const Eigen::Vector3d& yAxis = firstAxes[order][1];
  Eigen::Matrix3d rotation;
  rotation.col(0) = xAxis;
  rotation.col(1) = yAxis;
  // For order 1, for example, the columns are a, c and a x c, which is -d.
  rotation.col(2) = xAxis.cross(yAxis);

  Transform frame = Transform::Identity();
  frame.topLeftCorner<3, 3>() = rotation;
  // The origin is P0; the orientations held in the three pose lists are ignored.
  frame.topRightCorner<3, 1>() = p0;
  out = matrixToPose(frame);
  return true;
}

bool isIdentityTool(const ToolInEndDesc& tool) noexcept {
  const double nearZero[] = {tool.toolPosition.x,    tool.toolPosition.y,    tool.toolPosition.z,
                             tool.toolOrientation.x, tool.toolOrientation.y, tool.toolOrientation.z};
  for (double value : nearZero) {
    // Written as a negated less-than so that a NaN component also makes the tool count as
    // non-identity.
    if (!(std::fabs(value) < 1e-5)) return false;
  }
  return std::fabs(tool.toolOrientation.w - 1.0) < 1e-5;
}

bool circleCenterAndRadius(const Eigen::Vector3d& p1, const Eigen::Vector3d& p2,
                           const Eigen::Vector3d& p3, Eigen::Vector3d& centre,
                           double& radius) noexcept {
  if (!allFinite(p1) || !allFinite(p2) || !allFinite(p3)) return false;
  const Eigen::Vector3d u = p2 - p1;
  const Eigen::Vector3d v = p3 - p1;
  const double longest = std::max({u.norm(), v.norm(), (p3 - p2).norm()});
  if (!std::isfinite(longest) || longest == 0.0) return false;
  // Scale-free test for coincident and (nearly) collinear points; it also
  // keeps the divisions below away from zero.
  if (v.cross(u).norm() < kCollinearRatio * longest * longest) return false;

  // Builds a plane frame with origin p1: m points towards p2, k is the plane normal and e = k x m
  // lies in the plane. In it p2 sits at (2h, 0) and p3 at (s, t), and the centre lies on the
  // bisector x = h, with j the y value that makes it as far from p3 as from p1.
  const Eigen::Vector3d m = u.normalized();
  const Eigen::Vector3d k = v.cross(u).normalized();
  const Eigen::Vector3d e = k.cross(m);
  const double h = m.dot(u) / 2;
  const double s = m.dot(v);
  const double t = e.dot(v);
  // For p1 = (0,0,0), p2 = (2,0,0) and p3 = (0,2,0), h = 1, s = 0, t = -2 and j = (1 + 4 - 1) / -4
  // = -1, so the centre is (1,1,0) and the radius is sqrt 2. t is non-zero because |v x u| = 2h|t|
  // passed the test above.
  const double j = ((s - h) * (s - h) + t * t - h * h) / (2 * t);

  const Eigen::Vector3d foundCentre = p1 + h * m + j * e;
  const double foundRadius = (foundCentre - p1).norm();
  if (!allFinite(foundCentre) || !std::isfinite(foundRadius)) return false;
  centre = foundCentre;
  radius = foundRadius;
  return true;
}

bool circleFourthPoint(const std::vector<double>& p1, const std::vector<double>& p2,
                       const std::vector<double>& p3, std::vector<double>& out) {
  if (p1.size() < 3 || p2.size() < 3 || p3.size() < 3) return false;
  const Eigen::Vector3d a = xyzOf(p1), b = xyzOf(p2), c = xyzOf(p3);
  Eigen::Vector3d centre;
  double radius = 0.0;
  if (!circleCenterAndRadius(a, b, c, centre, radius)) return false;

  // The circle frame has its origin at the centre, x pointing towards a and z along (b - a) x (c -
  // b), so a lies at angle 0 in it.
  const Eigen::Vector3d normal = (b - a).cross(c - b).normalized();
  const Eigen::Vector3d xAxis = (a - centre) / radius;
  const Eigen::Vector3d yAxis = normal.cross(xAxis);
  const double rows[9] = {xAxis.x(), yAxis.x(), normal.x(), xAxis.y(), yAxis.y(),
                          normal.y(), xAxis.z(), yAxis.z(), normal.z()};
  Ori frameOrientation{1.0, 0.0, 0.0, 0.0};
  oriMatrixToQuaternion(rows, frameOrientation);
  const PoseList frame = poseOf(Pos{centre.x(), centre.y(), centre.z()}, anglesOf(frameOrientation));

  const PoseList toCircle = invertPose(frame);
  auto angleInCircle = [&](const Eigen::Vector3d& p) {
    const PoseList local = composePoses(toCircle, {p.x(), p.y(), p.z(), 0.0, 0.0, 0.0});
    const double angle = std::atan2(local[1], local[0]);
    // atan2 gives (-pi, pi]; adding 2 pi for a negative y maps each angle to [0, 2 pi), measured
    // from a.
    return local[1] < 0 ? angle + kTwoPi : angle;
  };
  const double theta2 = angleInCircle(b);
  const double theta3 = angleInCircle(c);
  // With theta2 = pi/2 and theta3 = pi, b lies between a and c, so phi = pi/2 + pi = 3 pi/2; with
  // theta2 = pi and theta3 = pi/2, the arc runs from 0 to pi/2 and phi = pi/4.
  const double phi = theta3 < theta2 ? theta3 / 2 : theta3 / 2 + kPi;

  const PoseList fourth =
      composePoses(frame, {radius * std::cos(phi), radius * std::sin(phi), 0.0, 0.0, 0.0, 0.0});
  if (!std::isfinite(fourth[0]) || !std::isfinite(fourth[1]) || !std::isfinite(fourth[2])) {
    return false;
  }
  // Only x, y and z are appended, and the existing contents of out are kept.
  out.insert(out.end(), fourth.begin(), fourth.begin() + 3);
  return true;
}

int endOrientation2ToolOrientation(const Ori& toolInEnd, const Ori& end, Ori& tool) {
  const Rpy endAngles = anglesOf(end);
  const Rpy toolAngles = anglesOf(toolInEnd);
  // Both orientations pass through roll, pitch and yaw before they are composed, so the result
  // carries quaternionToRPY's single-precision rounding.
  tool = quaternionOfPose(composePoses({0, 0, 0, endAngles.rx, endAngles.ry, endAngles.rz},
                                       {0, 0, 0, toolAngles.rx, toolAngles.ry, toolAngles.rz}));
  return 0;
}

int toolOrientation2EndOrientation(const Ori& toolInEnd, const Ori& tool, Ori& end) {
  const Rpy toolAngles = anglesOf(tool);
  const Rpy inEndAngles = anglesOf(toolInEnd);
  // The tool-in-end rotation is inverted as a pose and composed on the right, with the same
  // single-precision angle rounding.
  end = quaternionOfPose(
      composePoses({0, 0, 0, toolAngles.rx, toolAngles.ry, toolAngles.rz},
                   invertPose({0, 0, 0, inEndAngles.rx, inEndAngles.ry, inEndAngles.rz})));
  return 0;
}

int baseToBaseAdditionalTool(const Pos& flangePosition, const Ori& flangeOrientation,
                             const ToolInEndDesc& tool, Pos& toolPosition,
                             Ori& toolOrientation) {
  // The tool offset is expressed in the flange frame: a flange at (0,0,1) with no rotation and a
  // tool at (0,0,0.1) give a tool position of (0,0,1.1).
  const PoseList result = composePoses(poseOf(flangePosition, anglesOf(flangeOrientation)),
                                       poseOf(tool.toolPosition, anglesOf(tool.toolOrientation)));
  toolPosition = Pos{result[0], result[1], result[2]};
  toolOrientation = quaternionOfPose(result);
  return 0;
}

}  // namespace legacy
}  // namespace quor
