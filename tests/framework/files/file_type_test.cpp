/*
 * Follows file types into and out of a process-wide registry, and resolves filters against it.
 * Make fills an object without registering it; converting it to a string registers it, and a
 * setter or the destructor takes it out again. ResolveFilter then turns a list of names separated
 * by ";" into patterns, using only the types registered at that moment. The tests watch this
 * through RegisteredFileTypes and the registry's log, so each must start and end with an empty
 * registry.
 */
#include "framework/files/file_type.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The registry is process-wide: each test starts from the log's length at its start.
class FileTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A type left over from elsewhere would shift the sizes and indexes that the tests check.
    ASSERT_TRUE(RegisteredFileTypes().empty());
    log_start_ = FileTypeRegistryLog().size();
  }
  // The test's own objects are gone by now, so whatever is still registered was missed by a
  // destructor.
  void TearDown() override { EXPECT_TRUE(RegisteredFileTypes().empty()); }

  std::vector<std::string> NewLog() const {
    std::vector<std::string> log = FileTypeRegistryLog();
    // Relies on the log never getting shorter: with fewer lines than at the start, the range would
    // begin past its end. The cast is there because iterator offsets are signed.
    return {log.begin() + static_cast<std::ptrdiff_t>(log_start_), log.end()};
  }

  // Calls all four setters, which on an unregistered type leave no line in the log; the first line
  // a test sees is thus that of its first conversion.
  static std::unique_ptr<FileType> Make(const std::string& name, const std::string& extensions,
                                        const std::string& type = "TEXT",
                                        const std::string& creator = "????") {
    auto file_type = std::make_unique<FileType>();
    file_type->SetName(name);
    file_type->SetExtensions(extensions);
    file_type->SetMacType(type);
    file_type->SetMacCreator(creator);
    return file_type;
  }

  size_t log_start_ = 0;
};

std::vector<std::string> Names(const std::vector<FilterEntry>& entries) {
  std::vector<std::string> names;
  for (const FilterEntry& e : entries) names.push_back(e.name);
  return names;
}

}  // namespace

TEST_F(FileTypeTest, ConvertingRegistersOnceAndHandsOverTheValuesAsWritten) {
  auto js = Make("JavaScript Files", ".js;", "JAVA");
  auto css = Make("CSS Files", ".css", "CSS");
  EXPECT_FALSE(js->IsRegistered());
  EXPECT_TRUE(RegisteredFileTypes().empty()) << "setting values registers nothing";

  EXPECT_EQ(js->Operator_Convert(), "JavaScript Files");
  // The conversion operator has to register just as Operator_Convert does; the log below shows it.
  EXPECT_EQ(static_cast<std::string>(*css), "CSS Files");
  // Converting again returns the name but adds neither an entry nor a log line.
  EXPECT_EQ(js->Operator_Convert(), "JavaScript Files");
  EXPECT_TRUE(js->IsRegistered());

  std::vector<RegisteredFileType> types = RegisteredFileTypes();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].name, "JavaScript Files");
  EXPECT_EQ(types[0].extensions, ".js;") << "the final \";\" is kept";
  EXPECT_EQ(types[0].type, "JAVA");
  EXPECT_EQ(types[0].creator, "????");
  EXPECT_EQ(types[1].extensions, ".css");
  EXPECT_EQ(types[1].type, "CSS") << "three characters, nothing padded";
  const std::vector<std::string> log = {"register JavaScript Files", "register CSS Files"};
  EXPECT_EQ(NewLog(), log);
}

TEST_F(FileTypeTest, EverySetterTakesARegisteredTypeOutOfTheRegistryFirst) {
  using Setter = void (FileType::*)(const std::string&);
  const Setter setters[] = {&FileType::SetName, &FileType::SetExtensions, &FileType::SetMacType,
                            &FileType::SetMacCreator};
  for (Setter setter : setters) {
    auto type = Make("Text Files", ".txt");
    type->Operator_Convert();
    ((*type).*setter)("changed");
    EXPECT_FALSE(type->IsRegistered());
    EXPECT_TRUE(RegisteredFileTypes().empty());
    type->Operator_Convert();
    ASSERT_EQ(RegisteredFileTypes().size(), 1u) << "registered again with the new value";
  }
  const std::vector<std::string> log = NewLog();
  // Four setters with four lines each: registered, deregistered by the setter, registered again,
  // and deregistered when `type` is destroyed at the end of the round.
  ASSERT_EQ(log.size(), 16u);
  EXPECT_EQ(log[0], "register Text Files");
  // This round called SetName. Had the name been changed before deregistering, the line would read
  // "deregister changed".
  EXPECT_EQ(log[1], "deregister Text Files") << "deregistered under the name it had";
  EXPECT_EQ(log[2], "register changed");
}

TEST_F(FileTypeTest, DestroyingARegisteredTypeDeregistersItAndAnUnregisteredOneLogsNothing) {
  auto kept = Make("Kept", ".k");
  kept->Operator_Convert();
  {
    auto gone = Make("Gone", ".g");
    gone->Operator_Convert();
    // Never converted, so its destruction must not log a deregistration.
    auto never = Make("Never", ".n");
  }
  std::vector<RegisteredFileType> types = RegisteredFileTypes();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].name, "Kept");
  kept.reset();
  const std::vector<std::string> log = {"register Kept", "register Gone", "deregister Gone",
                                        "deregister Kept"};
  EXPECT_EQ(NewLog(), log);
}

TEST_F(FileTypeTest, TwoTypesOfOneNameAreTwoRegistrations) {
  auto first = Make("Same", ".a");
  auto second = Make("Same", ".b");
  first->Operator_Convert();
  second->Operator_Convert();
  // An entry belongs to its object, not to its name: removing by name could take out the other
  // type, or both.
  first.reset();
  std::vector<RegisteredFileType> types = RegisteredFileTypes();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].extensions, ".b") << "only the destroyed one went";
}

struct FilterCase {
  std::string filter;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> patterns;
  std::string shows;
};

TEST_F(FileTypeTest, AFilterResolvesToThePatternsOfTheRegisteredTypesItNames) {
  auto js = Make("JavaScript Files", ".js;");
  auto css = Make("CSS Files", ".css");
  // Three ways to write an extension: ".html" becomes "*.html", "css" without a dot becomes
  // "*.css", and "*.min.js" is a pattern already and stays as it is.
  auto web = Make("Web Files", ".html;.htm;css;*.min.js");
  // Never converted, so a filter that names it finds nothing, just as with an unknown name.
  auto unregistered = Make("Text Files", ".txt");
  js->Operator_Convert();
  css->Operator_Convert();
  web->Operator_Convert();
  // The empty piece after a final ";" yields no entry and no pattern, in a filter as well as in a
  // type's extensions.
  const FilterCase cases[] = {
      {"JavaScript Files", {"JavaScript Files"}, {{"*.js"}}, "no final \";\""},
      {"CSS Files;", {"CSS Files"}, {{"*.css"}}, "a final \";\""},
      {"CSS Files;JavaScript Files;",
       {"CSS Files", "JavaScript Files"},
       {{"*.css"}, {"*.js"}},
       "in filter order"},
      {"Web Files", {"Web Files"}, {{"*.html", "*.htm", "*.css", "*.min.js"}}, "several"},
      {"Nothing;Text Files;CSS Files", {"CSS Files"}, {{"*.css"}}, "unknown names are skipped"},
      {"CSS Files;CSS Files;", {"CSS Files"}, {{"*.css"}}, "a name given twice"},
      {"", {}, {}, "an empty filter"},
      {"css files", {}, {}, "names match exactly"},
  };
  for (const FilterCase& c : cases) {
    std::vector<FilterEntry> entries = ResolveFilter(c.filter);
    EXPECT_EQ(Names(entries), c.names) << c.shows;
    std::vector<std::vector<std::string>> patterns;
    for (const FilterEntry& e : entries) patterns.push_back(e.patterns);
    EXPECT_EQ(patterns, c.patterns) << c.shows;
  }
}
