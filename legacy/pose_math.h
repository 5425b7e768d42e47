// Pose mathematics of the legacy layer: orientation conversions, pose lists
// and the geometry of user frames and circles.
//
// Conventions:
//  - Quaternions are Ori records, scalar first; inputs are not normalised.
//  - Angles (Rpy, and the last three values of a pose list) are roll, pitch
//    and yaw in radians: R = Rz(rz) * Ry(ry) * Rx(rx).
//  - A pose list is six doubles x, y, z, rx, ry, rz; six zeros is the
//    identity. Positions keep the caller's unit.
//  - A transform is a homogeneous 4x4 matrix; A * B is B expressed in frame A.
//
// Every function is pure (no state, no lock, no controller call) and may run
// on any thread. Everything is double precision except quaternionToRPY.
#pragma once

#include <Eigen/Dense>
#include <vector>

#include "morv/legacy/rs_types.h"

namespace quor {
namespace legacy {

using morv_robot_namespace::Ori;
using morv_robot_namespace::Pos;
using morv_robot_namespace::Rpy;
using morv_robot_namespace::ToolInEndDesc;

using PoseList = std::vector<double>;
using Transform = Eigen::Matrix4d;

// ---- Conversions exported through ServiceInterface (all return 0) ----

/// Roll, pitch, yaw of a quaternion, computed in single precision and
/// rounded through degrees (accurate to about 1e-7 relative, not better).
/// Within 1e-8 of +-90 degrees of pitch, where only roll -+ yaw is defined,
/// yaw is 0 and roll carries the rest.
int quaternionToRPY(const Ori& quaternion, Rpy& angles) noexcept;

/// Quaternion of roll, pitch, yaw (not normalised).
int RPYToQuaternion(const Rpy& angles, Ori& quaternion) noexcept;

/// Unit quaternion of a rotation matrix given row-major (r00, r01, ... r22).
/// A matrix holding a non-finite value leaves `quaternion` unchanged.
int oriMatrixToQuaternion(const double matrix[9], Ori& quaternion) noexcept;

/// Tool orientation = end * toolInEnd.
int endOrientation2ToolOrientation(const Ori& toolInEnd, const Ori& end, Ori& tool);

/// End orientation = tool * toolInEnd^-1.
int toolOrientation2EndOrientation(const Ori& toolInEnd, const Ori& tool, Ori& end);

/// Pose of the tool centre point of a flange pose with the given tool.
int baseToBaseAdditionalTool(const Pos& flangePosition, const Ori& flangeOrientation,
                             const ToolInEndDesc& tool, Pos& toolPosition,
                             Ori& toolOrientation);

/// Appends to `out` the x, y, z of the point halfway along the arc from p3
/// back to p1 that does not pass p2, so that p1, p2, p3 and the new point
/// go round the circle. Points are the first three values of each list.
/// Returns false, leaving `out` unchanged, when a list holds fewer than three
/// values or the points define no circle (see circleCenterAndRadius).
bool circleFourthPoint(const std::vector<double>& p1, const std::vector<double>& p2,
                       const std::vector<double>& p3, std::vector<double>& out);

// ---- Internal helpers on pose lists ----

/// Transform of a pose list (identity for a list that does not hold six values).
Transform poseToMatrix(const PoseList& pose);

/// Pose list of a transform; the orientation is that of the nearest rotation
/// of the upper-left 3x3 block.
PoseList matrixToPose(const Transform& transform);

/// Roll, pitch, yaw (double precision) of a quaternion.
Eigen::Vector3d rpyFromQuaternion(double w, double x, double y, double z) noexcept;

/// a * b; six zeros unless both hold six values.
PoseList composePoses(const PoseList& a, const PoseList& b);

/// a^-1; six zeros unless a holds six values.
PoseList invertPose(const PoseList& a);

/// Translation a.xyz - b.xyz (base axes), rotation qa * qb^-1; six zeros
/// unless both hold six values.
PoseList poseDifference(const PoseList& a, const PoseList& b);

/// Frame with origin P0 from three pose lists P0, P1, P2 (their x, y, z).
/// With a = unit(P1 - P0), c = unit(a x unit(P2 - P0)) and d = c x a, the
/// axis order chooses the first two axes:
///   0: x = a, y = d     (x towards P1, y towards P2)
///   1: x = a, y = c
///   2: x = d, y = c     (z towards P1, x towards P2)
///   3: x = d, y = a
///   4: x = c, y = a     (y towards P1, z towards P2)
///   5: x = c, y = d
/// The third axis is always x cross y, so every order gives a proper
/// right-handed frame. For the odd orders (reached from the user-frame
/// calibration methods 1, 4, 6 and 8) the older interface named a
/// left-handed set, which no rotation represents; here their third axis is
/// the mirror of that set's third axis and the first two are kept.
/// Returns false, leaving `out` unchanged, when `points` does not hold three
/// lists of six values, a value is not finite, P1 or P2 coincides with P0,
/// the three points lie on one line (no component of
/// unit(P1 - P0) x unit(P2 - P0) above 1e-12), or `order` is outside 0 to 5.
bool frameFromThreePoints(const std::vector<PoseList>& points, int order, PoseList& out);

/// True when the tool's position and quaternion x, y, z are within 1e-5 of 0
/// and its w within 1e-5 of 1.
bool isIdentityTool(const ToolInEndDesc& tool) noexcept;

/// Centre and radius of the circle through three points. Returns false,
/// writing nothing, for degenerate input: a non-finite value, coincident
/// points, or points (nearly) on one line, that is when twice the triangle's
/// area is below 1e-6 times the square of its longest side (the radius would
/// exceed 500,000 times the longest side).
bool circleCenterAndRadius(const Eigen::Vector3d& p1, const Eigen::Vector3d& p2,
                           const Eigen::Vector3d& p3, Eigen::Vector3d& centre,
                           double& radius) noexcept;

}  // namespace legacy
}  // namespace quor
