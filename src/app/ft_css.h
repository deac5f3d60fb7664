// The CSS document type: built and registered at start-up, released at the end.
#pragma once

#include <string>

namespace ftCSS {

void Initialize();
// The dialog filter naming every type of the set: "CSS Files;".
std::string All();
// Shutdown: empties the reference, then lets go of the type.
void Release();

}  // namespace ftCSS
