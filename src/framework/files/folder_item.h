// A place in the file system, by path.
#pragma once

#include <memory>
#include <string>

#include "framework/core/object.h"

class FolderItem : public Subclass<FolderItem, Object> {
 public:
  explicit FolderItem(std::string path);

  static const ClassInfo& StaticClass();

  bool Exists() const;
  const std::string& NativePath() const { return path_; }
  std::string Name() const;
  // The system's error number of the last operation that failed on this item (0: none).
  int LastErrorCode() const { return last_error_; }
  void SetLastErrorCode(int code) const { last_error_ = code; }

 private:
  std::string path_;
  mutable int last_error_ = 0;
};

template <class T>
bool IsNull(const std::shared_ptr<T>& object) {
  return object == nullptr;
}
