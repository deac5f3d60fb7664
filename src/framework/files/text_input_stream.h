// Reads a text file. ReadAll returns the file's bytes unchanged (UTF-8 is the default
// encoding; nothing is converted or dropped).
#pragma once

#include <memory>
#include <string>

#include "framework/core/file_descriptor.h"
#include "framework/core/object.h"
#include "framework/files/folder_item.h"

class TextInputStream : public Subclass<TextInputStream, Object> {
 public:
  ~TextInputStream() override;  // closes the file

  static const ClassInfo& StaticClass();

  // Throws IOException (the item's LastErrorCode as ErrorNumber, the path and the system's
  // reason in the message) when the file cannot be opened, and when it is no regular file (a
  // folder, a named pipe, a device, a socket), without waiting on it; NilObjectException when
  // `item` is null.
  static std::shared_ptr<TextInputStream> Open(const std::shared_ptr<FolderItem>& item);
  // The rest of the stream; throws IOException on a read error.
  std::string ReadAll();
  int LastErrorCode() const { return last_error_; }

 private:
  // Only Open makes a stream: the key cannot be had outside the class.
  struct Key {
    explicit Key() = default;
  };

 public:
  TextInputStream(Key, FileDescriptor fd, std::string path);

 private:
  FileDescriptor fd_;
  std::string path_;
  int last_error_ = 0;
};
