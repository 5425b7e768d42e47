// rs_ functions: the context's own coordinate system and the calibrations.
#include <cstring>

#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
using quor::legacy::RsHandleContext;
namespace rs = morv_robot_namespace;

int rs_set_user_coord(int handle, const rs::CoordCalibrateByJointAngleAndTool* coord) {
  return rsCall(handle, {coord}, [&](RsContext& c) {
    c.changeFrame([&](RsHandleContext& frame) {
      frame.userCoord = *coord;
      frame.userCoordSet = true;
    });
    return kRsOk;
  });
}

int rs_set_base_coord(int handle) {
  return rsCall(handle, [](RsContext& c) {
    // The method and the tool of the frame stay for a later user frame.
    c.changeFrame([](RsHandleContext& frame) {
      frame.userCoord.coordType = 0;
      std::memset(frame.userCoord.jointAngles, 0, sizeof frame.userCoord.jointAngles);
      frame.userCoordSet = false;
    });
    return kRsOk;
  });
}
