// Asks for an existing file.
#pragma once

#include "framework/files/folder_item_dialog.h"

class OpenDialog : public Subclass<OpenDialog, FolderItemDialog> {
 public:
  OpenDialog() : Subclass(Purpose::Open) {}
  static const ClassInfo& StaticClass();
};
