/*
 * Tests two framing layers for script replies and the script writer. cutAtBraces splits one buffer
 * wherever a closing brace, a run of white space and an opening brace meet. MessageCutter instead
 * keeps an unterminated tail across feeds, up to a byte limit, and hands out each message once its
 * terminator arrives. The ScriptWriter test drives a writer through its base reference to check
 * chaining and the exact bytes it collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_framing.h"
#include "script/script_writer.h"

namespace {

using quor::script::cutAtBraces;
using quor::script::MessageCutter;
using Pieces = std::vector<std::string>;

// Wraps the pointer-plus-length call so each case can compare whole piece vectors.
Pieces cut(const std::string& text) {
  Pieces out;
  cutAtBraces(text.data(), text.size(), out);
  return out;
}

TEST(CutAtBraces, CutsAtEveryBraceWhiteSpaceBrace) {
  struct Case {
    std::string text;
    Pieces pieces;
  };
  // The closing brace stays with the first piece, the opening brace starts the next, and the white
  // space between is dropped. Empty text still gives one empty piece. Text with no opening brace
  // after the white space is not cut.
  const Case cases[] = {
      {"{\"a\":1}\r\n\r\n", {"{\"a\":1}\r\n\r\n"}},
      {"{\"a\":1}\r\n\r\n{\"b\":2}\r\n\r\n", {"{\"a\":1}", "{\"b\":2}\r\n\r\n"}},
      {"{\"a\":1} {\"b\":2}\t\n{\"c\":3}", {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"}},
      {"{\"a\":1}{\"b\":2}", {"{\"a\":1}{\"b\":2}"}},                 // no white space: no cut
      {"}} \v\f{", {"}}", "{"}},                                     // the match starts at the last brace
      {"{\"s\":\"} {\"}", {"{\"s\":\"}", "{\"}"}},                   // inside a string too, as before
      {"} x {", {"} x {"}},
      {"", {""}},
      {"}   ", {"}   "}},
  };
  // Streaming the text into the failure names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(cut(c.text), c.pieces) << c.text;
}

TEST(CutAtBraces, LongWhiteSpaceRunsAndBurstsStayLinear) {
  // A regular expression would recurse once per white-space byte here.
  std::string spaces = "}" + std::string(4 << 20, ' ') + "x";
  // 4 MiB of spaces end in x, not an opening brace, so nothing is cut.
  EXPECT_EQ(cut(spaces).size(), 1u);
  std::string burst;
  for (int i = 0; i < 100000; ++i) burst += "{} ";
  burst += "{}";
  // Each of the 100000 "} {" joins is a cut, so 100000 cuts give 100001 pieces.
  EXPECT_EQ(cut(burst).size(), 100001u);
}

struct Feed {
  // A 1 MiB tail limit, far above anything these tests leave pending.
  MessageCutter cutter{1 << 20};
  Pieces out;
  bool push(const std::string& bytes) { return cutter.feed(bytes.data(), bytes.size(), out); }
};

TEST(MessageCutter, HandsOutEachMessageWhenItsTerminatorArrives) {
  Feed f;
  // The first message completes in this feed, while {"b" stays behind as tail.
  EXPECT_TRUE(f.push("{\"a\":1}\r\n\r\n{\"b\""));
  EXPECT_EQ(f.out, (Pieces{"{\"a\":1}\r\n\r\n"}));  // not held back by the tail
  EXPECT_TRUE(f.push(":2}\r\n\r\n"));
  EXPECT_EQ(f.out, (Pieces{"{\"a\":1}\r\n\r\n", "{\"b\":2}\r\n\r\n"}));
  EXPECT_EQ(f.cutter.tailSize(), 0u);
}

TEST(MessageCutter, TerminatorSplitAtEveryPointGivesOneMessage) {
  const std::string message = "{\"event\":\"x\"}\r\n\r\n";
  // a ≤ b, so the middle chunk may be empty, and every pair of split points, inside the terminator
  // too, is tried.
  for (std::size_t a = 1; a < message.size(); ++a) {
    for (std::size_t b = a; b < message.size(); ++b) {
      Feed f;
      f.push(message.substr(0, a));
      f.push(message.substr(a, b - a));
      f.push(message.substr(b));
      ASSERT_EQ(f.out, (Pieces{message})) << a << ' ' << b;
    }
  }
}

TEST(MessageCutter, ByteByByteAndManyInOneFeed) {
  std::string stream;
  for (int i = 0; i < 50; ++i) stream += "{\"i\":" + std::to_string(i) + "}\r\n\r\n";
  Feed bytes;
  for (char c : stream) bytes.push(std::string(1, c));
  Feed whole;
  whole.push(stream);
  ASSERT_EQ(bytes.out.size(), 50u);
  EXPECT_EQ(whole.out, bytes.out);
  EXPECT_EQ(bytes.out[49], "{\"i\":49}\r\n\r\n");
}

// The cutter looks only for terminators, not at content, so a bare terminator and non-JSON text
// each come out as their own piece.
TEST(MessageCutter, TerminatorAloneAndGarbageStayApart) {
  Feed f;
  f.push("\r\n\r\ngarbage\r\n\r\n{\"a\":1}\r\n\r\n");
  EXPECT_EQ(f.out, (Pieces{"\r\n\r\n", "garbage\r\n\r\n", "{\"a\":1}\r\n\r\n"}));
}

TEST(MessageCutter, OverflowingTailIsDroppedAfterTheCompletedMessages) {
  // With a 16-byte limit, the 17 x bytes after the complete message are too long a tail.
  MessageCutter cutter(16);
  Pieces out;
  std::string bytes = "{\"a\":1}\r\n\r\n" + std::string(17, 'x');
  EXPECT_FALSE(cutter.feed(bytes.data(), bytes.size(), out));
  EXPECT_EQ(out, (Pieces{"{\"a\":1}\r\n\r\n"}));
  EXPECT_EQ(cutter.tailSize(), 0u);
  // Exactly 16 pending bytes is within the limit, so feed reports true.
  std::string fits(16, 'y');
  EXPECT_TRUE(cutter.feed(fits.data(), fits.size(), out));
  cutter.clear();
  EXPECT_EQ(cutter.tailSize(), 0u);
}

TEST(ScriptWriter, WritesLinesAndExactBytesAndChains) {
  quor::morv_sdk::detail::ScriptWriter w;
  quor::morv_sdk::ScriptWriter& base = w;
  EXPECT_EQ(&base.append("x = 1"), &base);
  // The temporary string lives to the end of the statement, so all 4 bytes, the zero included, are
  // appended. ("ab", 1) adds only "a", and the null pointer adds nothing. The expected text is 6 +
  // 4 + 1 = 11 bytes before "end\n".
  base.append(std::string("ab\0c", 4).c_str(), 4).append("ab", 1).append(nullptr, 3);
  // The expected text shows that none of these calls adds bytes; only end() does.
  base.moveJoint().moveLine().ifCondition().elseCondition().elseIfCondition().whileCondition();
  base.end();
  EXPECT_EQ(w.text(), std::string("x = 1\nab\0ca", 11) + "end\n");
}

}  // namespace
