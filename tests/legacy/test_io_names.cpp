// Names and addresses of the board and tool I/O, both ways.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "io_names.h"

namespace {

using namespace quor::legacy;

/// The names of one stretch for indices 0 .. n-1.
std::vector<std::string> names(IoSeries series, int n, bool statusList = false) {
  // Keeps only the name of each slot; statusList switches to the second list's naming, which
  // differs for user analogue outputs.
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(boardIoSlot(series, i, statusList).name);
  return out;
}

TEST(LegacyIoNames, ListNamesSkipEightAndNine) {
  EXPECT_EQ(names(IoSeries::SafetyInputs, 16),
            (std::vector<std::string>{"SI00", "SI01", "SI02", "SI03", "SI04", "SI05", "SI06", "SI07", "SI10", "SI11",
                                      "SI12", "SI13", "SI14", "SI15", "SI16", "SI17"}));
  // Controller inputs run CI00–03, CI10–13, then LI00–05 and F1, F2; F1 is index 14 and sits at
  // address 30.
  EXPECT_EQ(names(IoSeries::ControllerInputs, 16),
            (std::vector<std::string>{"CI00", "CI01", "CI02", "CI03", "CI10", "CI11", "CI12", "CI13", "LI00", "LI01",
                                      "LI02", "LI03", "LI04", "LI05", "F1", "F2"}));
  EXPECT_EQ(names(IoSeries::ControllerOutputs, kFixedControllerOutputs),
            (std::vector<std::string>{"CO00", "CO01", "CO02", "CO03", "CO10", "CO11", "CO12", "CO13", "LO00", "LO01",
                                      "LO02", "LO03"}));
  // User digital outputs follow the same skip: index 8 is named U_DO_10.
  EXPECT_EQ(names(IoSeries::UserDigitalOutputs, 10)[8], "U_DO_10");
  EXPECT_EQ(names(IoSeries::UserAnalogInputs, 2), (std::vector<std::string>{"VI0", "VI1"}));
  // The analogue outputs are named differently in the two lists.
  EXPECT_EQ(names(IoSeries::UserAnalogOutputs, 4), (std::vector<std::string>{"CO0", "CO1", "CO2", "CO3"}));
  // In the status list the last two analogue outputs become VO0 and VO1 instead of CO2 and CO3.
  EXPECT_EQ(names(IoSeries::UserAnalogOutputs, 4, true), (std::vector<std::string>{"CO0", "CO1", "VO0", "VO1"}));
  EXPECT_EQ(boardIoSlot(IoSeries::ControllerInputs, 14, false).address, 30);
  // Numbers are padded to two digits but never cut, so 123 keeps all three.
  EXPECT_EQ(twoDigitNumber(7), "07");
  EXPECT_EQ(twoDigitNumber(123), "123");
}

// Round trip for kinds 0, 1, 4, 5, 6 and 7: each name made in either naming must read back to its
// own address, and for output kinds 5 and 7 the write lookup must agree.
TEST(LegacyIoNames, EveryListNameReadsBackItsAddress) {
  struct Case {
    int kind;
    int entries;  // per stretch, as many as the names stay within their width
  };
  for (const Case c : {Case{0, 23}, Case{1, 16}, Case{4, 18}, Case{5, 18}, Case{6, 10}, Case{7, 10}}) {
    const IoSeriesList list = boardIoSeries(c.kind);
    ASSERT_GT(list.count, 0) << c.kind;
    for (int s = 0; s < list.count; ++s) {
      const IoSeries series = list.series[s];
      // The FixedTwelve stretch, the controller outputs in kind 1, is walked for
      // kFixedControllerOutputs entries only; every other stretch uses the case's count.
      const int n = seriesCount(series) == IoCount::FixedTwelve ? kFixedControllerOutputs : c.entries;
      for (int i = 0; i < n; ++i) {
        for (const bool statusList : {false, true}) {
          const IoSlot slot = boardIoSlot(series, i, statusList);
          const IoNameLookup read = boardReadAddress(c.kind, slot.name);
          EXPECT_EQ(read.outcome, IoNameLookup::Address) << c.kind << " " << slot.name;
          EXPECT_EQ(read.address, slot.address) << c.kind << " " << slot.name;
          if (c.kind == 5 || c.kind == 7) {
            const IoNameLookup write = boardWriteAddress(c.kind, slot.name);
            EXPECT_EQ(write.outcome, IoNameLookup::Address) << slot.name;
            EXPECT_EQ(write.address, slot.address) << slot.name;
          }
        }
      }
    }
  }
}

TEST(LegacyIoNames, StretchesAndTheirCounts) {
  EXPECT_EQ(seriesCount(boardIoSeries(0).series[0]), IoCount::ConfigurableOutputs);  // as the older interface did
  EXPECT_EQ(seriesCount(boardIoSeries(0).series[1]), IoCount::StaticLinkInputs);
  EXPECT_EQ(seriesCount(boardIoSeries(1).series[0]), IoCount::ConfigurableOutputs);
  EXPECT_EQ(seriesCount(boardIoSeries(1).series[1]), IoCount::FixedTwelve);
  EXPECT_EQ(seriesCount(boardIoSeries(6).series[0]), IoCount::StandardAnalogInputs);
  EXPECT_EQ(seriesCount(boardIoSeries(7).series[0]), IoCount::StandardAnalogOutputs);
  // Kinds outside 0, 1 and 4 to 7, negatives included, give an empty list, which is why the round
  // trip leaves them out.
  for (const int kind : {-1, 2, 3, 8, 9, 10, 11}) EXPECT_EQ(boardIoSeries(kind).count, 0) << kind;
}

// The reader picks its rule from the name's length and first character rather than a full match,
// so malformed digits still yield an address.
TEST(LegacyIoNames, ReadingNamesByLengthAndFirstCharacter) {
  struct Case {
    int kind;
    const char* name;
    IoNameLookup::Outcome outcome;
    int address;
  };
  // Non-digits count as zero: "SIxx" gives 0 and "CIab" gives 16, the first CI address; under kind
  // 7 VO1 follows CO0 and CO1 to address 3, while kind 6 leaves it at 1.
  const Case cases[] = {
      {0, "SI10", IoNameLookup::Address, 8},  {0, "CI10", IoNameLookup::Address, 20},
      {0, "CI03", IoNameLookup::Address, 19}, {0, "LI03", IoNameLookup::Address, 27},
      {0, "F1", IoNameLookup::Address, 30},   {1, "XO00", IoNameLookup::Ignored, 0},
      {1, "S", IoNameLookup::Malformed, 0},   {0, "SI100", IoNameLookup::Malformed, 0},
      {0, "F10", IoNameLookup::Malformed, 0}, {0, "SIxx", IoNameLookup::Address, 0},  // digits read like atoi
      {0, "CIab", IoNameLookup::Address, 16}, {4, "U_DI_-1", IoNameLookup::Address, -1},
      {4, "U_DI_1", IoNameLookup::Malformed, 0}, {4, "", IoNameLookup::Malformed, 0},
      {6, "VI1", IoNameLookup::Address, 1},   {6, "VO1", IoNameLookup::Address, 1},  // kind 6: no "V" shift
      {7, "VO1", IoNameLookup::Address, 3},   {7, "CO1", IoNameLookup::Address, 1},
      {7, "CO12", IoNameLookup::Malformed, 0}, {2, "SI00", IoNameLookup::Malformed, 0},
      {8, "T_DI/O_00", IoNameLookup::Malformed, 0},
  };
  for (const Case& c : cases) {
    const IoNameLookup read = boardReadAddress(c.kind, c.name);
    EXPECT_EQ(read.outcome, c.outcome) << c.kind << " \"" << c.name << "\"";
    if (c.outcome == IoNameLookup::Address) {
      EXPECT_EQ(read.address, c.address) << c.kind << " \"" << c.name << "\"";
    }
  }
  // An empty name throws out_of_range under kinds 0 and 1 but is Malformed under kind 4, so
  // callers must handle both.
  EXPECT_THROW(boardReadAddress(0, ""), std::out_of_range);
  EXPECT_THROW(boardReadAddress(1, ""), std::out_of_range);
}

TEST(LegacyIoNames, OnlyUserOutputsAreWrittenByName) {
  EXPECT_EQ(boardWriteAddress(7, "CO3").address, 3);
  EXPECT_EQ(boardWriteAddress(7, "VO1").address, 3);
  // U_DO_12 is index 10 (8 + 2) under the same skip, and that index is also its address.
  EXPECT_EQ(boardWriteAddress(5, "U_DO_12").address, 10);
  // Writing by name refuses inputs, safety outputs, one-digit user numbers, a bare prefix and an
  // empty name.
  for (const auto& c : {std::make_pair(6, "VI1"), std::make_pair(4, "U_DI_01"), std::make_pair(1, "SO00"),
                        std::make_pair(5, "U_DO_1"), std::make_pair(7, "VO"), std::make_pair(0, "")}) {
    EXPECT_EQ(boardWriteAddress(c.first, c.second).outcome, IoNameLookup::Malformed) << c.first << " " << c.second;
  }
}

TEST(LegacyIoNames, ToolNames) {
  EXPECT_EQ(toolDigitalName(3), "T_DI/O_03");
  EXPECT_EQ(toolAnalogName(1), "T_AI_01");
  int index = -7;
  EXPECT_FALSE(toolIndexFromName("T_DI/O_3", index));
  // A failed parse leaves the index untouched, so the −7 placed before the call survives.
  EXPECT_EQ(index, -7);
  ASSERT_TRUE(toolIndexFromName("T_DI/O_03", index));
  EXPECT_EQ(index, 3);
  ASSERT_TRUE(toolIndexFromName("xxxxxxx12", index));  // checked by length only
  EXPECT_EQ(index, 12);
  // Only the four exact names for 0 to 3 map back; index 4, the wrong width, lower case and a
  // non-digit give −1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(toolOutputIndex(toolDigitalName(i)), i);
  for (const char* name : {"T_DI/O_04", "T_DI/O_3", "T_DI/O_003", "t_di/o_01", "", "T_DI/O_0-"}) {
    EXPECT_EQ(toolOutputIndex(name), -1) << name;
  }
}

}  // namespace
