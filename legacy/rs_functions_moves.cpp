// rs_ functions: moves, stops and the rotation helpers.
#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

int rs_get_rotate_target_waypiont(int handle, const rs::wayPoint_S* source, const double axis[3], double angle,
                                  rs::wayPoint_S* target) {
  // Older programs expect the angle and the axis in the quaternion's place,
  // not a rotated pose.
  return rsCall(handle, {source, axis, target}, [&](RsContext&) {
    const rs::wayPoint_S result = *source;
    *target = result;
    target->orientation = rs::Ori{angle, axis[0], axis[1], axis[2]};
    return kRsOk;
  });
}
