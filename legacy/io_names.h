// The older interface's names of the board and tool I/O, and how they map to
// the controller's kinds and indices, both ways. Pure: no controller call.
//
// Names carry a prefix and a number: "SI"nn, "CI"nn, "LI"nn, "F"n on the
// controller inputs (kind 0), "SO"nn, "CO"nn, "LO"nn on its outputs (kind 1),
// "U_DI_"nn / "U_DO_"nn on the user digital I/O (kinds 4, 5), "VI"n on the
// user analogue inputs (6), "CO"n and "VO"n on the user analogue outputs (7),
// "T_DI/O_0"n on the tool digital I/O and "T_AI_0"n on the tool analogue
// inputs. "nn" is the number with a leading 0 below 10. The two-digit numbers
// skip 08 and 09: the ninth safety input is "SI10".
//
// Reading a name looks only at its length and first character; the digits
// are read like atoi (no digits read as 0), so a name of the right length
// with other characters there still names an address.
#pragma once

#include <string>

namespace quor {
namespace legacy {

/// "07", "10", "123": the decimal digits, with a 0 in front below 10.
std::string twoDigitNumber(int n);

/// One stretch of a board list, in list order. Kind 0 lists its safety
/// inputs then its controller inputs, kind 1 its safety outputs then twelve
/// controller outputs; the other kinds have one stretch each.
enum class IoSeries {
  SafetyInputs,       // kind 0, "SI", addresses 0 up
  ControllerInputs,   // kind 0, "CI"/"LI"/"F", addresses 16 up
  SafetyOutputs,      // kind 1, "SO", addresses 0 up
  ControllerOutputs,  // kind 1, "CO"/"LO", addresses 16 to 27
  UserDigitalInputs,  // kind 4
  UserDigitalOutputs, // kind 5
  UserAnalogInputs,   // kind 6
  UserAnalogOutputs,  // kind 7
};

/// What bounds a stretch: the count the controller reports for it, asked
/// before each entry, or the fixed twelve controller outputs.
enum class IoCount {
  ConfigurableOutputs,  // bounds both safety stretches
  StaticLinkInputs,
  StandardDigitalInputs,
  StandardDigitalOutputs,
  StandardAnalogInputs,
  StandardAnalogOutputs,
  FixedTwelve,
};

constexpr int kFixedControllerOutputs = 12;

/// The most entries a board list takes from one count the controller
/// reports: more than any board has, and every two-digit name ("SI"nn,
/// "U_DI_"nn, ...) stays two digits, so each entry can be read back by name.
constexpr int kMaxBoardIoEntries = 64;

/// The stretches of a board kind in list order; `count` is how many (0 for a
/// kind the board lists do not serve: 2, 3, 8 and up).
struct IoSeriesList {
  IoSeries series[2];
  int count;
};
IoSeriesList boardIoSeries(int kind) noexcept;

IoCount seriesCount(IoSeries series) noexcept;

/// Entry `index` of a stretch. The user analogue outputs are named "CO"n in
/// the configuration list and "CO"0, "CO"1, "VO"0, "VO"1, ... in the status
/// list (`statusList`); the other names do not depend on the list.
struct IoSlot {
  std::string name;
  int address;
};
IoSlot boardIoSlot(IoSeries series, int index, bool statusList);

/// The outcome of reading a board name.
struct IoNameLookup {
  enum Outcome {
    Address,    // `address` names the I/O
    Ignored,    // kind 0/1 with an unknown first character: nothing to read, result 0
    Malformed,  // wrong length for its prefix, or a kind without names: 10002
  } outcome;
  int address;
};

/// The address a read of `name` goes to. Kinds 0 and 1 look at the first
/// character ("S", "C", "L", "F") and the length it needs; an empty name of
/// these kinds throws std::out_of_range, as the older interface did.
IoNameLookup boardReadAddress(int kind, const std::string& name);

/// The address a write of `name` goes to: kind 5 ("U_DO_"nn) and kind 7
/// ("CO"n, "VO"n; "VO"0 and "CO"2 are both address 2). Everything else is
/// Malformed.
IoNameLookup boardWriteAddress(int kind, const std::string& name);

/// "T_DI/O_0"n and "T_AI_0"n.
std::string toolDigitalName(int index);
std::string toolAnalogName(int index);

/// Index read from a tool digital name of exactly nine characters (its last
/// two); false for another length. Any index is passed on as read.
bool toolIndexFromName(const std::string& name, int& index);

/// Index 0 to 3 of exactly "T_DI/O_00" to "T_DI/O_03"; -1 for any other name.
int toolOutputIndex(const std::string& name) noexcept;

}  // namespace legacy
}  // namespace quor
