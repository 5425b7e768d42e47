// The stand-in's serial ports and sockets are loopbacks: what the client
// sends to a name reads back into a variable of the stand-in's bank.
#include <string>
#include <vector>

#include "algo_fixture.h"
#include "catalog.h"

namespace {

using namespace quor::common_interface;
using nlohmann::json;

class PortsStandin : public AlgoServices {
 protected:
  void SetUp() override {
    AlgoServices::SetUp();
    morv_standin::addSerialMethods(standin_.rpc(), serial_bank_);
    morv_standin::addSocketMethods(standin_.rpc(), socket_bank_);
  }
  Serial& serial() { return *client_.getSerial(); }
  Socket& socket() { return *client_.getSocket(); }

  // The fixture keeps these banks, so a test can inspect what a read stored under a variable name.
  std::shared_ptr<morv_standin::PortBank> serial_bank_ = std::make_shared<morv_standin::PortBank>();
  std::shared_ptr<morv_standin::PortBank> socket_bank_ = std::make_shared<morv_standin::PortBank>();
};

TEST_F(PortsStandin, SerialBytesComeBackSigned) {
  ASSERT_EQ(serial().serialOpen("/dev/ttyS0", 115200, 1.0f, 0, "p"), 0);
  // Every byte value through both byte paths, whatever the signedness of char.
  std::vector<char> all;
  // All 256 values go out, then 0xFF once more: the list read takes the first 256 and the single
  // read takes the last.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  ASSERT_EQ(serial().serialSendAllString(false, all, "p"), 0);
  ASSERT_EQ(serial().serialSendByte(static_cast<char>(0xFF), "p"), 0);
  ASSERT_EQ(serial().serialReadByteList(256, "list", "p"), 0);
  ASSERT_EQ(serial().serialReadByte("one", "p"), 0);
  json expected = json::array();
  // Reads store bytes as signed values: 0..127 stay as they are and 128..255 become -128..-1, so
  // 0xFF reads as -1.
  for (int b = 0; b < 256; ++b) expected.push_back(static_cast<signed char>(b));
  EXPECT_EQ(serial_bank_->variable("list"), expected);
  EXPECT_EQ(serial_bank_->variable("one"), -1);
  // With the buffer empty, the read times out and leaves its variable unset (null).
  EXPECT_EQ(serial().serialReadByte("none", "p"), MORV_TIMEOUT);  // nothing left
  EXPECT_TRUE(serial_bank_->variable("none").is_null());
}

TEST_F(PortsStandin, SerialTextBetweenPrefixAndSuffix) {
  ASSERT_EQ(serial().serialOpen("/dev/ttyS0", 9600, 2.0f, 1, "p"), 0);
  ASSERT_EQ(serial().serialSendString("noise<a\\tb>", "p"), 0);
  ASSERT_EQ(serial().serialSendLine("rest", "p"), 0);
  // The C++ literal holds a backslash followed by t; reading with true turns it into a tab, and
  // the noise before the prefix is dropped.
  EXPECT_EQ(serial().serialReadString("v", "p", "<", ">", true), 0);
  EXPECT_EQ(serial_bank_->variable("v"), "a\tb");
  EXPECT_EQ(serial().serialReadString("w", "p", "", "", false), 0);
  // Empty prefix and suffix take the rest, including the newline that sendLine appended.
  EXPECT_EQ(serial_bank_->variable("w"), "rest\n");
  EXPECT_EQ(serial().serialReadString("x", "p", "<", ">", false), MORV_TIMEOUT);
  // The int goes out most significant byte first: 0x01020304 reads back as 1, 2, 3, 4.
  EXPECT_EQ(serial().serialSendInt(0x01020304, "p"), 0);
  EXPECT_EQ(serial().serialReadByteList(4, "i", "p"), 0);
  EXPECT_EQ(serial_bank_->variable("i"), json({1, 2, 3, 4}));

  EXPECT_EQ(serial().serialClose("p"), 0);
  // After closing, the name is in a bad state for both close and send; a baud rate of 0 is refused
  // outright.
  EXPECT_EQ(serial().serialClose("p"), MORV_BAD_STATE);
  EXPECT_EQ(serial().serialSendString("x", "p"), MORV_BAD_STATE);
  EXPECT_EQ(serial().serialOpen("/dev/ttyS0", 0, 1.0f, 0, "p"), MORV_INVL_ARGUMENT);
}

TEST_F(PortsStandin, SocketReadsNumbersAndText) {
  ASSERT_EQ(socket().socketOpen("127.0.0.1", 502, "s"), 0);
  // 70000 is above 65535, the largest TCP port.
  EXPECT_EQ(socket().socketOpen("127.0.0.1", 70000, "t"), MORV_INVL_ARGUMENT);
  ASSERT_EQ(socket().socketSendString("(1.5, -2,3e2)", "s"), 0);
  // Parentheses, commas and spaces separate the numbers, and 3e2 reads as 300.
  EXPECT_EQ(socket().socketReadAsciiFloat(3, "f", "s"), 0);
  EXPECT_EQ(socket_bank_->variable("f"), json({1.5, -2.0, 300.0}));
  ASSERT_EQ(socket().socketSendInt(-2, "s"), 0);
  ASSERT_EQ(socket().socketSendInt(7, "s"), 0);
  EXPECT_EQ(socket().socketReadBinaryInteger(3, "i", "s"), MORV_TIMEOUT);  // only two there
  // The failed read of three consumed nothing: both ints are still there.
  EXPECT_EQ(socket().socketReadBinaryInteger(2, "i", "s"), 0);
  EXPECT_EQ(socket_bank_->variable("i"), json({-2, 7}));
  ASSERT_EQ(socket().socketSendByte(static_cast<char>(0x80), "s"), 0);
  ASSERT_EQ(socket().socketSendAllString(true, {'H', 'i'}, "s"), 0);
  EXPECT_EQ(socket().socketReadByteList(2, "b", "s"), 0);
  // 0x80 reads signed as -128 and 'H' as 72; 'i' is left for the read of everything.
  EXPECT_EQ(socket_bank_->variable("b"), json({-128, 72}));
  EXPECT_EQ(socket().socketReadAllString("all", "s"), 0);
  EXPECT_EQ(socket_bank_->variable("all"), "i");
  EXPECT_EQ(socket().socketReadByteList(0, "b", "s"), MORV_INVL_ARGUMENT);
  EXPECT_EQ(socket().socketClose("s"), 0);
  EXPECT_EQ(socket().socketReadAllString("all", "s"), MORV_BAD_STATE);
}

TEST_F(PortsStandin, BufferIsBounded) {
  ASSERT_EQ(socket().socketOpen("127.0.0.1", 1, "s"), 0);
  // The two half-size chunks are accepted, and one further byte is refused with MORV_NOBUFFS.
  const std::string chunk(morv_standin::PortBank::kMaxBuffered / 2, 'x');
  EXPECT_EQ(socket().socketSendString(chunk, "s"), 0);
  EXPECT_EQ(socket().socketSendString(chunk, "s"), 0);
  EXPECT_EQ(socket().socketSendString("y", "s"), MORV_NOBUFFS);
}

// A string that is not UTF-8 is refused before anything is sent; the same
// bytes pass as a byte list.
TEST_F(PortsStandin, NonUtf8TextIsRefusedBeforeSending) {
  ASSERT_EQ(serial().serialOpen("/dev/ttyS0", 9600, 1.0f, 0, "p"), 0);
  const std::size_t before = standin_.rpc().requestCount();
  try {
    serial().serialSendString(std::string(1, static_cast<char>(0xFF)), "p");
    ADD_FAILURE() << "no exception";
  } catch (const MorvException& e) {
    EXPECT_EQ(e.code(), -1);
    // The message starts with the method name followed by a hyphen.
    EXPECT_EQ(std::string(e.what()).rfind("serialSendString-", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("invalid UTF-8 byte at index "), std::string::npos) << e.what();
  }
  // The check covers names too: a socket name holding only the lone lead byte 0xC3 is refused.
  EXPECT_THROW(socket().socketSendLine("ok", std::string("\xC3", 1)), MorvException);
  EXPECT_EQ(standin_.rpc().requestCount(), before);
  EXPECT_EQ(serial().serialSendAllString(false, {static_cast<char>(0xFF)}, "p"), 0);
}

}  // namespace
