/*
 * Searches, cuts and rewrites byte strings, converting between 1-based positions and 0-based
 * offsets and clamping counts that are out of range.
 */
#include "framework/core/string_functions.h"

int64_t InStr(int64_t start, std::string_view text, std::string_view sought) {
  if (start < 1) start = 1;
  if (start > static_cast<int64_t>(text.size())) return 0;
  // InStr(3, "abcabc", "a") searches from offset 2, finds offset 3 and returns 4.
  const size_t found = text.find(sought, static_cast<size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<int64_t>(found) + 1;
}

String Left(std::string_view text, int64_t count) {
  if (count <= 0) return String();
  return String(text.substr(0, static_cast<size_t>(count)));
}

String Right(std::string_view text, int64_t count) {
  if (count <= 0) return String();
  if (count >= static_cast<int64_t>(text.size())) return String(text);
  return String(text.substr(text.size() - static_cast<size_t>(count)));
}

int64_t Len(std::string_view text) { return static_cast<int64_t>(text.size()); }

String ReplaceLineEndings(std::string_view text, std::string_view ending) {
  String out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t next = text.find_first_of("\r\n", i);
    if (next == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, next - i));
    out.append(ending);
    i = next + 1;
    // CR LF is one ending, so its LF is skipped here; LF CR, by contrast, counts as two endings.
    if (text[next] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}
