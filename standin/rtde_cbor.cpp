/*
 * Converts between nlohmann json values and CBOR bytes. encode walks a value recursively and
 * writes each item through head, which picks the shortest argument width. Reader walks a byte
 * string with a cursor, reading each item's head through argument and recursing into arrays and
 * maps with a depth count. Every Reader step returns false on truncated or unsupported input
 * instead of throwing, and decodeCbor accepts a result only when the cursor ends exactly at the
 * last byte.
 */
#include "rtde_cbor.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace morv_standin {

using nlohmann::json;

namespace {

// Puts the major type in the top three bits. Values below 24 fit in the low five bits; larger ones
// use info 24 to 27 followed by 1, 2, 4 or 8 big-endian bytes. Example: major 0 with 500 exceeds
// 0xFF but not 0xFFFF, so it writes 0x19 then 0x01 0xF4.
void head(std::string& out, uint8_t major, uint64_t value) {
  const auto m = static_cast<char>(major << 5);
  if (value < 24) {
    out.push_back(static_cast<char>(m | static_cast<char>(value)));
    return;
  }
  int bytes = 8;
  char info = 27;
  if (value <= 0xFF) {
    bytes = 1;
    info = 24;
  } else if (value <= 0xFFFF) {
    bytes = 2;
    info = 25;
  } else if (value <= 0xFFFFFFFFull) {
    bytes = 4;
    info = 26;
  }
  out.push_back(static_cast<char>(m | info));
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

template <typename T>
void bigEndian(std::string& out, T value) {
  // Copies the object representation and emits it from its last byte to its first.
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  for (std::size_t i = sizeof(T); i-- > 0;) out.push_back(static_cast<char>(raw[i]));
}

void encodeFloat(std::string& out, double d) {
  // NaN and both infinities get fixed three-byte items, so they never reach the precision test
  // below, where NaN would compare unequal to itself.
  if (std::isnan(d)) {
    out += std::string("\xF9\x7E\x00", 3);
  } else if (std::isinf(d)) {
    out += d > 0 ? std::string("\xF9\x7C\x00", 3) : std::string("\xF9\xFC\x00", 3);
  } else if (static_cast<double>(static_cast<float>(d)) == d) {
    out.push_back(static_cast<char>(0xFA));
    bigEndian(out, static_cast<float>(d));
  } else {
    out.push_back(static_cast<char>(0xFB));
    bigEndian(out, d);
  }
}

void encode(std::string& out, const json& v) {
  switch (v.type()) {
    case json::value_t::null: out.push_back(static_cast<char>(0xF6)); break;
    case json::value_t::boolean: out.push_back(static_cast<char>(v.get<bool>() ? 0xF5 : 0xF4)); break;
    case json::value_t::number_unsigned: head(out, 0, v.get<uint64_t>()); break;
    case json::value_t::number_integer: {
      const int64_t i = v.get<int64_t>();
      if (i >= 0) {
        head(out, 0, static_cast<uint64_t>(i));
      } else {
        // A negative n is stored as -1 - n, so -1 becomes 0 and -500 becomes 499; for INT64_MIN
        // this gives INT64_MAX without overflow.
        head(out, 1, static_cast<uint64_t>(-1 - i));
      }
      break;
    }
    case json::value_t::number_float: encodeFloat(out, v.get<double>()); break;
    case json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      head(out, 3, s.size());
      out += s;
      break;
    }
    case json::value_t::array:
      head(out, 4, v.size());
      for (const auto& item : v) encode(out, item);
      break;
    case json::value_t::object:
      head(out, 5, v.size());
      for (const auto& item : v.items()) {  // the object keeps its keys sorted
        head(out, 3, item.key().size());
        out += item.key();
        encode(out, item.value());
      }
      break;
    // Binary and discarded values are written as null.
    default: out.push_back(static_cast<char>(0xF6)); break;
  }
}

struct Reader {
  const std::string& in;
  std::size_t pos = 0;

  bool byte(uint8_t& b) {
    if (pos >= in.size()) return false;
    b = static_cast<uint8_t>(in[pos++]);
    return true;
  }
  bool argument(uint8_t info, uint64_t& value) {
    if (info < 24) {
      value = info;
      return true;
    }
    // Info 28 to 31 are rejected, which also refuses indefinite lengths.
    if (info > 27) return false;
    value = 0;
    // Info 24 to 27 read 1 << (info - 24) bytes, that is 1, 2, 4 or 8, most significant first.
    for (int i = 0; i < (1 << (info - 24)); ++i) {
      uint8_t b;
      if (!byte(b)) return false;
      value = (value << 8) | b;
    }
    return true;
  }
  bool item(json& out, int depth) {
    // Bounds the recursion so deeply nested input fails instead of exhausting the stack.
    if (depth > 64) return false;
    uint8_t b;
    if (!byte(b)) return false;
    const uint8_t major = b >> 5, info = b & 31;
    // Major 7 is handled before argument because its low bits select the simple value or float
    // width, not a length.
    if (major == 7) return simple(info, out);
    uint64_t arg;
    if (!argument(info, arg)) return false;
    switch (major) {
      case 0: out = arg; return true;
      // Arguments above INT64_MAX do not fit a negative int64 and make the item fail.
      case 1: out = -1 - static_cast<int64_t>(arg); return arg <= static_cast<uint64_t>(INT64_MAX);
      case 2:
      case 3: {
        // Written as a subtraction so a huge length cannot overflow pos + arg.
        if (arg > in.size() - pos) return false;
        std::string s = in.substr(pos, static_cast<std::size_t>(arg));
        pos += static_cast<std::size_t>(arg);
        if (major == 3) {
          out = std::move(s);
        } else {
          // Byte strings decode to json binary, and text strings to json strings without further
          // checks.
          out = json::binary(std::vector<uint8_t>(s.begin(), s.end()));
        }
        return true;
      }
      case 4: {
        // Each element needs at least one byte, so a count larger than what remains fails before
        // any element is decoded.
        if (arg > in.size() - pos) return false;
        out = json::array();
        for (uint64_t i = 0; i < arg; ++i) {
          json element;
          if (!item(element, depth + 1)) return false;
          out.push_back(std::move(element));
        }
        return true;
      }
      case 5: {
        if (arg > in.size() - pos) return false;
        out = json::object();
        for (uint64_t i = 0; i < arg; ++i) {
          json key, value;
          if (!item(key, depth + 1) || !key.is_string() || !item(value, depth + 1)) return false;
          // A repeated key overwrites the earlier value.
          out[key.get<std::string>()] = std::move(value);
        }
        return true;
      }
      default: return false;  // tags
    }
  }
  bool simple(uint8_t info, json& out) {
    switch (info) {
      case 20: out = false; return true;
      case 21: out = true; return true;
      // Other simple values, undefined included, fall to the default and fail.
      case 22: out = nullptr; return true;
      case 25: {
        uint64_t h;
        if (!argument(25, h)) return false;
        // Half precision: only the special values and plain halves.
        const int exponent = static_cast<int>((h >> 10) & 0x1F);
        const double mantissa = static_cast<double>(h & 0x3FF);
        double value;
        // Exponent 0 gives the subnormals mantissa * 2^-24; normal halves are (mantissa + 1024) *
        // 2^(exponent - 25), so 0x3C00, with exponent 15 and mantissa 0, gives 1024 * 2^-10 = 1.0.
        if (exponent == 0) {
          value = std::ldexp(mantissa, -24);
        } else if (exponent == 31) {
          value = mantissa == 0 ? INFINITY : NAN;
        } else {
          value = std::ldexp(mantissa + 1024, exponent - 25);
        }
        out = (h & 0x8000) ? -value : value;
        return true;
      }
      case 26: {
        uint64_t raw;
        if (!argument(26, raw)) return false;
        const auto bits = static_cast<uint32_t>(raw);
        float f;
        // The low 32 argument bits are reinterpreted as a float and widened to double.
        std::memcpy(&f, &bits, sizeof f);
        out = static_cast<double>(f);
        return true;
      }
      case 27: {
        uint64_t bits;
        if (!argument(27, bits)) return false;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        out = d;
        return true;
      }
      default: return false;
    }
  }
};

}  // namespace

std::string encodeCbor(const json& value) {
  std::string out;
  encode(out, value);
  return out;
}

bool decodeCbor(const std::string& bytes, json& out) {
  Reader reader{bytes};
  // Trailing bytes after the first item make the decode fail; out may hold a partial value when
  // false is returned.
  return reader.item(out, 0) && reader.pos == bytes.size();
}

}  // namespace morv_standin
