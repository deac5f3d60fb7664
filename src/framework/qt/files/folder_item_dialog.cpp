// The file dialogs on Qt: a modal QFileDialog of its own, unless a test answers instead.
#include "framework/files/folder_item_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "framework/runtime/runtime.h"
#include "framework/seams/seams.h"

namespace {

QStringList NameFilters(const std::string& filter) {
  QStringList filters;
  for (const std::string& name : DialogNameFilters(filter)) {
    filters << QString::fromStdString(name);
  }
  return filters;
}

}  // namespace

std::shared_ptr<FolderItem> FolderItemDialog::ShowModal() {
  CheckMainThread("FolderItemDialog.ShowModal");
  const bool save = purpose_ == Purpose::Save;
  if (testing_seams::DialogAnswerer answer = seams::DialogAnswerer()) {
    const auto kind = save ? testing_seams::DialogKind::Save : testing_seams::DialogKind::Open;
    std::optional<std::string> path = answer(kind, filter_);
    if (!path) return nullptr;
    return std::make_shared<FolderItem>(*path);
  }

  QFileDialog dialog(nullptr);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  dialog.setNameFilters(NameFilters(filter_));
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return nullptr;
  // The path in the file system's own bytes, which need not be UTF-8.
  return std::make_shared<FolderItem>(QFile::encodeName(chosen.first()).toStdString());
}
