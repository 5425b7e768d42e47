// Serial ports and sockets of the stand-in. Each open name is a loopback:
// what a program sends to it is what it reads back from it, in order (at
// most kMaxBuffered bytes wait; a send beyond answers MORV_NOBUFFS). A read
// takes bytes from the front and stores what it read in a named variable
// of the bank; when the bytes it needs are not there it takes nothing and
// answers MORV_TIMEOUT. A name that is not open answers MORV_BAD_STATE.
//
// Values of variables: one byte as its signed value, byte lists as arrays
// of signed values, strings as strings, floats and integers as arrays.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace morv_standin {

class PortBank {
 public:
  static constexpr std::size_t kMaxBuffered = 64 * 1024;
  static constexpr int kMaxReadCount = 4096;

  /// What a reader took from the front of the buffered bytes.
  struct Taken {
    std::size_t consumed;
    nlohmann::json value;
  };
  /// Looks at the buffered bytes; nothing when they are not enough yet.
  using Reader = std::function<std::optional<Taken>(const std::string& buffered)>;

  int open(const std::string& name);  // (re)opens with an empty buffer
  int close(const std::string& name);
  int send(const std::string& name, const std::string& bytes);
  int read(const std::string& name, const std::string& variable, const Reader& reader);

  /// The variable's value; null when nothing was read into it.
  nlohmann::json variable(const std::string& variable) const;
  bool isOpen(const std::string& name) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> ports_;  // open names -> bytes waiting
  std::map<std::string, nlohmann::json> variables_;
};

// Readers and byte forms shared by the Serial and Socket tables.
namespace port_forms {
PortBank::Reader bytes(int count);  // count signed byte values
PortBank::Reader oneByte();         // one signed byte value
PortBank::Reader text(const std::string& prefix, const std::string& suffix, bool interpret_escape);
PortBank::Reader everything();
PortBank::Reader asciiFloats(int count);      // numbers in text, "(1.5, 2)" or "1.5 2"
PortBank::Reader binaryIntegers(int count);   // 4-byte big-endian signed
std::string int32BigEndian(int value);
}  // namespace port_forms

}  // namespace morv_standin
