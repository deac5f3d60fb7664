// Inside the framework: opening a path only when it is a regular file, so that a named pipe
// never blocks the caller and a device is never read or written.
#pragma once

#include <string>

#include "framework/core/file_descriptor.h"

namespace regular_file {

// Looks at `path` first, opens it with `access` (O_RDONLY or O_WRONLY) without waiting, should
// a pipe have taken its place since, and looks at what was opened again. Throws IOException
// worded for `operation` and naming `shown` (the path as the user chose it) when the path is
// no regular file or cannot be opened.
FileDescriptor Open(const std::string& path, int access, const char* operation,
                    const std::string& shown);

}  // namespace regular_file
