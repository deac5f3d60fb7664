/*
 * Checks a list of header lines in which names match without regard to case while each line keeps
 * the order and spelling it was appended with. Setting a name collapses its duplicates into one
 * line.
 */
#include "framework/net/internet_headers.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

TEST(InternetHeaders, SettingReplacesEveryLineOfTheNameInTheFirstOnesPlace) {
  InternetHeaders headers;
  headers.AppendHeader("A", "1");
  headers.AppendHeader("Content-length", "0");
  headers.AppendHeader("B", "2");
  headers.AppendHeader("content-LENGTH", "7");
  // Both length lines match: the first keeps its place and spelling but takes 12, and the one
  // holding 7 goes.
  headers.SetHeader("CONTENT-LENGTH", "12");
  EXPECT_EQ(headers.Lines(), (Lines{{"A", "1"}, {"Content-length", "12"}, {"B", "2"}}));
  headers.SetHeader("Host", "h");
  EXPECT_EQ(headers.Lines().back(), (std::pair<std::string, std::string>{"Host", "h"}))
      << "a new name goes last";
}

TEST(InternetHeaders, NamesAreMatchedWithoutRegardToCase) {
  InternetHeaders headers;
  headers.AppendHeader("Content-Length", "5");
  headers.AppendHeader("X", "1");
  headers.AppendHeader("x", "2");
  EXPECT_EQ(headers.Value("content-length"), "5");
  EXPECT_TRUE(headers.Has("CONTENT-length"));
  EXPECT_EQ(headers.Value("X"), "1") << "the first line of the name";
  EXPECT_EQ(headers.Value("missing"), "");
  // "X" and "x" are one name here, so both lines go.
  headers.Delete("X");
  EXPECT_EQ(headers.Lines(), (Lines{{"Content-Length", "5"}})) << "every line of the name goes";
}

}  // namespace
