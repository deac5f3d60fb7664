// Asks for an existing file.
#pragma once

#include "framework/files/folder_item_dialog.h"

class OpenDialog : public FolderItemDialog {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

 protected:
  bool IsSaveDialog() const override { return false; }
};
