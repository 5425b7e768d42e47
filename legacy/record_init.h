// Starting values of the legacy records. ServiceInterface's exported
// init*DataType members forward here.
#pragma once

#include "morv/legacy/rs_types.h"

namespace morv_robot_namespace {

void initPosDataType(Pos& pos) noexcept;
/// The identity orientation (1, 0, 0, 0).
void initOriDataType(Ori& ori) noexcept;
/// Disabled, zero offset, identity orientation; the padding bytes zeroed too.
void initMoveRelativeDataType(MoveRelative& relative) noexcept;
/// Only the joint angles are zeroed; position and orientation stay as they are.
void initWayPointDataType(wayPoint_S& waypoint) noexcept;
void initToolInEndDescDataType(ToolInEndDesc& tool) noexcept;
/// All bytes zero, then the tool's orientation w = 1.
void initCoordCalibrateByJointAngleAndToolDataType(CoordCalibrateByJointAngleAndTool& coord) noexcept;
void initToolInertiaDataType(ToolInertia& inertia) noexcept;
void initToolDynamicsParamDataType(ToolDynamicsParam& dynamics) noexcept;

}  // namespace morv_robot_namespace
