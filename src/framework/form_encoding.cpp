#include "framework/form_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The reserved characters, in the order in which form escaping replaces them, one pass over
// the text each. The single pass below gives the same bytes: every replacement is "%" and
// hex digits, none of which a later pass would touch, and spaces become "+" only after "+"
// itself has been escaped.
constexpr char kReserved[] = "%&=,/\\][{}`~-_()*^$#!+;<>\r\n";

enum class Treatment : uint8_t { Raw = 0, Escape, Plus };

constexpr std::array<Treatment, 256> MakeTreatments() {
  std::array<Treatment, 256> table{};
  for (size_t i = 0; kReserved[i] != '\0'; ++i) {
    table[static_cast<unsigned char>(kReserved[i])] = Treatment::Escape;
  }
  table[static_cast<unsigned char>(' ')] = Treatment::Plus;
  return table;
}

constexpr std::array<Treatment, 256> kTreatments = MakeTreatments();
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The position of the first byte at or after `from` that is not passed raw, or `size`.
// Eight bytes are looked up per step: in a script most bytes pass, so most steps find none.
size_t NextToReplace(const unsigned char* bytes, size_t from, size_t size) {
  size_t i = from;
  for (; i + 8 <= size; i += 8) {
    const uint8_t any = static_cast<uint8_t>(kTreatments[bytes[i]]) |
                        static_cast<uint8_t>(kTreatments[bytes[i + 1]]) |
                        static_cast<uint8_t>(kTreatments[bytes[i + 2]]) |
                        static_cast<uint8_t>(kTreatments[bytes[i + 3]]) |
                        static_cast<uint8_t>(kTreatments[bytes[i + 4]]) |
                        static_cast<uint8_t>(kTreatments[bytes[i + 5]]) |
                        static_cast<uint8_t>(kTreatments[bytes[i + 6]]) |
                        static_cast<uint8_t>(kTreatments[bytes[i + 7]]);
    if (any != 0) break;
  }
  while (i < size && kTreatments[bytes[i]] == Treatment::Raw) ++i;
  return i;
}

// Appends the escaped `text` to `out`. The output is written in place, a block at a time:
// before each block `out` is grown to hold the worst case (every byte escaped).
void AppendEscaped(std::string& out, std::string_view text) {
  constexpr size_t kBlock = 4096;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t written = out.size();
  for (size_t block = 0; block < size; block += kBlock) {
    const size_t end = std::min(size, block + kBlock);
    const size_t worst = written + 3 * (end - block);
    if (out.size() < worst) out.resize(std::max(worst, out.size() + out.size() / 2));
    char* const to = out.data();
    size_t i = block;
    while (true) {
      const size_t next = NextToReplace(bytes, i, end);
      std::memcpy(to + written, bytes + i, next - i);
      written += next - i;
      if (next == end) break;
      const unsigned char byte = bytes[next];
      if (kTreatments[byte] == Treatment::Plus) {
        to[written++] = '+';
      } else {
        to[written] = '%';
        to[written + 1] = kHexDigits[byte >> 4];
        to[written + 2] = kHexDigits[byte & 0x0F];
        written += 3;
      }
      i = next + 1;
    }
  }
  out.resize(written);
}

}  // namespace

std::string EscapeFormValue(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 16);
  AppendEscaped(out, text);
  return out;
}

std::string EncodeForm(const Dictionary& form) {
  size_t estimate = 0;
  for (const auto& [key, value] : form.Entries()) estimate += key.size() + value.size() + 2;
  std::string body;
  body.reserve(estimate + estimate / 8 + 16);
  bool first = true;
  for (const auto& [key, value] : form.Entries()) {
    if (!first) body.push_back('&');
    first = false;
    AppendEscaped(body, key);
    body.push_back('=');
    AppendEscaped(body, value);
  }
  return body;
}
