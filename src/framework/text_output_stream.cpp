#include "framework/text_output_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "framework/exceptions.h"
#include "framework/file_error.h"

namespace {

constexpr int kNameAttempts = 100;

// Six letters or digits, for a temporary name no other writer is likely to pick.
std::string RandomSuffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kAlphabet[pick(generator)];
  return suffix;
}

// Where the text really goes: a symbolic link to a file is followed, so saving through it
// replaces the file it points to and keeps the link.
std::string ResolveTarget(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// The folder that holds `path`, for making its rename durable.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

TextOutputStream::TextOutputStream(Key, FileDescriptor fd, std::string target,
                                   std::string temporary)
    : fd_(std::move(fd)), target_(std::move(target)), temporary_(std::move(temporary)) {}

TextOutputStream::~TextOutputStream() { Discard(); }

const ClassInfo& TextOutputStream::StaticClass() {
  static const ClassInfo info("TextOutputStream", &Object::StaticClass());
  return info;
}

std::shared_ptr<TextOutputStream> TextOutputStream::Create(
    const std::shared_ptr<FolderItem>& item) {
  if (!item) throw NilObjectException("cannot create a text file: the folder item is nil");
  const std::string& path = item->NativePath();
  auto fail = [&](int error) {
    item->SetLastErrorCode(error);
    throw file_error::Make("create", path, error);
  };
  const std::string target = ResolveTarget(path);

  // A file that is already there keeps its permissions; a new one gets those of any new file
  // (0666 less the umask, which open applies).
  mode_t keep_mode = 0;
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) fail(EISDIR);
    keep_mode = existing.st_mode & 07777;
  }

  FileDescriptor fd;
  std::string temporary;
  for (int attempt = 0; attempt < kNameAttempts && !fd.IsOpen(); ++attempt) {
    temporary = target + "." + RandomSuffix();
    fd.Reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.IsOpen() && errno != EEXIST) fail(errno);
  }
  if (!fd.IsOpen()) fail(EEXIST);
  if (keep_mode != 0 && ::fchmod(fd.Get(), keep_mode) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(error);
  }
  item->SetLastErrorCode(0);
  return std::make_shared<TextOutputStream>(Key(), std::move(fd), target, temporary);
}

void TextOutputStream::Fail(const char* operation, int error) {
  last_error_ = error;
  throw file_error::Make(operation, target_, error);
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
  if (temporary_.empty()) return;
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
