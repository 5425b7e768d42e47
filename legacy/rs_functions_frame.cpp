// rs_ functions: the context's own coordinate system and the calibrations.
#include <cstring>
#include <vector>

#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::kRsOk;
using quor::legacy::kRsOutOfRange;
using quor::legacy::RsContext;
using quor::legacy::rsCall;
using quor::legacy::RsHandleContext;
namespace rs = morv_robot_namespace;

int rs_set_user_coord(int handle, const rs::CoordCalibrateByJointAngleAndTool* coord) {
  // The whole record is copied into the context under its frame lock and flagged as set. Later
  // line and joint moves to a position read it through frame(). Nothing here checks it against the
  // controller; rs_check_user_coord does that.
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
      // rs_move_line_to and rs_move_joint_to pass userCoord without looking at userCoordSet. After
      // this reset, they therefore receive the record with type 0 and all joint angles zeroed.
      frame.userCoord.coordType = 0;
      std::memset(frame.userCoord.jointAngles, 0, sizeof frame.userCoord.jointAngles);
      frame.userCoordSet = false;
    });
    return kRsOk;
  });
}

int rs_check_user_coord(int handle, const rs::CoordCalibrateByJointAngleAndTool* coord) {
  // Only asks the service to check the record. The context's own frame is not changed.
  return rsCall(handle, {coord}, [&](RsContext& c) { return c.service.robotServiceCheckUserCoordinate(*coord); });
}

int rs_user_coord_calibrate(int handle, const rs::CoordCalibrateByJointAngleAndTool* coord,
                            double baseOriginInUser[3], double baseOrientationInUser[9], double userOriginInBase[3]) {
  // All four pointers must be non-null. The three output arrays must hold 3, 9 and 3 doubles, and
  // the service fills them.
  return rsCall(handle, {coord, baseOriginInUser, baseOrientationInUser, userOriginInBase}, [&](RsContext& c) {
    return c.service.robotServiceUserCoordinateCalibration(*coord, baseOriginInUser, baseOrientationInUser,
                                                           userOriginInBase);
  });
}

int rs_tool_calibration(int handle, const rs::RsToolCalibration* points, rs::ToolInEndDesc* tool) {
  return rsCall(handle, {points, tool}, [&](RsContext& c) {
    // The record holds four position and three orientation points.
    if (points->count < 0 || points->count > 4 || points->oriCount < 0 || points->oriCount > 3) return kRsOutOfRange;
    // The copies take exactly count and oriCount points. A count of 2 reads points[0] and
    // points[1] only, and a count of 0 gives an empty vector.
    const std::vector<rs::wayPoint_S> positions(points->points, points->points + points->count);
    const std::vector<rs::wayPoint_S> orientations(points->oriPoints, points->oriPoints + points->oriCount);
    // The method number is cast to the service's enum without a range check, and *tool receives
    // the service's result.
    return c.service.robotServiceToolCalibration(
        positions, orientations, static_cast<rs::ToolKinematicsOriCalibrateMathod>(points->method), *tool);
  });
}
