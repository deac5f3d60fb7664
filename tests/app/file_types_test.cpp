// The two document types: what they hand the registry, the dialog filters, and their release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ft_css.h"
#include "app/ft_javascript.h"
#include "app/startup.h"
#include "framework/files/file_type.h"

namespace {

// Each test starts with both types registered through InitFileTypes and ends with both released,
// so what one test leaves in the registry does not reach the next. The release test calls Release
// itself, so TearDown then calls it a second time on types that are already gone.
class FileTypesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitFileTypes(); }
  void TearDown() override {
    ftJavaScript::Release();
    ftCSS::Release();
  }
};

}  // namespace

TEST_F(FileTypesTest, RegistersBothTypesJavaScriptFirstWithTheirValuesAsWritten) {
  std::vector<RegisteredFileType> types = RegisteredFileTypes();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].name, "JavaScript Files");
  EXPECT_EQ(types[0].extensions, ".js;");
  EXPECT_EQ(types[0].type, "JAVA");
  EXPECT_EQ(types[0].creator, "????");
  EXPECT_EQ(types[1].name, "CSS Files");
  EXPECT_EQ(types[1].extensions, ".css");
  EXPECT_EQ(types[1].type, "CSS") << "three characters, no trailing blank";
  EXPECT_EQ(types[1].creator, "????");
}

TEST_F(FileTypesTest, GiveTheDialogsTheirFilters) {
  EXPECT_EQ(ftJavaScript::JavaScript()->Operator_Convert(), "JavaScript Files");
  EXPECT_EQ(ftJavaScript::All(), "JavaScript Files;");
  EXPECT_EQ(ftCSS::All(), "CSS Files;");
  // Compares pointers, not contents: two calls must hand out one and the same object.
  EXPECT_EQ(ftJavaScript::JavaScript(), ftJavaScript::JavaScript()) << "the same type each time";
}

TEST_F(FileTypesTest, ConvertingTheJavaScriptTypeAgainDoesNotRegisterItTwice) {
  // The log can already hold entries from earlier set-ups in this process, so the test compares
  // its length before and after instead of expecting a fixed number.
  const size_t before = FileTypeRegistryLog().size();
  static_cast<void>(ftJavaScript::JavaScript()->Operator_Convert());
  EXPECT_EQ(FileTypeRegistryLog().size(), before);
  EXPECT_EQ(RegisteredFileTypes().size(), 2u);
}

TEST_F(FileTypesTest, ReleasingTakesEachTypeOutOfTheRegistry) {
  // A weak pointer does not keep the type alive, so its expiry shows that Release dropped the last
  // owner.
  std::weak_ptr<FileType> javascript = ftJavaScript::JavaScript();
  ftJavaScript::Release();
  ftCSS::Release();
  EXPECT_TRUE(javascript.expired());
  EXPECT_FALSE(ftJavaScript::JavaScript());
  EXPECT_TRUE(RegisteredFileTypes().empty());
  std::vector<std::string> log = FileTypeRegistryLog();
  // Stops the test on a short log; the unsigned subtractions below would otherwise wrap round.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "deregister JavaScript Files");
  EXPECT_EQ(log[log.size() - 1], "deregister CSS Files");
}
