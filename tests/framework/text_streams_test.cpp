/*
 * Exercises TextInputStream, TextOutputStream and FolderItem on real files, each stream test in a
 * temporary folder of its own. The rule behind most of the output tests is that written text stays
 * apart from the target until Close puts it in place, so a stream that fails or is released early
 * leaves the old file and no leftovers. Failures must arrive as an IOException with the system's
 * error number. The fixture prepares and checks files with standard streams, so the classes under
 * test do not vouch for themselves.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/folder_item.h"
#include "framework/text_input_stream.h"
#include "framework/text_output_stream.h"

namespace {

class TextStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a modifiable array; the result
    // is copied to dir_ afterwards.
    char pattern[] = "/tmp/pressling-streams-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // The folder's permissions are restored first: one left at 0500 would keep rm from removing its
  // entries.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    const std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::shared_ptr<FolderItem> Item(const std::string& name) const {
    return std::make_shared<FolderItem>(Path(name));
  }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this insertion sets the fail bit on `bytes`, but str() still gives the
    // empty string wanted.
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The names in the folder, so a leftover temporary file shows.
  std::vector<std::string> Listing() const {
    // readdir promises no order, so the tests compare with at most one name; a longer expected
    // list would need sorting first.
    std::vector<std::string> names;
    DIR* dir = ::opendir(dir_.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
  }
  // The complete sequence of a successful save. Close is the step that makes the text appear under
  // the target name.
  void Save(const std::string& name, const std::string& text) const {
    std::shared_ptr<TextOutputStream> out = TextOutputStream::Create(Item(name));
    out->Write(text);
    out->Flush();
    out->Close();
  }

  std::string dir_;
};

struct BytesCase {
  std::string bytes;
  std::string shows;
};

// The NUL row gives its length, 3 + 1 + 6 = 10, because a string built from the bare literal would
// stop at the NUL. In the invalid row 0x28 cannot follow 0xC3, and 0xFF occurs nowhere in UTF-8.
const BytesCase kBytesCases[] = {
    {"a\r\nb\r\n", "CR LF"},
    {"a\nb\n", "LF"},
    {"a\rb\r", "CR"},
    {"mixed\r\nline\nends\r", "mixed line ends"},
    {std::string("nul\0inside", 10), "a NUL byte"},
    {"bad \xC3\x28 \xFF utf-8", "invalid UTF-8"},
    {"\xEF\xBB\xBFwith a byte-order mark", "a byte-order mark stays"},
    {"no line end", "nothing is added at the end"},
    {"", "an empty file"},
    {std::string(200000, 'x') + "end", "longer than one read"},
};

}  // namespace

TEST_F(TextStreamsTest, BytesRoundTripUnchanged) {
  for (const BytesCase& c : kBytesCases) {
    // Every row is saved over the one before, so a remainder of a longer predecessor would show up
    // as well.
    Save("file.txt", c.bytes);
    EXPECT_EQ(ReadFile("file.txt"), c.bytes) << c.shows << ": written";
    EXPECT_EQ(TextInputStream::Open(Item("file.txt"))->ReadAll(), c.bytes) << c.shows << ": read";
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"file.txt"}) << "no temporary file is left";
}

TEST_F(TextStreamsTest, SavingOverAnExistingFileLeavesOnlyTheNewTextAndKeepsItsPermissions) {
  WriteFile("app.js", "a much longer old text that must not show through");
  ASSERT_EQ(::chmod(Path("app.js").c_str(), 0640), 0);
  Save("app.js", "new");
  EXPECT_EQ(ReadFile("app.js"), "new");
  struct stat status;
  ASSERT_EQ(::stat(Path("app.js").c_str(), &status), 0);
  // The mask removes the file-type bits from st_mode and leaves the permission and set-id bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(TextStreamsTest, ANewFileGetsTheUsualPermissions) {
  // The umask is fixed so that the result does not depend on who runs the test: 0666 without 022
  // is 0644. It belongs to the whole process, so it is put back right after the save.
  const mode_t mask = ::umask(022);
  Save("new.css", "x");
  ::umask(mask);
  struct stat status;
  ASSERT_EQ(::stat(Path("new.css").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u) << "0666 less the umask, not a private 0600";
}

TEST_F(TextStreamsTest, SavingThroughALinkReplacesTheFileItPointsTo) {
  WriteFile("real.js", "old");
  ASSERT_EQ(::symlink(Path("real.js").c_str(), Path("link.js").c_str()), 0);
  Save("link.js", "new");
  EXPECT_EQ(ReadFile("real.js"), "new");
  struct stat status;
  // lstat describes the link itself; stat would follow it and report a regular file even if the
  // link were intact.
  ASSERT_EQ(::lstat(Path("link.js").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST_F(TextStreamsTest, AStreamReleasedWithoutCloseLeavesTheOldFileAndNoTemporaryFile) {
  WriteFile("app.js", "old text");
  {
    // `out` is the only reference, so the end of this block destroys the stream without a Close.
    std::shared_ptr<TextOutputStream> out = TextOutputStream::Create(Item("app.js"));
    out->Write("half of the new");
    out->Flush();
    EXPECT_EQ(ReadFile("app.js"), "old text") << "nothing reaches the target before Close";
  }
  EXPECT_EQ(ReadFile("app.js"), "old text");
  EXPECT_EQ(Listing(), std::vector<std::string>{"app.js"});
}

// The stream here is a temporary, released at the end of its own statement.
TEST_F(TextStreamsTest, AStreamReleasedWithoutCloseMakesNoNewFile) {
  { TextOutputStream::Create(Item("never.js"))->Write("text"); }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(TextStreamsTest, WritingAfterCloseIsAnError) {
  std::shared_ptr<TextOutputStream> out = TextOutputStream::Create(Item("a.js"));
  out->Close();
  out->Close();  // a second Close has nothing left to do
  EXPECT_THROW(out->Write("late"), IOException);
  EXPECT_EQ(ReadFile("a.js"), "");
}

// The IOException of `call`, or a failure when there is none.
template <class Call>
IOException Caught(Call call) {
  // The exception is returned as a copy, so it can be examined after the handler ends. When
  // nothing is thrown the test is marked failed but goes on, with error number 0.
  try {
    call();
  } catch (const IOException& e) {
    return e;
  }
  ADD_FAILURE() << "no IOException";
  return IOException("", 0);
}

TEST_F(TextStreamsTest, OpeningAMissingFileNamesThePathAndTheReason) {
  std::shared_ptr<FolderItem> item = Item("missing.js");
  EXPECT_FALSE(item->Exists());
  IOException e = Caught([&] { TextInputStream::Open(item); });
  EXPECT_EQ(e.ErrorNumber, ENOENT);
  // The same error number is left on the item, for callers that look there instead of at the
  // exception.
  EXPECT_EQ(item->LastErrorCode(), ENOENT);
  EXPECT_EQ(e.Message(), "cannot open \"" + Path("missing.js") + "\": No such file or directory");
}

TEST_F(TextStreamsTest, OpeningAFolderIsAnError) {
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
  std::shared_ptr<FolderItem> item = Item("folder");
  EXPECT_TRUE(item->Exists());
  IOException e = Caught([&] { TextInputStream::Open(item); });
  // POSIX lets a folder be opened for reading, so a successful open() is not enough: the error has
  // to come from Open, before anyone calls ReadAll.
  EXPECT_EQ(e.ErrorNumber, EISDIR);
  EXPECT_EQ(item->LastErrorCode(), EISDIR);
  EXPECT_NE(e.Message().find(Path("folder")), std::string::npos) << e.Message();
}

TEST_F(TextStreamsTest, OpeningAnUnreadableFileNamesThePathAndTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  WriteFile("secret.js", "x");
  // TearDown can still delete this file, since removal depends on the folder's permissions and not
  // on the file's.
  ASSERT_EQ(::chmod(Path("secret.js").c_str(), 0), 0);
  std::shared_ptr<FolderItem> item = Item("secret.js");
  IOException e = Caught([&] { TextInputStream::Open(item); });
  EXPECT_EQ(e.ErrorNumber, EACCES);
  EXPECT_EQ(item->LastErrorCode(), EACCES);
  EXPECT_EQ(e.Message(), "cannot open \"" + Path("secret.js") + "\": Permission denied");
}

TEST_F(TextStreamsTest, CreatingInAMissingFolderNamesThePathAndTheReason) {
  std::shared_ptr<FolderItem> item = Item("no/such/folder/out.js");
  // The failure comes at Create, before any text is written, and not as late as Close.
  IOException e = Caught([&] { TextOutputStream::Create(item); });
  EXPECT_EQ(e.ErrorNumber, ENOENT);
  EXPECT_EQ(item->LastErrorCode(), ENOENT);
  EXPECT_EQ(e.Message(),
            "cannot create \"" + Path("no/such/folder/out.js") + "\": No such file or directory");
}

TEST_F(TextStreamsTest, CreatingOverAFolderIsAnErrorAndLeavesTheFolder) {
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
  std::shared_ptr<FolderItem> item = Item("folder");
  IOException e = Caught([&] { TextOutputStream::Create(item); });
  EXPECT_EQ(e.ErrorNumber, EISDIR);
  EXPECT_EQ(Listing(), std::vector<std::string>{"folder"});
}

TEST_F(TextStreamsTest, CreatingInAReadOnlyFolderIsAnErrorAndLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  WriteFile("app.js", "old");
  // Only the folder loses its write permission; app.js itself stays writable. Create fails all the
  // same, because saving needs a new entry in the folder.
  ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
  IOException e = Caught([&] { TextOutputStream::Create(Item("app.js")); });
  EXPECT_EQ(e.ErrorNumber, EACCES);
  ::chmod(dir_.c_str(), 0700);
  EXPECT_EQ(ReadFile("app.js"), "old");
}

// Caps the size of any file this process writes, for as long as it lives; a write past the cap
// fails with EFBIG instead of raising SIGXFSZ.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process, so it is ignored before the cap takes effect.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise the
    // soft one again without privileges.
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  // The limit goes back before the handler, so there is no moment when the cap holds and the
  // signal could end the process.
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = SIG_DFL;
};

TEST_F(TextStreamsTest, AFailedWriteThrowsAndTheReleasedStreamLeavesTheOldFile) {
  WriteFile("app.js", "old text");
  std::shared_ptr<TextOutputStream> out = TextOutputStream::Create(Item("app.js"));
  // Declared outside the block so the checks run after the cap is lifted; the cap covers the whole
  // process, including test output sent to a file.
  IOException e("", 0);
  {
    FileSizeCap cap(16);
    // At most 16 of the 100 bytes fit under the cap, and the rest fails with EFBIG.
    e = Caught([&] { out->Write(std::string(100, 'x')); });
  }
  EXPECT_EQ(e.ErrorNumber, EFBIG);
  EXPECT_EQ(out->LastErrorCode(), EFBIG);
  // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
  // system's wording open. The path named is the target's, not a temporary file's.
  EXPECT_EQ(e.Message().rfind("cannot write \"" + Path("app.js") + "\": ", 0), 0u) << e.Message();
  // Drops the last reference without a Close, which discards what was written.
  out.reset();
  EXPECT_EQ(ReadFile("app.js"), "old text");
  EXPECT_EQ(Listing(), std::vector<std::string>{"app.js"});
}

TEST_F(TextStreamsTest, ANilItemIsANilObjectException) {
  EXPECT_THROW(TextInputStream::Open(nullptr), NilObjectException);
  EXPECT_THROW(TextOutputStream::Create(nullptr), NilObjectException);
}

struct NameCase {
  std::string path, name;
};

// Slashes at the end are skipped before the last component is taken, so "//x//" gives "x". A path
// of nothing but a slash is its own name, and an empty path has an empty one. NativePath returns
// the text as given, extra slashes included.
TEST(FolderItem, NameIsTheLastComponent) {
  const NameCase cases[] = {
      {"/home/ana/app.js", "app.js"},
      {"/home/ana/", "ana"},
      {"app.js", "app.js"},
      {"/", "/"},
      {"", ""},
      {"//x//", "x"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(FolderItem(c.path).Name(), c.name) << c.path;
    EXPECT_EQ(FolderItem(c.path).NativePath(), c.path);
  }
}
