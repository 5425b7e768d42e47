// Board and tool I/O names of the older interface.
#include "io_names.h"

#include <cstdlib>
#include <stdexcept>

namespace quor {
namespace legacy {
namespace {

/// atoi of `count` characters from `pos` (at most two: no overflow).
int numberAt(const std::string& name, std::size_t pos, std::size_t count) {
  // Callers check the name's length first, so `pos` lies inside the name. Non-digit text reads as
  // atoi reads it: "x7" gives 0 and "3x" gives 3.
  return std::atoi(name.substr(pos, count).c_str());
}

/// The two-digit numbering skips 08 and 09.
int skippingEightAndNine(int index) { return index <= 7 ? index : index + 2; }

/// Read back: 00 to 07 are themselves, 10 up are two lower.
int unskipped(int number) { return number <= 9 ? number : number - 2; }

// kMalformed carries address 0, which has no meaning; only an Address outcome names an I/O.
IoNameLookup at(int address) { return {IoNameLookup::Address, address}; }
const IoNameLookup kMalformed{IoNameLookup::Malformed, 0};

/// Controller inputs and outputs 0 to 7 are numbered 00 to 03 and 10 to 13.
std::string controllerNumber(int k) { return twoDigitNumber(k <= 3 ? k : k + 6); }

}  // namespace

// Only 0 to 9 get the leading 0. So 123 gives "123", and -3 gives "-3" with no padding.
std::string twoDigitNumber(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

// Kinds 4 to 7 put their single series in both slots, so `series[1]` always holds a valid value.
// `count` says how many slots to use. Every kind not listed, including 2 and 3, gets count 0.
IoSeriesList boardIoSeries(int kind) noexcept {
  switch (kind) {
    case 0: return {{IoSeries::SafetyInputs, IoSeries::ControllerInputs}, 2};
    case 1: return {{IoSeries::SafetyOutputs, IoSeries::ControllerOutputs}, 2};
    case 4: return {{IoSeries::UserDigitalInputs, IoSeries::UserDigitalInputs}, 1};
    case 5: return {{IoSeries::UserDigitalOutputs, IoSeries::UserDigitalOutputs}, 1};
    case 6: return {{IoSeries::UserAnalogInputs, IoSeries::UserAnalogInputs}, 1};
    case 7: return {{IoSeries::UserAnalogOutputs, IoSeries::UserAnalogOutputs}, 1};
    default: return {{IoSeries::SafetyInputs, IoSeries::SafetyInputs}, 0};
  }
}

IoCount seriesCount(IoSeries series) noexcept {
  switch (series) {
    case IoSeries::SafetyInputs:
    case IoSeries::SafetyOutputs: return IoCount::ConfigurableOutputs;
    case IoSeries::ControllerInputs: return IoCount::StaticLinkInputs;
    case IoSeries::ControllerOutputs: return IoCount::FixedTwelve;
    case IoSeries::UserDigitalInputs: return IoCount::StandardDigitalInputs;
    case IoSeries::UserDigitalOutputs: return IoCount::StandardDigitalOutputs;
    case IoSeries::UserAnalogInputs: return IoCount::StandardAnalogInputs;
    case IoSeries::UserAnalogOutputs: return IoCount::StandardAnalogOutputs;
  }
  // Reached only for a value outside the enumerators.
  return IoCount::FixedTwelve;
}

IoSlot boardIoSlot(IoSeries series, int index, bool statusList) {
  const int i = index;
  switch (series) {
    // Example: index 8 skips to 10, giving "SI10" at address 8. The address is always the index,
    // not the displayed number.
    case IoSeries::SafetyInputs: return {"SI" + twoDigitNumber(skippingEightAndNine(i)), i};
    case IoSeries::SafetyOutputs: return {"SO" + twoDigitNumber(skippingEightAndNine(i)), i};
    case IoSeries::ControllerInputs:
      // The controller stretch starts at address 16. Example: i = 5 gives controllerNumber 11, so
      // "CI11" at address 21.
      if (i <= 7) return {"CI" + controllerNumber(i), i + 16};
      // Indices 8 to 13 become "LI00" to "LI05" at addresses 24 to 29. From 14 up the names are
      // "F1", "F2", … at addresses 30 and up.
      if (i <= 13) return {"LI" + twoDigitNumber(i - 8), i + 16};
      return {"F" + std::to_string(i - 13), i + 16};
    case IoSeries::ControllerOutputs:
      if (i <= 7) return {"CO" + controllerNumber(i), i + 16};
      // Indices 8 to 11 become "LO00" to "LO03" at addresses 24 to 27, which closes the twelve
      // fixed outputs.
      return {"LO" + twoDigitNumber(i - 8), i + 16};
    case IoSeries::UserDigitalInputs: return {"U_DI_" + twoDigitNumber(skippingEightAndNine(i)), i};
    case IoSeries::UserDigitalOutputs: return {"U_DO_" + twoDigitNumber(skippingEightAndNine(i)), i};
    case IoSeries::UserAnalogInputs: return {"VI" + std::to_string(i), i};
    case IoSeries::UserAnalogOutputs:
      // In the status list, index 2 gives "VO0" and index 3 gives "VO1". The configuration list
      // keeps "CO2", "CO3", ….
      if (!statusList || i <= 1) return {"CO" + std::to_string(i), i};
      return {"VO" + std::to_string(i - 2), i};
  }
  return {std::string(), i};
}

IoNameLookup boardReadAddress(int kind, const std::string& name) {
  const std::size_t length = name.size();
  switch (kind) {
    case 0:
    case 1:
      if (name.empty()) throw std::out_of_range("invalid string position");
      switch (name[0]) {
        case 'S': return length == 4 ? at(unskipped(numberAt(name, 2, 2))) : kMalformed;
        case 'C': {
          if (length != 4) return kMalformed;
          const int v = numberAt(name, 2, 2);
          // This inverts controllerNumber plus the offset of 16. "CI03" gives 3 + 16 = 19, and
          // "CI10" gives 10 + 10 = 20, the address of index 4.
          return at(v <= 9 ? v + 16 : v + 10);
        }
        case 'L': return length == 4 ? at(numberAt(name, 2, 2) + 24) : kMalformed;
        // Only a single digit is read: "F1" gives 30, and a longer name such as "F10" is
        // Malformed.
        case 'F': return length == 2 ? at(numberAt(name, 1, 1) + 29) : kMalformed;
        default: return {IoNameLookup::Ignored, 0};
      }
    case 4:
    // The digits sit after the five-character prefix: "U_DO_10" gives 10, then unskipped gives 8.
    case 5: return length == 7 ? at(unskipped(numberAt(name, 5, 2))) : kMalformed;
    case 6:
    case 7: {
      if (length != 3) return kMalformed;
      const int digit = numberAt(name, 2, 1);
      // Only on kind 7 does a leading 'V' add 2. "VO0" gives 2 and "CO1" gives 1, while kind 6
      // "VI3" gives 3.
      return at(kind == 7 && name[0] == 'V' ? digit + 2 : digit);
    }
    default: return kMalformed;
  }
}

IoNameLookup boardWriteAddress(int kind, const std::string& name) {
  // Only user digital outputs (5) and user analogue outputs (7) are writable. A read-only kind is
  // Malformed even when its name is well formed.
  if (kind != 5 && kind != 7) return kMalformed;
  return boardReadAddress(kind, name);
}

std::string toolDigitalName(int index) { return "T_DI/O_0" + std::to_string(index); }
std::string toolAnalogName(int index) { return "T_AI_0" + std::to_string(index); }

// Only the length is checked. The last two characters are read by atoi, so "T_DI/O_03" gives 3,
// and any nine-character name yields some index.
bool toolIndexFromName(const std::string& name, int& index) {
  if (name.size() != 9) return false;
  index = numberAt(name, 7, 2);
  return true;
}

int toolOutputIndex(const std::string& name) noexcept {
  // Unlike toolIndexFromName, the prefix must match exactly and only the final digit 0 to 3
  // counts. "T_DI/O_04" and "T_AI_0..." therefore give -1.
  if (name.size() != 9 || name.compare(0, 8, "T_DI/O_0") != 0) return -1;
  const char digit = name[8];
  return digit >= '0' && digit <= '3' ? digit - '0' : -1;
}

}  // namespace legacy
}  // namespace quor
