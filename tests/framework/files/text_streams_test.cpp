/*
 * Saves and reads real files in a fresh folder and checks bytes, modes, owners, leftover names and
 * the exceptions raised. A save runs through Create, Write, Flush and Close. Usually the target
 * keeps its old text until Close, so a stream released earlier changes nothing; a file with a
 * second hard link, or in a folder that takes no new file, is written in place instead.
 * TextStreamsTest owns the folder, and two tables put special targets such as links, pipes and
 * devices into it, with a time limit on calls that could block.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/file_descriptor.h"
#include "framework/files/folder_item.h"
#include "framework/files/text_input_stream.h"
#include "framework/files/text_output_stream.h"

namespace {

class TextStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char pattern[] = "/tmp/pressling-streams-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Some tests take the write permission from the folder. It has to come back first, or rm could
  // not remove the files for an ordinary user. This runs even when a test stopped at a failed
  // ASSERT.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    const std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::shared_ptr<FolderItem> Item(const std::string& name) const {
    return std::make_shared<FolderItem>(Path(name));
  }
  // This and ReadFile use the standard streams, so the checks do not depend on the classes under
  // test.
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // A file that cannot be opened gives "", just like an empty one; Listing tells the two apart.
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The names in the folder, so a leftover temporary file shows.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(dir_.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order, so the expected lists have to be written in sorted order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The whole sequence of a successful save. An exception from any step leaves at once and
  // releases the stream without Close.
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

// The string with the NUL needs its length, 3 + 1 + 6 = 10, or it would end after "nul".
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
    // Each case is saved over the one before, so the empty case also shows that no earlier text
    // remains.
    Save("file.txt", c.bytes);
    EXPECT_EQ(ReadFile("file.txt"), c.bytes) << c.shows << ": written";
    EXPECT_EQ(TextInputStream::Open(Item("file.txt"))->ReadAll(), c.bytes) << c.shows << ": read";
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"file.txt"}) << "no temporary file is left";
}

TEST_F(TextStreamsTest, SavingOverAnExistingFileLeavesOnlyTheNewTextAndKeepsItsPermissions) {
  WriteFile("app.js", "a much longer old text that must not show through");
  // 0640 differs both from the 0644 a new file commonly gets and from a private 0600, so neither
  // can pass for the old mode.
  ASSERT_EQ(::chmod(Path("app.js").c_str(), 0640), 0);
  Save("app.js", "new");
  EXPECT_EQ(ReadFile("app.js"), "new");
  struct stat status;
  ASSERT_EQ(::stat(Path("app.js").c_str(), &status), 0);
  // The mask drops the bits for the kind of file and keeps the permissions with the set-id and
  // sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(TextStreamsTest, ANewFileGetsTheUsualPermissions) {
  // The umask belongs to the whole process. It is fixed here so that 0666 less 022 gives 0644
  // anywhere, and put back before the checks, since a failed ASSERT would leave the function
  // early.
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
  // stat would follow the link and describe real.js; only lstat can show that the link itself is
  // still there.
  ASSERT_EQ(::lstat(Path("link.js").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST_F(TextStreamsTest, AStreamReleasedWithoutCloseLeavesTheOldFileAndNoTemporaryFile) {
  WriteFile("app.js", "old text");
  {
    std::shared_ptr<TextOutputStream> out = TextOutputStream::Create(Item("app.js"));
    out->Write("half of the new");
    out->Flush();
    EXPECT_EQ(ReadFile("app.js"), "old text") << "nothing reaches the target before Close";
  }
  EXPECT_EQ(ReadFile("app.js"), "old text");
  EXPECT_EQ(Listing(), std::vector<std::string>{"app.js"});
}

// The only pointer to the stream is a temporary, gone at the end of its statement: the text is
// written but never closed.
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
  // The error is reported twice, in the exception and on the item, and the two must agree.
  IOException e = Caught([&] { TextInputStream::Open(item); });
  EXPECT_EQ(e.ErrorNumber, ENOENT);
  EXPECT_EQ(item->LastErrorCode(), ENOENT);
  EXPECT_EQ(e.Message(), "cannot open \"" + Path("missing.js") + "\": No such file or directory");
}

TEST_F(TextStreamsTest, OpeningAFolderIsAnError) {
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
  std::shared_ptr<FolderItem> item = Item("folder");
  EXPECT_TRUE(item->Exists());
  // On Linux a folder can be opened for reading and only the read fails, yet the error has to come
  // from Open already.
  IOException e = Caught([&] { TextInputStream::Open(item); });
  EXPECT_EQ(e.ErrorNumber, EISDIR);
  EXPECT_EQ(item->LastErrorCode(), EISDIR);
  EXPECT_NE(e.Message().find(Path("folder")), std::string::npos) << e.Message();
}

TEST_F(TextStreamsTest, OpeningAnUnreadableFileNamesThePathAndTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  WriteFile("secret.js", "x");
  ASSERT_EQ(::chmod(Path("secret.js").c_str(), 0), 0);
  std::shared_ptr<FolderItem> item = Item("secret.js");
  IOException e = Caught([&] { TextInputStream::Open(item); });
  EXPECT_EQ(e.ErrorNumber, EACCES);
  EXPECT_EQ(item->LastErrorCode(), EACCES);
  EXPECT_EQ(e.Message(), "cannot open \"" + Path("secret.js") + "\": Permission denied");
}

TEST_F(TextStreamsTest, CreatingInAMissingFolderNamesThePathAndTheReason) {
  std::shared_ptr<FolderItem> item = Item("no/such/folder/out.js");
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

TEST_F(TextStreamsTest, CreatingAReadOnlyFileInAReadOnlyFolderIsAnErrorAndLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder and any file";
  WriteFile("app.js", "old");
  ASSERT_EQ(::chmod(Path("app.js").c_str(), 0444), 0);
  // Both permissions must go. A read-only folder alone would still let a writable file be saved in
  // place, as one of the save cases below shows.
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
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without being root.
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  // The limit goes back before the handler does; the other way round, a write past the cap could
  // end the process through the default action of SIGXFSZ.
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
  // Declared out here with placeholder values, so that the exception outlives the block of the
  // cap.
  IOException e("", 0);
  {
    // The cap holds for every file of the process, a redirected test log included, so the block is
    // small and the checks come after it.
    FileSizeCap cap(16);
    // Only 16 of the 100 bytes fit under the cap. The error must come from Write itself, not wait
    // for Close.
    e = Caught([&] { out->Write(std::string(100, 'x')); });
  }
  EXPECT_EQ(e.ErrorNumber, EFBIG);
  EXPECT_EQ(out->LastErrorCode(), EFBIG);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(e.Message().rfind("cannot write \"" + Path("app.js") + "\": ", 0), 0u) << e.Message();
  out.reset();
  EXPECT_EQ(ReadFile("app.js"), "old text");
  EXPECT_EQ(Listing(), std::vector<std::string>{"app.js"});
}

TEST_F(TextStreamsTest, ANilItemIsANilObjectException) {
  EXPECT_THROW(TextInputStream::Open(nullptr), NilObjectException);
  EXPECT_THROW(TextOutputStream::Create(nullptr), NilObjectException);
}

namespace {

// Runs `call` on a thread of its own. Should it still wait after a while (on the named pipe at
// `pipe`), the test fails instead of hanging: the pipe is opened from its other end, which lets
// the call go on.
void WithoutWaitingOn(const std::string& pipe, const std::function<void()>& call) {
  // Without the async policy the call could be deferred until get(), and there would be no thread
  // to time.
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    ADD_FAILURE() << "still waiting on " << pipe << " after 10 s";
    // Linux opens a named pipe for reading and writing at once without waiting for a partner, so
    // this frees a call that waits for either end. The descriptor stays open while the call
    // finishes.
    FileDescriptor other_end(::open(pipe.c_str(), O_RDWR | O_NONBLOCK));
    done.wait();
  }
  // Rethrows on the test's thread whatever `call` threw, so an unexpected exception is not lost.
  done.get();
}

// The IOException that `call` throws, or none.
std::optional<IOException> Refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const IOException& e) {
    return e;
  }
  return std::nullopt;
}

bool MakeFile(const std::string& path, const std::string& text, mode_t mode) {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the mode can forbid writing. chmod then sets exactly `mode`, which the umask would have
  // reduced at creation.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return ::chmod(path.c_str(), mode) == 0;
}

// A socket's entry in the file system, as a server that has not started listening leaves it.
bool MakeSocketFile(const std::string& path) {
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating zero must both fit into the fixed array, so a path as long as the
  // array is already too long.
  if (!socket.IsOpen() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return ::bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Nothing is returned for a missing path. For a link whose target is missing, the answer depends
// on `follow_links`: the link has a status, its target has none.
std::optional<struct stat> StatusOf(const std::string& path, bool follow_links) {
  struct stat status;
  const int result = follow_links ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) return std::nullopt;
  return status;
}

// Usual Linux file systems allow 255 bytes in a name, so a temporary name made by adding more than
// 5 to this one could not be created. It must stay above the table of save cases, which copies it
// during initialisation.
const std::string kLongName = std::string(247, 'n') + ".js";  // 250 bytes

// What stands in the test's folder before the save; false when it cannot be made here.
bool Nothing(const std::string&) { return true; }
bool OrdinaryFile(const std::string& dir) {
  return MakeFile(dir + "/app.js", "an old, longer text", 0640);
}
// Both names lead to one inode. Putting a new file in the place of app.js would leave the old text
// under other.js.
bool FileWithSecondLink(const std::string& dir) {
  return OrdinaryFile(dir) && ::link((dir + "/app.js").c_str(), (dir + "/other.js").c_str()) == 0;
}
// A new file made by root would belong to root, so owner and group survive only if the save takes
// care of them.
bool FileOfAnotherOwner(const std::string& dir) {
  return MakeFile(dir + "/app.js", "old", 0664) &&
         ::chown((dir + "/app.js").c_str(), 65534, 65534) == 0;
}
// The folder is closed last, as the file has to be made first. It then takes no temporary file,
// while app.js itself can still be written.
bool WritableFileInReadOnlyFolder(const std::string& dir) {
  return MakeFile(dir + "/app.js", "old", 0600) && ::chmod(dir.c_str(), 0500) == 0;
}
bool FileWithLongName(const std::string& dir) {
  return MakeFile(dir + "/" + kLongName, "old", 0644);
}
// A relative target counts from the link's own folder, so made.js is to appear beside the link and
// not in the working directory.
bool DanglingLink(const std::string& dir) {
  return ::symlink("made.js", (dir + "/app.js").c_str()) == 0;
}
bool NamedPipe(const std::string& dir) { return ::mkfifo((dir + "/app.js").c_str(), 0600) == 0; }
bool LinkToNamedPipe(const std::string& dir) {
  return ::mkfifo((dir + "/pipe").c_str(), 0600) == 0 &&
         ::symlink("pipe", (dir + "/app.js").c_str()) == 0;
}
bool Socket(const std::string& dir) { return MakeSocketFile(dir + "/app.js"); }
// Writing to this device would succeed and lose the text, so a save has to refuse it rather than
// rely on an error.
bool Device(const std::string& dir) {
  return ::mknod((dir + "/app.js").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // null
}

enum class Needs { Anyone, Root, NotRoot };
enum class Outcome {
  Saved,         // the text is in the file; mode, owner and group as they were
  SavedInPlace,  // the same, and it is still the same file (the same inode)
  Refused,       // IOException; the target is what it was
};

struct SaveCase {
  const char* test_name;
  Needs needs;
  std::string name;  // what is saved to, in the test's folder
  // Leaves the reason in errno when it returns false; the test then prints it and skips the case.
  bool (*prepare)(const std::string& dir);
  Outcome outcome;
  // Left empty for the refused targets, which have no text to compare.
  std::vector<std::pair<std::string, std::string>> texts;  // files and their text afterwards
  std::vector<std::string> listing;                        // the folder afterwards
};

// clang-format off
const SaveCase kSaveCases[] = {
    {"NoFileYet", Needs::Anyone, "app.js", Nothing, Outcome::Saved,
     {{"app.js", "new"}}, {"app.js"}},
    {"AnOrdinaryFile", Needs::Anyone, "app.js", OrdinaryFile, Outcome::Saved,
     {{"app.js", "new"}}, {"app.js"}},
    {"AFileWithASecondHardLink", Needs::Anyone, "app.js", FileWithSecondLink, Outcome::SavedInPlace,
     {{"app.js", "new"}, {"other.js", "new"}}, {"app.js", "other.js"}},
    {"AFileOfAnotherOwnerAndGroup", Needs::Root, "app.js", FileOfAnotherOwner, Outcome::Saved,
     {{"app.js", "new"}}, {"app.js"}},
    {"AWritableFileInAFolderThatTakesNoNewFile", Needs::NotRoot, "app.js",
     WritableFileInReadOnlyFolder, Outcome::SavedInPlace, {{"app.js", "new"}}, {"app.js"}},
    {"ALongNameWithNoFileYet", Needs::Anyone, kLongName, Nothing, Outcome::Saved,
     {{kLongName, "new"}}, {kLongName}},
    {"ALongNameOverItsFile", Needs::Anyone, kLongName, FileWithLongName, Outcome::Saved,
     {{kLongName, "new"}}, {kLongName}},
    {"ALinkToAFileYetToBeMade", Needs::Anyone, "app.js", DanglingLink, Outcome::Saved,
     {{"made.js", "new"}}, {"app.js", "made.js"}},
    {"ANamedPipe", Needs::Anyone, "app.js", NamedPipe, Outcome::Refused, {}, {"app.js"}},
    {"ALinkToANamedPipe", Needs::Anyone, "app.js", LinkToNamedPipe, Outcome::Refused,
     {}, {"app.js", "pipe"}},
    {"ASocket", Needs::Anyone, "app.js", Socket, Outcome::Refused, {}, {"app.js"}},
    {"ADevice", Needs::Root, "app.js", Device, Outcome::Refused, {}, {"app.js"}},
};
// clang-format on

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.test_name; }

// SetUp runs for each row of the table, so each target is prepared in a folder of its own.
class SaveTarget : public TextStreamsTest, public ::testing::WithParamInterface<SaveCase> {};

}  // namespace

// What is on disk after "new" is saved to each kind of target.
TEST_P(SaveTarget, EndsAsItShould) {
  const SaveCase& c = GetParam();
  const bool root = ::geteuid() == 0;
  if (c.needs == Needs::Root && !root) {
    GTEST_SKIP() << "only root can give a file to another owner or make a device";
  }
  if (c.needs == Needs::NotRoot && root) GTEST_SKIP() << "root may make a file in any folder";
  // Skipped and not failed: making a device, for one, can be forbidden even to root, as in many
  // containers.
  if (!c.prepare(dir_)) GTEST_SKIP() << "cannot be set up here: " << std::strerror(errno);
  const std::string path = Path(c.name);
  // Two views of the same path: the entry itself, which may be a link, and what it leads to.
  // Behind the dangling link only the first has a value.
  const std::optional<struct stat> link_before = StatusOf(path, false);
  const std::optional<struct stat> before = StatusOf(path, true);

  std::optional<IOException> refusal;
  // Refusal runs on the other thread and stores its result here. WithoutWaitingOn returns only
  // after that thread's call is done, so reading `refusal` afterwards is no race.
  WithoutWaitingOn(path, [&] { refusal = Refusal([&] { Save(c.name, "new"); }); });
  ::chmod(dir_.c_str(), 0700);

  if (c.outcome == Outcome::Refused) {
    ASSERT_TRUE(refusal) << "it was saved";
    EXPECT_EQ(refusal->ErrorNumber, EINVAL);
    // The message names the path that was asked for, even when a link there leads to the pipe.
    EXPECT_NE(refusal->Message().find("\"" + path + "\": it is a"), std::string::npos)
        << refusal->Message();
  } else {
    ASSERT_FALSE(refusal) << refusal->Message();
  }
  // Does nothing for a refused target, which matters: reading a named pipe here would wait for a
  // writer.
  for (const auto& [name, text] : c.texts) EXPECT_EQ(ReadFile(name), text) << name;
  EXPECT_EQ(Listing(), c.listing) << "nothing else is left in the folder";

  const std::optional<struct stat> link_after = StatusOf(path, false);
  const std::optional<struct stat> after = StatusOf(path, true);
  // Holds for each outcome, as a saved file is there and a refused target must not have been
  // removed.
  ASSERT_TRUE(link_after);
  if (link_before) {
    EXPECT_EQ(link_after->st_mode & S_IFMT, link_before->st_mode & S_IFMT) << "a link stays one";
  }
  // There was no file to compare with, or only a link that led nowhere.
  if (!before) return;
  ASSERT_TRUE(after);
  EXPECT_EQ(after->st_mode, before->st_mode) << "its kind and mode";
  EXPECT_EQ(after->st_uid, before->st_uid) << "its owner";
  EXPECT_EQ(after->st_gid, before->st_gid) << "its group";
  // For Saved the inode is left open, since a new file may have taken the old one's place.
  if (c.outcome == Outcome::SavedInPlace) {
    EXPECT_EQ(after->st_ino, before->st_ino) << "the same file";
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveTarget, ::testing::ValuesIn(kSaveCases),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                           // This becomes part of the test's name, so it has to be unique in the
                           // table and made of letters, digits or underscores.
                           return std::string(info.param.test_name);
                         });

TEST_F(TextStreamsTest, AFailedWriteInPlaceSaysTheFileMayBeIncomplete) {
  WriteFile("app.js", "old text");
  // The second link is what forces the save to write in place.
  ASSERT_EQ(::link(Path("app.js").c_str(), Path("other.js").c_str()), 0);
  std::shared_ptr<TextOutputStream> out = TextOutputStream::Create(Item("app.js"));
  IOException e("", 0);
  {
    FileSizeCap cap(16);
    e = Caught([&] { out->Write(std::string(100, 'x')); });
  }
  EXPECT_EQ(e.ErrorNumber, EFBIG);
  EXPECT_EQ(e.Message(), "cannot write \"" + Path("app.js") + "\": " + std::strerror(EFBIG) +
                             "; the file may be incomplete");
  out.reset();
  // Read under the other name to show that the shared file itself was changed: its 8 old bytes are
  // gone, and 16 of the 100 new ones arrived.
  EXPECT_EQ(ReadFile("other.js"), std::string(16, 'x')) << "what reached the file stays";
}

namespace {

bool Folder(const std::string& dir) { return ::mkdir((dir + "/app.js").c_str(), 0700) == 0; }

struct OpenCase {
  const char* test_name;
  // Here a false result fails the test instead of skipping it, since none of these targets needs
  // root.
  bool (*prepare)(const std::string& dir);
  std::string path;  // absolute, or in the test's folder
  int error;
  std::string reason;
};

// Each row would go wrong in its own way without a look at the kind of file: a pipe waits for a
// writer, /dev/zero can be read for ever, and a socket fails on Linux with ENXIO, not the EINVAL
// wanted here.
const OpenCase kOpenCases[] = {
    {"ANamedPipe", NamedPipe, "app.js", EINVAL, "it is a named pipe, not a regular file"},
    {"ALinkToANamedPipe", LinkToNamedPipe, "app.js", EINVAL,
     "it is a named pipe, not a regular file"},
    {"ADeviceThatNeverEnds", Nothing, "/dev/zero", EINVAL,
     "it is a character device, not a regular file"},
    {"ASocket", Socket, "app.js", EINVAL, "it is a socket, not a regular file"},
    {"AFolder", Folder, "app.js", EISDIR, std::strerror(EISDIR)},
};

// GoogleTest finds this by the argument's type and prints the case by its name; otherwise it would
// show the bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.test_name; }

class OpenTarget : public TextStreamsTest, public ::testing::WithParamInterface<OpenCase> {};

}  // namespace

// Open refuses what is no regular file at once, naming it, and reads nothing.
TEST_P(OpenTarget, IsRefusedAtOnce) {
  const OpenCase& c = GetParam();
  ASSERT_TRUE(c.prepare(dir_)) << std::strerror(errno);
  const std::string path = c.path[0] == '/' ? c.path : Path(c.path);
  auto item = std::make_shared<FolderItem>(path);
  // Exists is true for any kind of entry, so the refusal below is about the kind and not about a
  // missing path.
  EXPECT_TRUE(item->Exists());
  std::optional<IOException> refusal;
  WithoutWaitingOn(path, [&] { refusal = Refusal([&] { TextInputStream::Open(item); }); });
  ASSERT_TRUE(refusal) << "it was opened";
  EXPECT_EQ(refusal->ErrorNumber, c.error);
  EXPECT_EQ(item->LastErrorCode(), c.error);
  EXPECT_EQ(refusal->Message(), "cannot open \"" + path + "\": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(Targets, OpenTarget, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                           return std::string(info.param.test_name);
                         });

struct NameCase {
  std::string path, name;
};

TEST(FolderItem, NameIsTheLastComponent) {
  // Slashes at the end are passed over before the last component is taken, so "//x//" gives "x". A
  // path of nothing but a slash keeps it.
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
    // The path itself stays as it was given, final slashes included; only Name trims.
    EXPECT_EQ(FolderItem(c.path).NativePath(), c.path);
  }
}
