// Inside the framework: the IOException of a failed file operation, worded as
// `cannot open "/home/ana/app.js": Permission denied`, with the system's error number.
#pragma once

#include <cstring>
#include <string>

#include "framework/exceptions.h"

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

}  // namespace file_error
