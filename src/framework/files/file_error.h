// Inside the framework: the IOException of a failed file operation, worded as
// `cannot open "/home/ana/app.js": Permission denied`, with the system's error number.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "framework/core/exceptions.h"

namespace file_error {

// strerror_r comes in two flavours (GNU returns the text, POSIX fills the buffer).
inline const char* Text(const char* gnu_result, const char*) { return gnu_result; }
inline const char* Text(int posix_result, const char* buffer) {
  return posix_result == 0 ? buffer : "unknown error";
}

inline std::string Reason(int error) {
  char buffer[256] = {};
  return Text(strerror_r(error, buffer, sizeof buffer), buffer);
}

inline IOException Make(const char* operation, const std::string& path, int error) {
  return IOException(std::string("cannot ") + operation + " \"" + path + "\": " + Reason(error),
                     error);
}

// What an entry of the file system that is not a regular file is, as a message names it.
inline const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

// The IOException for an entry that is there but is no regular file: a folder is EISDIR; a
// pipe, a device or a socket is EINVAL, and the message says what it is.
inline IOException NotARegularFile(const char* operation, const std::string& path, mode_t mode) {
  if (S_ISDIR(mode)) return Make(operation, path, EISDIR);
  return IOException(std::string("cannot ") + operation + " \"" + path + "\": it is " +
                         KindOf(mode) + ", not a regular file",
                     EINVAL);
}

}  // namespace file_error
