/*
 * Keeps one CSS type in a file-local pointer that Initialize fills and Release empties; All reads
 * only the constant.
 */
#include "app/ft_css.h"

#include <memory>

#include "app/file_type_set.h"

namespace ftCSS {
namespace {

std::shared_ptr<FileType> pCSS;  // main thread only

constexpr FileTypeValues kCSS = {"CSS Files", ".css", "CSS", "????"};

}  // namespace

void Initialize() { InitializeFileType(pCSS, kCSS); }
std::string All() { return std::string(kCSS.name) + ";"; }
void Release() { ReleaseFileType(pCSS); }

}  // namespace ftCSS
