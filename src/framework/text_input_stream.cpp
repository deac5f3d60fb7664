/*
 * Opens a text file and returns its bytes unconverted in one string. Open checks the item and the
 * file, records the outcome as the item's error code and hands the descriptor to the stream.
 * ReadAll continues from the descriptor's position, so a second call on an ordinary file normally
 * returns an empty string.
 */
#include "framework/text_input_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "framework/exceptions.h"
#include "framework/file_error.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

TextInputStream::TextInputStream(Key, FileDescriptor fd, std::string path)
    : fd_(std::move(fd)), path_(std::move(path)) {}

TextInputStream::~TextInputStream() = default;

const ClassInfo& TextInputStream::StaticClass() {
  static const ClassInfo info("TextInputStream", &Object::StaticClass());
  return info;
}

std::shared_ptr<TextInputStream> TextInputStream::Open(const std::shared_ptr<FolderItem>& item) {
  if (!item) throw NilObjectException("cannot open a text file: the folder item is nil");
  const std::string& path = item->NativePath();
  // Takes the error by value, so nothing called here can change it before the exception is made.
  auto fail = [&](int error) {
    item->SetLastErrorCode(error);
    throw file_error::Make("open", path, error);
  };
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen()) fail(errno);
  // A folder opens like a file but cannot be read as one; say so now rather than at ReadAll.
  struct stat status;
  if (::fstat(fd.Get(), &status) != 0) fail(errno);
  if (S_ISDIR(status.st_mode)) fail(EISDIR);
  item->SetLastErrorCode(0);
  return std::make_shared<TextInputStream>(Key(), std::move(fd), path);
}

std::string TextInputStream::ReadAll() {
  std::string text;
  struct stat status;
  // The size only spares reallocations; a file that has grown or reports 0 is still read to its
  // end.
  if (::fstat(fd_.Get(), &status) == 0 && status.st_size > 0) {
    text.reserve(static_cast<size_t>(status.st_size));
  }
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), buffer, sizeof buffer);
    if (got == 0) return text;
    if (got < 0) {
      // A signal interrupted the read before it delivered any bytes, so trying again loses
      // nothing.
      if (errno == EINTR) continue;
      last_error_ = errno;
      throw file_error::Make("read", path_, last_error_);
    }
    text.append(buffer, static_cast<size_t>(got));
  }
}
