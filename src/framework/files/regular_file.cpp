/*
 * Checks the path by name before the open and the descriptor after it, so what is returned is a
 * regular file even if the path was replaced in between.
 */
#include "framework/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "framework/files/file_error.h"

namespace regular_file {

FileDescriptor Open(const std::string& path, int access, const char* operation,
                    const std::string& shown) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) throw file_error::Make(operation, shown, errno);
  if (!S_ISREG(status.st_mode)) throw file_error::NotARegularFile(operation, shown, status.st_mode);
  // If a terminal has taken the file's place by now, O_NOCTTY keeps it from becoming the process's
  // controlling terminal.
  FileDescriptor fd(::open(path.c_str(), access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.IsOpen()) throw file_error::Make(operation, shown, errno);
  if (::fstat(fd.Get(), &status) != 0) throw file_error::Make(operation, shown, errno);
  if (!S_ISREG(status.st_mode)) throw file_error::NotARegularFile(operation, shown, status.st_mode);
  // Reads and writes of a regular file wait for the disk as they always do.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  // Clears O_NONBLOCK alone; the other status flags go back as they were read.
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw file_error::Make(operation, shown, errno);
  }
  return fd;
}

}  // namespace regular_file
