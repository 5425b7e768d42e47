/*
 * Builds the nominal DH arm once, on first use, and composes it with a tool offset in both
 * directions.
 */
#include "tool_kinematics.h"

#include "pose_algebra.h"
#include "robot_model.h"

namespace morv_standin {

const DhArm& nominalArm() {
  static const DhArm arm = dhArm(RobotModel::dhParameters());
  return arm;
}

std::vector<double> toolPoseOf(const std::vector<double>& tcp_offset, const std::vector<double>& q) {
  return toPose(flangeFrame(nominalArm(), q) * toTransform(tcp_offset));
}

bool toolInverse(const std::vector<double>& tcp_offset, const std::vector<double>& pose,
                 const std::vector<double>& qnear, std::vector<double>& solution) {
  // Undoes the forward composition (tool = flange · offset), so the flange target is tool ·
  // offset⁻¹.
  const Eigen::Isometry3d flange = toTransform(pose) * toTransform(tcp_offset).inverse();
  return inverseNearest(nominalArm(), flange, qnear, solution);
}

}  // namespace morv_standin
