// What the two file-type sets share: building one registered type, and releasing it.
#pragma once

#include <memory>

#include "framework/files/file_type.h"

struct FileTypeValues {
  const char* name;
  const char* extensions;
  const char* mac_type;
  const char* mac_creator;
};

// Makes a new type in `held` (letting go of what it held), sets its four values in order and
// registers it by converting it to String.
void InitializeFileType(std::shared_ptr<FileType>& held, const FileTypeValues& values);
// Empties `held` first, then lets go of the type it held.
void ReleaseFileType(std::shared_ptr<FileType>& held);
