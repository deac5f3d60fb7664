/*
 * Opens a folder item's path as a stream and reads it to its end in chunks. Open leaves its
 * outcome on the item, 0 or the error number, while a failed read is recorded on the stream
 * instead.
 */
#include "framework/files/text_input_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "framework/core/exceptions.h"
#include "framework/files/file_error.h"
#include "framework/files/regular_file.h"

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

// Only a regular file is read: a named pipe would block the open (or the read) until some
// writer came along, and a device such as /dev/zero would be read for ever.
std::shared_ptr<TextInputStream> TextInputStream::Open(const std::shared_ptr<FolderItem>& item) {
  if (!item) throw NilObjectException("cannot open a text file: the folder item is nil");
  const std::string& path = item->NativePath();
  try {
    auto stream = std::make_shared<TextInputStream>(
        Key(), regular_file::Open(path, O_RDONLY, "open", path), path);
    item->SetLastErrorCode(0);
    return stream;
  } catch (const IOException& e) {
    item->SetLastErrorCode(e.ErrorNumber);
    throw;
  }
}

std::string TextInputStream::ReadAll() {
  std::string text;
  struct stat status;
  // The size only spares reallocations: if fstat fails, or the file grows or shrinks meanwhile,
  // the result is still right, because the loop runs until read returns 0.
  if (::fstat(fd_.Get(), &status) == 0 && status.st_size > 0) {
    text.reserve(static_cast<size_t>(status.st_size));
  }
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), buffer, sizeof buffer);
    if (got == 0) return text;
    if (got < 0) {
      if (errno == EINTR) continue;
      last_error_ = errno;
      // The text gathered so far is lost with the exception, and the file position stays past it,
      // so a second call would not return those bytes.
      throw file_error::Make("read", path_, last_error_);
    }
    text.append(buffer, static_cast<size_t>(got));
  }
}
