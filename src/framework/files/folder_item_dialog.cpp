/*
 * Turns the registered types that a filter names into the labels a file dialog lists.
 */
#include "framework/files/folder_item_dialog.h"

#include "framework/files/file_type.h"

const ClassInfo& FolderItemDialog::StaticClass() {
  static const ClassInfo info("FolderItemDialog", &Object::StaticClass());
  return info;
}

std::vector<std::string> DialogNameFilters(const std::string& filter) {
  std::vector<std::string> filters;
  for (const FilterEntry& entry : ResolveFilter(filter)) {
    if (entry.patterns.empty()) continue;
    std::string patterns;
    for (const std::string& pattern : entry.patterns) {
      // The blank goes only between patterns: "*.js" and "*.mjs" become "*.js *.mjs".
      if (!patterns.empty()) patterns += ' ';
      patterns += pattern;
    }
    filters.push_back(entry.name + " (" + patterns + ")");
  }
  return filters;
}
