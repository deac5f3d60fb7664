/*
 * Defines OpenDialog's class record, with FolderItemDialog's as its base.
 */
#include "framework/files/open_dialog.h"

const ClassInfo& OpenDialog::StaticClass() {
  static const ClassInfo info("OpenDialog", &FolderItemDialog::StaticClass());
  return info;
}
