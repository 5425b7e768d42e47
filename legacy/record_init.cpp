/*
 * Sets the legacy records to their starting values: positions, offsets and inertia values zero,
 * orientations the identity (1, 0, 0, 0). Composite records reuse the per-part initialisers, and a
 * record zeroed bytewise gets its orientation's w restored afterwards.
 */
#include "record_init.h"

#include <cstring>

namespace morv_robot_namespace {

void initPosDataType(Pos& pos) noexcept { pos = Pos{0.0, 0.0, 0.0}; }

void initOriDataType(Ori& ori) noexcept { ori = Ori{1.0, 0.0, 0.0, 0.0}; }

void initMoveRelativeDataType(MoveRelative& relative) noexcept {
  // Whole-record zeroing also clears the padding after `enable`, which
  // callers may compare or hash bytewise.
  std::memset(&relative, 0, sizeof relative);
  initOriDataType(relative.relativeOrientation);
}

void initWayPointDataType(wayPoint_S& waypoint) noexcept {
  for (double& angle : waypoint.jointAngles) angle = 0.0;
}

void initToolInEndDescDataType(ToolInEndDesc& tool) noexcept {
  initPosDataType(tool.toolPosition);
  initOriDataType(tool.toolOrientation);
}

void initCoordCalibrateByJointAngleAndToolDataType(CoordCalibrateByJointAngleAndTool& coord) noexcept {
  std::memset(&coord, 0, sizeof coord);
  // The memset leaves w at zero, which is no rotation at all; only w is restored, so the tool
  // position and every other field stay zero.
  coord.tool.toolOrientation.w = 1.0;
}

void initToolInertiaDataType(ToolInertia& inertia) noexcept {
  for (double& value : inertia.values) value = 0.0;
}

void initToolDynamicsParamDataType(ToolDynamicsParam& dynamics) noexcept {
  dynamics.positionX = 0.0;
  dynamics.positionY = 0.0;
  dynamics.positionZ = 0.0;
  dynamics.payload = 0.0;
  initToolInertiaDataType(dynamics.toolInertia);
}

}  // namespace morv_robot_namespace
