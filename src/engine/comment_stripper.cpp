#include "engine/comment_stripper.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "framework/thread/thread.h"

namespace {

// How much of a text the stripper goes through between two looks at whether the run has been
// killed: a long result must not keep the window waiting for the run to end.
constexpr size_t kBytesBetweenKillChecks = 1 << 20;

// Counts the bytes gone through and lets a kill end the run every kBytesBetweenKillChecks.
class KillCheck {
 public:
  void Passed(size_t bytes) {
    since_last_ += bytes;
    if (since_last_ < kBytesBetweenKillChecks) return;
    since_last_ = 0;
    Thread::YieldPoint();
  }

 private:
  size_t since_last_ = 0;
};

// The first `pattern` in `text` at or after `from`, or npos; searched a stretch at a time.
size_t Find(std::string_view text, std::string_view pattern, size_t from, KillCheck& check) {
  while (from < text.size()) {
    const size_t stretch_end = std::min(text.size(), from + kBytesBetweenKillChecks);
    // A match may begin in this stretch and end just past it.
    const std::string_view searched = text.substr(0, stretch_end + pattern.size() - 1);
    const size_t found = searched.find(pattern, from);
    if (found != std::string_view::npos) return found;
    check.Passed(stretch_end - from);
    from = stretch_end;
  }
  return std::string_view::npos;
}

// Moves `piece` down to `out` (at or before it, in the same buffer) without its CR and LF
// bytes, and returns the end of what it wrote. With nothing put in their place, removing
// every line ending (CR LF, a lone CR, a lone LF) is exactly dropping those bytes, and it may
// as well happen piece by piece: neither comment delimiter contains one.
char* MoveWithoutLineBreaks(std::string_view piece, char* out, KillCheck& check) {
  while (!piece.empty()) {
    const size_t stretch = std::min(piece.size(), kBytesBetweenKillChecks);
    const void* lf = std::memchr(piece.data(), '\n', stretch);
    const size_t line_end =
        lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - piece.data()) : stretch;
    std::string_view line = piece.substr(0, line_end);
    while (!line.empty()) {
      const void* cr = std::memchr(line.data(), '\r', line.size());
      const size_t part_end = cr != nullptr
                                  ? static_cast<size_t>(static_cast<const char*>(cr) - line.data())
                                  : line.size();
      std::memmove(out, line.data(), part_end);
      out += part_end;
      line.remove_prefix(cr != nullptr ? part_end + 1 : part_end);
    }
    const size_t passed = lf != nullptr ? line_end + 1 : line_end;
    piece.remove_prefix(passed);
    check.Passed(passed);
  }
  return out;
}

}  // namespace

// One pass, in place: the kept pieces move down to the front, and each search goes on just
// past the last removed closer, in text that no write has reached yet, so an opener made of the
// characters on both sides of a cut is never seen. The star of "/*/" closes the comment too.
void StripCommentsAndLineBreaks(std::string& text) {
  const std::string_view original(text);
  char* const front = text.data();
  char* out = front;  // never past `from`
  size_t from = 0;    // the first character not yet kept or removed
  KillCheck check;
  while (true) {
    const size_t opener = Find(original, "/*", from, check);
    if (opener == std::string_view::npos) break;
    const size_t closer = Find(original, "*/", opener + 1, check);
    if (closer == std::string_view::npos) break;  // this opener and the rest stay
    out = MoveWithoutLineBreaks(original.substr(from, opener - from), out, check);
    from = closer + 2;
    Thread::YieldPoint();
  }
  out = MoveWithoutLineBreaks(original.substr(from), out, check);
  text.resize(static_cast<size_t>(out - front));
}
