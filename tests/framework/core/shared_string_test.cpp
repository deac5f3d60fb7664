// A shared string hands its buffer to other owners without copying it, and never changes a
// buffer that another owner may still be reading.
#include "framework/core/shared_string.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(SharedString, TakeLeavesABufferThatWasSharedIntact) {
  SharedString s;
  const std::string text(100000, 'x');
  s = text;
  const SharedText shown = s.Share();
  const std::string taken = s.Take();
  EXPECT_EQ(taken, text);
  EXPECT_EQ(*shown, text) << "the other owner's text is untouched";
  EXPECT_TRUE(s.Empty());
}

TEST(SharedString, TakeMovesABufferNobodyElseHolds) {
  SharedString s;
  s = std::string(100000, 'y');
  const std::string taken = s.Take();
  EXPECT_EQ(taken, std::string(100000, 'y'));
  EXPECT_EQ(s.Get(), "");
  s = "after";
  EXPECT_EQ(s.Take(), "after") << "a buffer written after an earlier share moves again";
}

TEST(SharedString, ReadersOnOtherThreadsSeeWholeStrings) {
  SharedString s;
  const std::string a(4096, 'a');
  const std::string b(8192, 'b');
  s = a;
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) s = (i % 2 == 0) ? b : a;
  });
  for (int i = 0; i < 2000; ++i) {
    const SharedText seen = s.Share();
    ASSERT_TRUE(*seen == a || *seen == b);
  }
  writer.join();
}

}  // namespace
