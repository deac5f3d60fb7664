// The stripper of JavaScript results: block comments by their delimiters alone, searched
// once from left to right, then every CR and LF.
#include "engine/comment_stripper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "framework/thread/thread.h"

namespace {

struct StripCase {
  std::string_view before, after, shows;
};

constexpr StripCase kStripCases[] = {
    {"a/*x*/b", "ab", "a span inside a line goes whole"},
    {"/*1*/ab/*2*/", "ab", "the search goes on right after a removed span"},
    {"a/*1*//*2*/b", "ab", "adjacent spans"},
    {"x/*y*/", "x", "a span at the very end"},
    {"/**/", "", "the shortest span"},
    {"/*/x", "x", "the star of the opener also begins the closer"},
    {"/*/a*/", "a*/", "the first \"*/\" after the opener's own position ends the span"},
    {"x/*a/*b*/c*/y", "xc*/y", "no nesting: the first closer ends the span"},
    {"x/*y", "x/*y", "an opener without a closer stays, with the rest of the text"},
    {"/*a*/x/*y", "x/*y", "a closed span goes, a later unclosed one stays"},
    {"x/*y\r\nz", "x/*yz", "line breaks go even after an unclosed opener"},
    {"a\r\nb\nc\rd", "abcd", "every kind of line break goes"},
    {"s='/*';t='*/';", "s='';", "string literals are not recognised"},
    {"// note\nx=1", "// notex=1", "line comments stay; their line break goes"},
    {"//*x*/*y*/", "/*y*/", "an opener made across a cut is not found"},
    {"a/*b*/\r\n/*c*/d", "ad", "spans on different lines, then the line break"},
    {"", "", "nothing to do"},
    {"a\u2028b\u2029c", "a\u2028b\u2029c", "Unicode line and paragraph separators stay"},
    {"\u00e9/*\u00fc\n*/\u00f6\r\n", "\u00e9\u00f6", "multi-byte text around and inside a span"},
    {"\r\n\r\n/*a*/\n", "", "a reply of only comments and line breaks becomes empty"},
};

TEST(StripCommentsAndLineBreaks, StripsSpansAndLineBreaks) {
  for (const auto& c : kStripCases) {
    std::string text(c.before);
    StripCommentsAndLineBreaks(text);
    EXPECT_EQ(text, c.after) << c.shows << " (before: \"" << c.before << "\")";
  }
}

// The rules, read the plainest way: each opener, the first closer at or after it, the text
// between cuts kept, then every CR and LF dropped.
std::string StripByTheRules(const std::string& text) {
  std::string kept;
  size_t from = 0;
  while (true) {
    const size_t opener = text.find("/*", from);
    if (opener == std::string::npos) break;
    const size_t closer = text.find("*/", opener + 1);
    if (closer == std::string::npos) break;
    kept += text.substr(from, opener - from);
    from = closer + 2;
  }
  kept += text.substr(from);
  std::string out;
  for (char c : kept) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

TEST(StripCommentsAndLineBreaks, LongTextsFollowTheRulesAcrossEveryStretch) {
  // Several megabytes, so that comments, line breaks and delimiters fall on both sides of
  // the points at which the stripper stops to look for a kill; comments sparse and dense.
  std::mt19937 random(4242);
  for (const int plain_weight : {40, 4000, 400000}) {
    std::discrete_distribution<int> pick({static_cast<double>(plain_weight), 3, 3, 2, 2});
    const char kinds[] = {'a', '/', '*', '\r', '\n'};
    std::string text;
    while (text.size() < (3u << 20) + 12345) text += kinds[pick(random)];
    std::string stripped = text;
    StripCommentsAndLineBreaks(stripped);
    EXPECT_TRUE(stripped == StripByTheRules(text)) << "plain weight " << plain_weight;
  }
}

// A worker that has been told to end stops in the middle of stripping a long text.
class KilledWhileStripping : public Thread {
 public:
  std::atomic<bool> stripped_all{false};
  void Event_Run() override {
    std::string text(16u << 20, 'x');
    Kill();
    StripCommentsAndLineBreaks(text);
    stripped_all = true;
  }
};

TEST(StripCommentsAndLineBreaks, AKilledRunStopsStripping) {
  auto worker = std::make_shared<KilledWhileStripping>();
  worker->Run();
  worker->KillAndJoin();
  EXPECT_FALSE(worker->stripped_all);
}

}  // namespace
