#include "framework/files/text_output_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "framework/core/exceptions.h"
#include "framework/files/file_error.h"
#include "framework/files/regular_file.h"

namespace {

constexpr int kNameAttempts = 100;
// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kLinkHops = 40;
// What a temporary name adds to the target's: a dot and the random suffix.
constexpr size_t kSuffixLength = 1 + 6;

// Six letters or digits, for a temporary name no other writer is likely to pick.
std::string RandomSuffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(kSuffixLength - 1, ' ');
  for (char& c : suffix) c = kAlphabet[pick(generator)];
  return suffix;
}

// The folder that holds `path`, for making its rename durable.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Where the text really goes: a symbolic link is followed, link after link, to its file, or to
// where that file is to be made when it does not exist yet. Saving through a link thus writes
// the file it points to and keeps the link. Sets `error` (ELOOP, or readlink's) on failure.
std::string FollowLinks(const std::string& path, int& error) {
  std::string target = path;
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
    if (length < 0 || static_cast<size_t>(length) == sizeof link) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return target;
    }
    const std::string points_to(link, static_cast<size_t>(length));
    target = points_to.front() == '/' ? points_to : Folder(target) + "/" + points_to;
  }
  error = ELOOP;
  return target;
}

// The temporary names for `target` without their random suffix: the target's path, its name
// cut short where the name and the suffix would not fit in a name of the folder (never inside
// a UTF-8 sequence).
std::string TemporaryStem(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  long name_max = ::pathconf(Folder(target).c_str(), _PC_NAME_MAX);
  if (name_max <= 0) name_max = NAME_MAX;
  const size_t room = static_cast<size_t>(name_max) > kSuffixLength
                          ? static_cast<size_t>(name_max) - kSuffixLength
                          : 0;
  size_t cut = target.size() - name_start;
  if (cut <= room) return target;
  cut = room;
  while (cut > 0 && (static_cast<unsigned char>(target[name_start + cut]) & 0xC0) == 0x80) --cut;
  return target.substr(0, name_start + cut);
}

// Makes the new file beside `target` that Close renames onto it. With `existing` (the file
// there now) the new file takes its owner, group and mode; without, it gets those of any new
// file (0666 less the umask, which open applies). Returns 0 or the error number: EPERM when
// the new file cannot have the old one's owner or group.
int MakeReplacement(const std::string& target, const struct stat* existing, FileDescriptor& fd,
                    std::string& temporary) {
  const std::string stem = TemporaryStem(target);
  for (int attempt = 0; attempt < kNameAttempts && !fd.IsOpen(); ++attempt) {
    temporary = stem + "." + RandomSuffix();
    fd.Reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.IsOpen() && errno != EEXIST) return errno;
  }
  if (!fd.IsOpen()) return EEXIST;
  if (existing == nullptr) return 0;
  // The owner before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
  int error = 0;
  struct stat made;
  if (::fstat(fd.Get(), &made) != 0) {
    error = errno;
  } else if ((made.st_uid != existing->st_uid || made.st_gid != existing->st_gid) &&
             ::fchown(fd.Get(), existing->st_uid, existing->st_gid) != 0) {
    error = errno;
  } else if (::fchmod(fd.Get(), existing->st_mode & 07777) != 0) {
    error = errno;
  }
  if (error != 0) {
    fd.Reset();
    ::unlink(temporary.c_str());
    temporary.clear();
  }
  return error;
}

// A replacement that failed for one of these reasons can still be saved in place: the folder
// takes no new file, or the new file could not have the old one's owner and group.
bool CanWriteInPlaceInstead(int error) { return error == EACCES || error == EPERM; }

}  // namespace

TextOutputStream::TextOutputStream(Key, FileDescriptor fd, std::string target,
                                   std::string temporary)
    : fd_(std::move(fd)),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      may_be_incomplete_(temporary_.empty()) {}

TextOutputStream::~TextOutputStream() { Discard(); }

const ClassInfo& TextOutputStream::StaticClass() {
  static const ClassInfo info("TextOutputStream", &Object::StaticClass());
  return info;
}

// A new file and a rename where that keeps the file what it was; the file itself otherwise.
std::shared_ptr<TextOutputStream> TextOutputStream::Create(
    const std::shared_ptr<FolderItem>& item) {
  if (!item) throw NilObjectException("cannot create a text file: the folder item is nil");
  const std::string& path = item->NativePath();
  try {
    int error = 0;
    const std::string target = FollowLinks(path, error);
    if (error != 0) throw file_error::Make("create", path, error);

    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) throw file_error::Make("create", path, errno);
    if (exists && !S_ISREG(existing.st_mode)) {
      throw file_error::NotARegularFile("create", path, existing.st_mode);
    }
    if (!exists || existing.st_nlink == 1) {
      FileDescriptor fd;
      std::string temporary;
      error = MakeReplacement(target, exists ? &existing : nullptr, fd, temporary);
      if (error == 0) {
        item->SetLastErrorCode(0);
        return std::make_shared<TextOutputStream>(Key(), std::move(fd), target, temporary);
      }
      if (!exists || !CanWriteInPlaceInstead(error)) throw file_error::Make("create", path, error);
    }

    FileDescriptor fd = regular_file::Open(target, O_WRONLY, "create", path);
    if (::ftruncate(fd.Get(), 0) != 0) throw file_error::Make("create", path, errno);
    item->SetLastErrorCode(0);
    return std::make_shared<TextOutputStream>(Key(), std::move(fd), target, std::string());
  } catch (const IOException& e) {
    item->SetLastErrorCode(e.ErrorNumber);
    throw;
  }
}

void TextOutputStream::Fail(const char* operation, int error) {
  last_error_ = error;
  const IOException failure = file_error::Make(operation, target_, error);
  if (!may_be_incomplete_) throw failure;
  throw IOException(failure.Message() + "; the file may be incomplete", error);
}

void TextOutputStream::Write(std::string_view text) {
  if (!fd_.IsOpen()) Fail("write", EBADF);
  while (!text.empty()) {
    const ssize_t put = ::write(fd_.Get(), text.data(), text.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
    }
    text.remove_prefix(static_cast<size_t>(put));
    unsynced_ = true;
  }
}

void TextOutputStream::Flush() {
  if (!fd_.IsOpen()) Fail("flush", EBADF);
  if (::fsync(fd_.Get()) != 0) Fail("flush", errno);
  unsynced_ = false;
}

// The text reaches the disk before the rename, so a crash leaves the old file or the new one,
// never an empty one in its place.
void TextOutputStream::Close() {
  if (!fd_.IsOpen()) return;
  if (temporary_.empty()) {
    // Written in place: the file is complete once it is on the disk.
    if (unsynced_ && ::fsync(fd_.Get()) != 0) {
      const int error = errno;
      fd_.Reset();
      Fail("save", error);
    }
    if (::close(fd_.Release()) != 0) Fail("save", errno);
    may_be_incomplete_ = false;
    return;
  }
  auto fail = [this](int error) {
    Discard();
    Fail("save", error);
  };
  if (unsynced_ && ::fsync(fd_.Get()) != 0) fail(errno);
  if (::close(fd_.Release()) != 0) fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
  FileDescriptor folder(::open(Folder(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) ::fsync(folder.Get());  // best effort: the file is in place already
}

void TextOutputStream::Discard() {
  fd_.Reset();
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}
