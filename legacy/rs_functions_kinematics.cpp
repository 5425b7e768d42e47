// rs_ functions: kinematics, user frames and pose mathematics.
#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

int rs_base_to_base_additional_tool(int handle, const rs::Pos* flangePosition, const rs::Ori* flangeOrientation,
                                    const rs::ToolInEndDesc* tool, rs::Pos* toolPosition, rs::Ori* toolOrientation) {
  return rsCall(handle, {flangePosition, flangeOrientation, tool, toolPosition, toolOrientation}, [&](RsContext& c) {
    return c.service.baseToBaseAdditionalTool(*flangePosition, *flangeOrientation, *tool, *toolPosition,
                                              *toolOrientation);
  });
}

int rs_rpy_to_quaternion(int handle, const rs::Rpy* rpy, rs::Ori* orientation) {
  return rsCall(handle, {rpy, orientation},
                [&](RsContext&) { return ServiceInterface::RPYToQuaternion(*rpy, *orientation); });
}

int rs_quaternion_to_rpy(int handle, const rs::Ori* orientation, rs::Rpy* rpy) {
  return rsCall(handle, {orientation, rpy},
                [&](RsContext&) { return ServiceInterface::quaternionToRPY(*orientation, *rpy); });
}
