/*
 * Runs tables of inputs through the string functions and compares the results. The functions count
 * bytes, not characters, so a UTF-8 letter of two bytes counts twice and can be cut in half. InStr
 * counts positions from 1 and keeps 0 for "not found", while Left and Right clamp a count that is
 * negative or too large instead of failing.
 */
#include "framework/core/string_functions.h"

#include <gtest/gtest.h>

namespace {

struct InStrCase {
  int64_t start;
  std::string_view text, sought;
  int64_t position;
  std::string_view shows;
};

// In the second row the search starts at the third byte, "c", so the "bc" at 2 is passed over and
// the one at 5 is found.
constexpr InStrCase kInStrCases[] = {
    {1, "abcabc", "bc", 2, "the first occurrence, 1-based"},
    {3, "abcabc", "bc", 5, "from a later start"},
    {2, "abcabc", "bc", 2, "an occurrence at the start position counts"},
    {1, "abc", "x", 0, "none"},
    {4, "abc", "c", 0, "a start beyond the end"},
    {0, "abc", "a", 1, "a start below 1 counts from the beginning"},
    {1, "abc", "", 1, "the empty text is found at the start"},
    {1, "", "", 0, "nothing in nothing: the start lies beyond the end"},
    {1, "a*/b/*c*/", "*/", 2, "a multi-byte search text"},
};

TEST(StringFunctions, InStrFindsOneBasedPositions) {
  for (const auto& c : kInStrCases) {
    EXPECT_EQ(InStr(c.start, c.text, c.sought), c.position) << c.shows;
  }
}

struct SliceCase {
  std::string_view text;
  int64_t count;
  std::string_view left, right;
};

// The last text has five bytes: Left 4 ends in the middle of the final letter, Right 4 just drops
// the "c".
constexpr SliceCase kSliceCases[] = {
    {"abcdef", 2, "ab", "ef"},
    {"abcdef", 0, "", ""},
    {"abcdef", -1, "", ""},
    {"abc", 3, "abc", "abc"},
    {"abc", 10, "abc", "abc"},
    {"", 2, "", ""},
    {"caf\xc3\xa9", 4, "caf\xc3", "af\xc3\xa9"},  // counts bytes
};

TEST(StringFunctions, LeftAndRightTakeByteCountsAndClamp) {
  for (const auto& c : kSliceCases) {
    EXPECT_EQ(Left(c.text, c.count), c.left) << c.text << " " << c.count;
    EXPECT_EQ(Right(c.text, c.count), c.right) << c.text << " " << c.count;
  }
}

TEST(StringFunctions, LenCountsBytes) {
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Len("abc"), 3);
  EXPECT_EQ(Len("caf\xc3\xa9"), 5);
}

struct LineEndingCase {
  std::string_view text, ending, after, shows;
};

// Replacing with "|" makes the line endings countable. A CR takes a directly following LF with it,
// but an LF does not take a following CR, so LF CR gives two bars.
constexpr LineEndingCase kLineEndingCases[] = {
    {"a\r\nb", "", "ab", "CR LF is one line ending"},
    {"a\rb\nc", "", "abc", "lone CR and lone LF"},
    {"a\n\rb", "|", "a||b", "LF CR is two line endings"},
    {"a\r\n\r\nb", "|", "a||b", "two CR LF"},
    {"a\r", "\n", "a\n", "a CR at the very end"},
    {"\r\n", "XY", "XY", "only a line ending"},
    {"abc", "\n", "abc", "no line ending"},
    {"", "\n", "", "empty"},
};

TEST(StringFunctions, ReplaceLineEndingsReplacesEachKind) {
  for (const auto& c : kLineEndingCases) {
    EXPECT_EQ(ReplaceLineEndings(c.text, c.ending), c.after) << c.shows;
  }
}

}  // namespace
