// Texts of the legacy result codes: one constant table.
#include "morv/legacy/rs_error.h"

namespace morv_robot_namespace {
namespace {

// Pairs one legacy result code with its fixed English text. The texts are string literals, so the
// pointers handed out stay valid for the whole program.
struct ErrorText {
  int code;
  const char* text;
};

// The table is searched front to back, so if two rows shared a code, the earlier text would win. A
// code with no row here falls through to the empty text. Apart from that, the order of the thirty
// rows carries no meaning.
constexpr ErrorText kErrorTexts[] = {
    {ErrSuccess, "Success."},
    {ErrBase, "Error number base value."},
    {ErrFailed, "Failed."},
    {ErrParam, "Parameter error."},
    {ErrSocketConnect, "Socket connect failed."},
    {ErrSocketDisconnect, "Socket disconnect."},
    {ErrCreateRequest, "Create request failed."},
    {ErrInternalVariable, "Internal variable error."},
    {ErrRequestTimeout, "Request timeout."},
    {ErrSendRequest, "Send request error."},
    {ErrResponseNull, "Response is NULL."},
    {ErrResolveResponse, "Resolve response failed."},
    {ErrForwardKin, "forward kin failed."},
    {ErrInverseKin, "inverse kin failed."},
    {ErrToolCalibration, "Tool calibration error."},
    {ErrToolCalibrationParam, "Tool calibration parameter error."},
    {ErrCoordCalibration, "Coordinate system calibration error."},
    {ErrBaseToUser, "Base coordinate to user coordinate error."},
    {ErrUserToBase, "User coordinate to base coordinate error."},
    {ErrMotionVariable, "Motion-related variable error."},
    {ErrMotionRequest, "Motion-related request error."},
    {ErrMotionCreateRequest, "Motion-related create request error."},
    {ErrMoveInterrupted, "The movement was interrupted by the event."},
    {ErrWaypointLength, "Waypoint vector length issue."},
    {ErrResponseHasError, "There is an error message in the response."},
    {ErrRealRobotMissing, "Real robotic arm does not exist."},
    {ErrSlowStop, "call slowStop return error."},
    {ErrFastStop, "call fastStop return error."},
    {ErrPause, "call pause return error."},
    {ErrContinue, "call continue return error."},
};

}  // namespace

// Walks the thirty rows in a linear scan and returns the first matching text. A code with no row
// gives an empty string rather than null, so the result can always be printed or copied without a
// null check.
const char* robotErrorText(int code) noexcept {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  return "";
}

}  // namespace morv_robot_namespace
