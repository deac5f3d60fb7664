// The JavaScript document type: built and registered at start-up, released at the end.
#pragma once

#include <memory>
#include <string>

#include "framework/files/file_type.h"

namespace ftJavaScript {

void Initialize();
// The registered type itself (null before start-up).
std::shared_ptr<FileType> JavaScript();
// The dialog filter naming every type of the set: "JavaScript Files;".
std::string All();
// Shutdown: empties the reference, then lets go of the type.
void Release();

}  // namespace ftJavaScript
