/*
 * Answers whether a path exists and what its last component is called.
 */
#include "framework/files/folder_item.h"

#include <sys/stat.h>

#include <utility>

FolderItem::FolderItem(std::string path) : path_(std::move(path)) {}

const ClassInfo& FolderItem::StaticClass() {
  static const ClassInfo info("FolderItem", &Object::StaticClass());
  return info;
}

bool FolderItem::Exists() const {
  struct stat status;
  // stat follows symbolic links, so a link whose target is gone counts as absent.
  return ::stat(path_.c_str(), &status) == 0;
}

// The last component, trailing slashes aside: "/a/b.js" and "/a/b.js/" give "b.js", "/" gives "/".
std::string FolderItem::Name() const {
  const size_t end = path_.find_last_not_of('/');
  if (end == std::string::npos) return path_.empty() ? "" : "/";
  const size_t slash = path_.rfind('/', end);
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // For "/a/b.js/" end is 6, slash 2 and start 3, which gives the four bytes "b.js".
  return path_.substr(start, end + 1 - start);
}
