#include "framework/form_encoding.h"

#include <array>
#include <cstdint>

namespace {

// The reserved characters, in the order the service's escaping has always replaced them.
// Escaping them one pass at a time in this order gives the same bytes as the single pass
// below: every replacement is "%" and hex digits, and only the first pass touches "%".
constexpr char kReserved[] = "%&=,/\\][{}`~-_()*^$#!+;<>\r\n";

enum class Treatment : uint8_t { Raw, Escape, Plus };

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

void AppendEscaped(std::string& out, std::string_view text) {
  const char* const begin = text.data();
  const size_t size = text.size();
  size_t run_start = 0;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char byte = static_cast<unsigned char>(begin[i]);
    const Treatment treatment = kTreatments[byte];
    if (treatment == Treatment::Raw) continue;
    out.append(begin + run_start, i - run_start);
    run_start = i + 1;
    if (treatment == Treatment::Plus) {
      out.push_back('+');
      continue;
    }
    const char escape[3] = {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
    out.append(escape, 3);
  }
  out.append(begin + run_start, size - run_start);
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
