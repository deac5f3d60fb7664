/*
 * Gives SaveAsDialog its ClassInfo, built on first use, with FolderItemDialog's as parent.
 */
#include "framework/files/save_as_dialog.h"

const ClassInfo& SaveAsDialog::StaticClass() {
  static const ClassInfo info("SaveAsDialog", &FolderItemDialog::StaticClass());
  return info;
}
