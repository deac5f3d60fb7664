/*
 * Keeps one JavaScript type in a file-local pointer between Initialize and Release.
 */
#include "app/ft_javascript.h"

#include "app/file_type_set.h"

namespace ftJavaScript {
namespace {

std::shared_ptr<FileType> pJavaScript;  // main thread only

constexpr FileTypeValues kJavaScript = {"JavaScript Files", ".js;", "JAVA", "????"};

}  // namespace

void Initialize() { InitializeFileType(pJavaScript, kJavaScript); }
// Returns shared ownership, so a caller's copy keeps the type alive after Release.
std::shared_ptr<FileType> JavaScript() { return pJavaScript; }
std::string All() { return std::string(kJavaScript.name) + ";"; }
void Release() { ReleaseFileType(pJavaScript); }

}  // namespace ftJavaScript
