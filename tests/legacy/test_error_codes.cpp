// Texts of the legacy result codes.
#include <gtest/gtest.h>

#include <string>

#include "morv/legacy/rs_error.h"

namespace mrn = morv_robot_namespace;

namespace {

// One expected row: the enumerator, the integer it must equal and the exact text robotErrorText
// must return for it.
struct CodeText {
  mrn::RobotErrorCode code;
  int value;
  const char* text;
};

// The values run 0 and 10000 to 10024, then jump to 11025 for the last four rows; the gap's edges
// 10025 and 11024 are checked below as codes without text.
const CodeText kTable[] = {
    {mrn::ErrSuccess, 0, "Success."},
    {mrn::ErrBase, 10000, "Error number base value."},
    {mrn::ErrFailed, 10001, "Failed."},
    {mrn::ErrParam, 10002, "Parameter error."},
    {mrn::ErrSocketConnect, 10003, "Socket connect failed."},
    {mrn::ErrSocketDisconnect, 10004, "Socket disconnect."},
    {mrn::ErrCreateRequest, 10005, "Create request failed."},
    {mrn::ErrInternalVariable, 10006, "Internal variable error."},
    {mrn::ErrRequestTimeout, 10007, "Request timeout."},
    {mrn::ErrSendRequest, 10008, "Send request error."},
    {mrn::ErrResponseNull, 10009, "Response is NULL."},
    {mrn::ErrResolveResponse, 10010, "Resolve response failed."},
    {mrn::ErrForwardKin, 10011, "forward kin failed."},
    {mrn::ErrInverseKin, 10012, "inverse kin failed."},
    {mrn::ErrToolCalibration, 10013, "Tool calibration error."},
    {mrn::ErrToolCalibrationParam, 10014, "Tool calibration parameter error."},
    {mrn::ErrCoordCalibration, 10015, "Coordinate system calibration error."},
    {mrn::ErrBaseToUser, 10016, "Base coordinate to user coordinate error."},
    {mrn::ErrUserToBase, 10017, "User coordinate to base coordinate error."},
    {mrn::ErrMotionVariable, 10018, "Motion-related variable error."},
    {mrn::ErrMotionRequest, 10019, "Motion-related request error."},
    {mrn::ErrMotionCreateRequest, 10020, "Motion-related create request error."},
    {mrn::ErrMoveInterrupted, 10021, "The movement was interrupted by the event."},
    {mrn::ErrWaypointLength, 10022, "Waypoint vector length issue."},
    {mrn::ErrResponseHasError, 10023, "There is an error message in the response."},
    {mrn::ErrRealRobotMissing, 10024, "Real robotic arm does not exist."},
    {mrn::ErrSlowStop, 11025, "call slowStop return error."},
    {mrn::ErrFastStop, 11026, "call fastStop return error."},
    {mrn::ErrPause, 11027, "call pause return error."},
    {mrn::ErrContinue, 11028, "call continue return error."},
};

// Both the number and the text are checked, so renumbering an enumerator fails here even when its
// text stays the same.
TEST(LegacyErrorText, EveryCodeHasItsValueAndText) {
  for (const CodeText& row : kTable) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(static_cast<int>(row.code), row.value);
    EXPECT_STREQ(mrn::robotErrorText(row.code), row.text);
  }
}

TEST(LegacyErrorText, CodesWithoutTextGiveEmptyText) {
  // Neighbours of every gap and of the table's ends, plus both int extremes; the lowest is written
  // as -2147483647 - 1 because 2147483648 does not fit in int.
  const int others[] = {-1, 1, 999, 1001, 1002, 1003, 9999, 10025, 11024, 11029, 21104, 30000,
                        99999, -2147483647 - 1, 2147483647};
  for (int code : others) {
    SCOPED_TRACE(code);
    const char* text = mrn::robotErrorText(code);
    // An unknown code must give a non-null empty string; the ASSERT stops the test before
    // EXPECT_STREQ could read a null pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
  }
}

// Comparing the pointers, not just the text, shows both calls return the same storage even after
// other memory is allocated and released between them.
TEST(LegacyErrorText, TextIsStaticStorage) {
  // The C API hands the pointer out; it must not depend on a temporary.
  const char* first = mrn::robotErrorText(mrn::ErrRequestTimeout);
  { std::string unrelated(1000, 'x'); (void)unrelated; }
  // The second call passes 10007 as a plain int, so the enumerator and its bare value must reach
  // the very same string.
  EXPECT_EQ(first, mrn::robotErrorText(10007));
  EXPECT_STREQ(first, "Request timeout.");
}

}  // namespace
