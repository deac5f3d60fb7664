// Asks for a name and place to save to.
#pragma once

#include "framework/files/folder_item_dialog.h"

class SaveAsDialog : public FolderItemDialog {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

 protected:
  bool IsSaveDialog() const override { return true; }
};
