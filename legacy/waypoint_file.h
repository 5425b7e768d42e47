// Offline-track waypoint files: text, one waypoint of six joint angles per
// line, as older programs write them.
//
// Line rules (kept so that stored files read as they always did):
//  - Lines end at a line feed; the last line needs none. Every line makes one
//    waypoint, a blank line included (six zeros). A line holds at most
//    64 KiB.
//  - A line is read as: a number, then up to five times one separator and a
//    number. The separator is any single character that is not white space,
//    so "1 2 3 4 5 6" reads as 1, 3, 5 (each '2', '4', '6' is taken as a
//    separator). White space before a number and before a separator is
//    skipped.
//  - Numbers are decimal text: optional sign, digits with an optional
//    decimal point, optional exponent. "inf", "nan", hexadecimal and values
//    out of the double range are not numbers.
//  - Reading stops at the first separator or number that cannot be read; the
//    angles not read stay 0. Text after the sixth number is ignored.
//
// Parsing is independent of the global locale and touches no shared state.
#pragma once

#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

#include "morv/legacy/rs_types.h"

namespace quor {
namespace legacy {

/// The waypoint of one line (without its line feed): every member zero but
/// the joint angles read from the line.
morv_robot_namespace::wayPoint_S waypointFromLine(std::string_view line);

/// The longest line read: only six numbers of a line matter, and a longer
/// line is no waypoint file's.
constexpr std::size_t kMaxWaypointLineLength = 64 * 1024;

/// How reading the lines of a stream ended.
enum class WaypointLinesEnd {
  Complete,     ///< at the end of the stream
  ReadFailed,   ///< a read failed (an I/O error, no memory)
  LineTooLong,  ///< a line is longer than kMaxWaypointLineLength (its line feed aside)
};

/// Reads `in` to its end, one waypoint per line, appending them to `out`.
/// When the read does not complete, `out` holds the waypoints of the lines
/// before the failure: a cut track, which callers are not to use as whole.
WaypointLinesEnd readWaypointLines(std::istream& in, std::vector<morv_robot_namespace::wayPoint_S>& out);

}  // namespace legacy
}  // namespace quor
