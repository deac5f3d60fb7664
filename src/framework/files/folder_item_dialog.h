// A modal file dialog of its own (not attached to a window). Filter names registered file
// types, separated by ";".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/object.h"
#include "framework/files/folder_item.h"

class FolderItemDialog : public Subclass<FolderItemDialog, Object> {
 public:
  static const ClassInfo& StaticClass();

  std::string Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  // Shows the dialog and returns the chosen item, or null when the user cancels.
  std::shared_ptr<FolderItem> ShowModal();

 protected:
  // What the dialog asks for: an existing file, or a name and place to save to.
  enum class Purpose { Open, Save };
  explicit FolderItemDialog(Purpose purpose) : purpose_(purpose) {}

 private:
  Purpose purpose_;
  std::string filter_;
};

// The name filters a file dialog offers for `filter`: one per registered type it names, as
// "JavaScript Files (*.js)", and nothing else. Types without extensions are left out.
std::vector<std::string> DialogNameFilters(const std::string& filter);
