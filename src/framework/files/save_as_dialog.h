// Asks for a name and place to save to.
#pragma once

#include "framework/files/folder_item_dialog.h"

class SaveAsDialog : public Subclass<SaveAsDialog, FolderItemDialog> {
 public:
  SaveAsDialog() : Subclass(Purpose::Save) {}
  static const ClassInfo& StaticClass();
};
