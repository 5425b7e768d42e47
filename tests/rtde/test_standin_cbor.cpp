// The stand-in's own codecs: its CBOR writer against fixed bytes and against
// the SDK's, and its one frame reader (the real-time and JSON-RPC services').
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame_io.h"
#include "rtde_cbor.h"

using morv_standin::decodeCbor;
using morv_standin::encodeCbor;
using nlohmann::json;

namespace {
// Each int is cast to char, so the byte lists below can hold values above 0x7F.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}
}  // namespace

TEST(StandinCbor, MatchesFixedBytes) {
  const struct {
    json value;
    std::string expected;
  } cases[] = {
      {json::array({5, 1.5}), bytes({0x82, 0x05, 0xFA, 0x3F, 0xC0, 0x00, 0x00})},
      {json::parse(R"([100, {"chanel": 3, "frequency": 50.0, "segments": ["a", "b"], "to_server": false, "trigger": 0}])"),
       bytes({0x82, 0x18, 0x64, 0xA5, 0x66, 'c', 'h', 'a', 'n', 'e', 'l', 0x03, 0x69, 'f', 'r', 'e', 'q', 'u', 'e', 'n',
              'c', 'y', 0xFA, 0x42, 0x48, 0x00, 0x00, 0x68, 's', 'e', 'g', 'm', 'e', 'n', 't', 's', 0x82, 0x61, 'a',
              0x61, 'b', 0x69, 't', 'o', '_', 's', 'e', 'r', 'v', 'e', 'r', 0xF4, 0x67, 't', 'r', 'i', 'g', 'g', 'e',
              'r', 0x00})},
      {json(-1), bytes({0x20})},
      {json(-500), bytes({0x39, 0x01, 0xF3})},
      {json(65536), bytes({0x1A, 0x00, 0x01, 0x00, 0x00})},
      {json(0.1), bytes({0xFB, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A})},
      {json(std::nan("")), bytes({0xF9, 0x7E, 0x00})},
      {json(true), bytes({0xF5})},
      {json(nullptr), bytes({0xF6})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeCbor(c.value), c.expected) << c.value.dump();
    const auto sdk = json::to_cbor(c.value);
    EXPECT_EQ(std::string(sdk.begin(), sdk.end()), c.expected) << "SDK writer differs for " << c.value.dump();
    json back;
    ASSERT_TRUE(decodeCbor(c.expected, back)) << c.value.dump();
    // NaN never compares equal to itself, so for the NaN case only a successful decode is
    // required.
    if (!c.value.is_number_float() || !std::isnan(c.value.get<double>())) {
      EXPECT_EQ(back, c.value);
    }
  }
}

// decodeCbor must return false for each of these inputs rather than accept part of it.
TEST(StandinCbor, ReaderIsStrict) {
  json out;
  EXPECT_FALSE(decodeCbor(bytes({0x82, 0x05}), out));              // truncated
  EXPECT_FALSE(decodeCbor(bytes({0x05, 0x05}), out));              // trailing byte
  EXPECT_FALSE(decodeCbor(bytes({0xC1, 0x05}), out));              // tag
  EXPECT_FALSE(decodeCbor(std::string(100, '\x81') + '\0', out));  // too deep
}

// Whole frames of both widths and keep-alives come out in order, and every
// byte between them as junk, whatever the pieces the stream arrives in; a
// frame that announces more than the maximum loses the stream.
TEST(StandinFrameReader, HandsOutFramesKeepAlivesAndJunkInOrder) {
  using Item = morv_standin::FrameReader::Item;
  // The keep-alive ends in a zero byte, so its length of 9 is given explicitly; the string would
  // otherwise stop before the zero.
  const std::string ping("__ping__\0", 9);
  // The junk includes bytes that begin like a frame header, which must still be counted as junk.
  const std::string junk[] = {"xy", "S_Oops", std::string("SOF\x02", 4)};
  const std::string stream = junk[0] + morv_standin::frameBytes("abc", 0) + ping + junk[1] +
                             morv_standin::frameBytes(std::string(300, 'p'), 1) + junk[2] +
                             morv_standin::frameBytes("", 0);
  const std::vector<std::pair<Item, std::string>> expected = {
      {Item::Frame, "abc"}, {Item::Ping, ""}, {Item::Frame, std::string(300, 'p')}, {Item::Frame, ""}};
  // The same stream is fed whole, one byte at a time and in 7-byte pieces; the items taken must
  // not depend on where the pieces split.
  for (const std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(piece);
    morv_standin::FrameReader reader;
    std::vector<std::pair<Item, std::string>> seen;
    std::size_t junk_bytes = 0;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(stream.data() + at, std::min(piece, stream.size() - at));
      std::string out;
      // take is called until None after every feed, because one feed can complete several items or
      // none.
      for (Item item; (item = reader.take(out)) != Item::None;) {
        if (item == Item::Junk) {
          // stoul reads the leading count and stops at the first non-digit; the counts must sum to
          // exactly the three junk pieces.
          junk_bytes += std::stoul(out);  // "<n> bytes outside frames ..."
        } else {
          seen.emplace_back(item, item == Item::Frame ? out : "");
        }
      }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(junk_bytes, junk[0].size() + junk[1].size() + junk[2].size());
    // Nothing is left buffered once the last piece is fed.
    EXPECT_EQ(reader.pending(), 0u);
    EXPECT_FALSE(reader.broken());
  }

  // The first frame's 17-byte payload exceeds this reader's limit of 16, so next yields nothing
  // and the reader reports broken, even though a valid frame follows.
  morv_standin::FrameReader small(16);
  const std::string big = morv_standin::frameBytes(std::string(17, 'x'), 1) + morv_standin::frameBytes("ok", 0);
  small.feed(big.data(), big.size());
  std::string payload;
  EXPECT_FALSE(small.next(payload));
  EXPECT_TRUE(small.broken());
}
