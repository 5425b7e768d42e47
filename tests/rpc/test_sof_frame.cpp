/*
 * Checks the SOF framing. packSofFrame appends "SOF", a width byte and a big-endian length, which
 * is 2 bytes for width 0 and 4 for width 1, followed by the payload. SofFrameParser reassembles
 * frames from arbitrary chunks and hands each payload and width to a callback, either one given at
 * construction or one given per call. The tests cover stray bytes, split input, length limits and
 * the sticky kTooLong state that only reset clears.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "rpc/sof_frame.h"

using quor::morv_sdk::FrameCallback;
using quor::morv_sdk::packSofFrame;
using quor::morv_sdk::SofFrameParser;

namespace {
struct Frame {
  std::string payload;
  uint8_t width;
};

// Collects delivered frames from a parser fed by the test.
struct Collector {
  std::vector<Frame> frames;
  FrameCallback callback() {
    return [this](const char* data, uint64_t size, uint8_t width) {
      // The payload is copied at once, since data is only read during the callback.
      frames.push_back({std::string(data, size), width});
      return 0;
    };
  }
};

std::string packed(uint8_t width, const std::string& payload) {
  std::vector<char> out;
  packSofFrame(width, payload, out);
  return std::string(out.begin(), out.end());
}
}  // namespace

TEST(SofFrame, PackWritesHeaderAndAppends) {
  EXPECT_EQ(packed(1, "{}"), std::string("SOF\x01\x00\x00\x00\x02{}", 10));
  // With width 0 the header is 6 bytes: "SOF", the width byte and two length bytes.
  EXPECT_EQ(packed(0, "ab"), std::string("SOF\x00\x00\x02" "ab", 8));
  std::vector<char> out{'x'};
  packSofFrame(1, "", out);
  EXPECT_EQ(std::string(out.begin(), out.end()), std::string("xSOF\x01\x00\x00\x00\x00", 9));
}

TEST(SofFrame, PackRefusesWhatTheLengthFieldCannotHoldBeforeAppending) {
  std::vector<char> out{'x'};
  // 65536 does not fit the 2-byte field of width 0, and width 2 has no length field at all.
  // Neither call appends anything, so out still holds just 'x'.
  EXPECT_THROW(packSofFrame(0, std::string(65536, 'a'), out), std::length_error);
  EXPECT_THROW(packSofFrame(2, "a", out), std::length_error);
  EXPECT_EQ(out.size(), 1u);
  packSofFrame(0, std::string(65535, 'a'), out);
  EXPECT_EQ(out.size(), 1u + 6 + 65535);
  // Index 5 is the low length byte after 'x', "SOF" and the width byte; 65535 fills both length
  // bytes with 0xFF.
  EXPECT_EQ(static_cast<uint8_t>(out[5]), 0xFF);
}

TEST(SofFrameParser, StrayBytesThenFrame) {
  Collector c;
  SofFrameParser parser(c.callback());
  const std::string bytes = "xy" + packed(1, "hello");
  // Skipping the leading "xy" makes the call return kMismatch, yet the frame after them is still
  // delivered.
  EXPECT_EQ(parser.parse(bytes.data(), bytes.size()), SofFrameParser::kMismatch);
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].payload, "hello");
  EXPECT_EQ(parser.parse(bytes.data(), 0), 0);
}

// After an 'S', a second 'S' is not retried as the start of a header, so frame "a" is lost and
// only "b" arrives.
TEST(SofFrameParser, ExtraSInFrontHidesTheFrame) {
  Collector c;
  SofFrameParser parser(c.callback());
  const std::string bytes = "S" + packed(1, "a") + packed(1, "b");
  parser.parse(bytes.data(), bytes.size());
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].payload, "b");
}

TEST(SofFrameParser, OneByteAtATimeDeliversOnce) {
  for (uint8_t width : {0, 1}) {
    Collector c;
    SofFrameParser parser;
    const std::string bytes = packed(width, std::string(300, 'p'));
    // The parser has no stored callback, so one is passed with each byte. The state carries across
    // calls, and a 300-byte payload arrives exactly once.
    for (char b : bytes) parser.parse(&b, 1, c.callback());
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].payload.size(), 300u);
    EXPECT_EQ(c.frames[0].width, width);
  }
}

TEST(SofFrameParser, TwoFramesInOneCallInOrderAndPerCallWins) {
  Collector stored, per_call;
  SofFrameParser parser(stored.callback());
  const std::string bytes = packed(1, "one") + packed(0, "two");
  // The per-call callback replaces the stored one for this call, and both frames go to it in
  // stream order.
  EXPECT_EQ(parser.parse(bytes.data(), bytes.size(), per_call.callback()), 0);
  ASSERT_EQ(per_call.frames.size(), 2u);
  EXPECT_EQ(per_call.frames[0].payload, "one");
  EXPECT_EQ(per_call.frames[1].payload, "two");
  EXPECT_TRUE(stored.frames.empty());
}

TEST(SofFrameParser, UnknownWidthAndEmptyPayloadAtChunkEnd) {
  Collector c;
  SofFrameParser parser(c.callback());
  // Width 2 is accepted here, unlike in packSofFrame, and leads to a frame with an empty payload.
  parser.parse("SOF\x02", 4);
  EXPECT_TRUE(c.frames.empty());  // delivered only when a byte follows
  // The first byte of this chunk releases the pending width-2 frame. The empty width-1 frame at
  // the chunk end then waits until "z" arrives.
  parser.parse("SOF\x01\x00\x00\x00\x00", 8);
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].width, 2);
  EXPECT_EQ(c.frames[0].payload, "");
  parser.parse("z", 1);
  ASSERT_EQ(c.frames.size(), 2u);
  EXPECT_EQ(c.frames[1].width, 1);
}

TEST(SofFrameParser, LengthAboveTheMaximumIsAProtocolErrorUntilReset) {
  Collector c;
  SofFrameParser parser(c.callback(), 1000);
  // The bytes 00 00 03 e9 encode 1001, one over the maximum of 1000 given to the constructor.
  EXPECT_EQ(parser.parse("SOF\x01\x00\x00\x03\xe9", 8), SofFrameParser::kTooLong);  // 1001
  const std::string good = packed(1, "ok");
  // Once kTooLong is returned, even a valid frame is refused until reset.
  EXPECT_EQ(parser.parse(good.data(), good.size()), SofFrameParser::kTooLong);
  parser.reset();
  EXPECT_EQ(parser.parse(good.data(), good.size()), 0);
  ASSERT_EQ(c.frames.size(), 1u);
  // The default maximum takes 64 MiB and refuses the largest 32-bit lengths.
  SofFrameParser big;
  // 0x04000000 bytes (64 MiB) is within the default maximum, so the header alone returns 0.
  EXPECT_EQ(big.parse("SOF\x01\x04\x00\x00\x00", 8), 0);
  big.reset();
  EXPECT_EQ(big.parse("SOF\x01\xff\xff\xff\xff", 8), SofFrameParser::kTooLong);
}

TEST(SofFrameParser, RandomChunkingDeliversEveryFrameExactly) {
  // A fixed seed makes the payloads and chunk sizes the same on every run.
  std::mt19937 rng(7);
  std::string stream;
  std::vector<std::string> sent;
  for (int i = 0; i < 200; ++i) {
    // Random payload bytes can contain "SOF", so delivery depends on the length field and not on
    // scanning the payload.
    std::string payload(rng() % 3000, '\0');
    for (auto& ch : payload) ch = static_cast<char>(rng());
    if (i % 3 == 0) stream += "junk";  // skipped between frames
    stream += packed(static_cast<uint8_t>(i % 2), payload);
    sent.push_back(payload);
  }
  Collector c;
  SofFrameParser parser(c.callback());
  for (std::size_t at = 0; at < stream.size();) {
    // Chunks are 1 to 700 bytes, so headers and payloads are split at random points.
    const std::size_t n = std::min<std::size_t>(1 + rng() % 700, stream.size() - at);
    parser.parse(stream.data() + at, n);
    at += n;
  }
  ASSERT_EQ(c.frames.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(c.frames[i].payload, sent[i]) << i;
}
