/*
 * Builds a file type into a pointer the caller owns, and releases it later.
 */
#include "app/file_type_set.h"

#include <utility>

void InitializeFileType(std::shared_ptr<FileType>& held, const FileTypeValues& values) {
  held = std::make_shared<FileType>();
  held->SetName(values.name);
  held->SetExtensions(values.extensions);
  held->SetMacType(values.mac_type);
  held->SetMacCreator(values.mac_creator);
  static_cast<void>(held->Operator_Convert());
}

void ReleaseFileType(std::shared_ptr<FileType>& held) {
  // Ownership moves to a local, so code run by the destructor already finds `held` null.
  std::shared_ptr<FileType> released = std::move(held);
  held = nullptr;
  released.reset();
}
