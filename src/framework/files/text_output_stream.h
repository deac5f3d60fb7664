// Writes a text file in one piece, keeping the file it replaces what it was.
// Where a rename keeps the file what it was (no file yet, or a regular file with one link
// whose owner and group the new file can take, in a folder that takes a new file), Create
// writes to a new file beside the target and Close puts it in place with one rename: a failed
// write never destroys the old file, and a stream released without Close removes its partial
// file. Otherwise (a second hard link, another owner, a folder that refuses new files) the file
// itself is emptied and written, and a failure says that it may be incomplete. Either way the
// file keeps its mode, owner and group. A link is followed to its file; a folder, a named pipe,
// a device or a socket is refused.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/file_descriptor.h"
#include "framework/core/object.h"
#include "framework/files/folder_item.h"

class TextOutputStream : public Subclass<TextOutputStream, Object> {
 public:
  ~TextOutputStream() override;

  static const ClassInfo& StaticClass();

  // Throws IOException (the item's LastErrorCode as ErrorNumber) when the file cannot be made.
  static std::shared_ptr<TextOutputStream> Create(const std::shared_ptr<FolderItem>& item);
  // Writes the text unchanged, no line ending added; IOException on an error.
  void Write(std::string_view text);
  // Pushes what was written to the disk; IOException on an error.
  void Flush();
  // Puts the file in place; reports no error of its own beyond IOException when the
  // file cannot be put in place.
  void Close();
  int LastErrorCode() const { return last_error_; }

 private:
  // Only Create makes a stream: the key cannot be had outside the class.
  struct Key {
    explicit Key() = default;
  };

 public:
  // `temporary` is the new file that Close renames onto `target`; empty when the stream
  // writes `target` itself.
  TextOutputStream(Key, FileDescriptor fd, std::string target, std::string temporary);

 private:
  // Records `error` as the stream's last error and throws the IOException for it.
  [[noreturn]] void Fail(const char* operation, int error);
  // Closes and removes the temporary file (once); the target is left as it is.
  void Discard();

  FileDescriptor fd_;  // open until Close or Discard
  std::string target_;
  std::string temporary_;   // empty when in place, and once renamed onto the target or removed
  bool may_be_incomplete_;  // written in place and not yet closed: a failure may leave it cut
  bool unsynced_ = false;   // something was written since the last Flush
  int last_error_ = 0;
};
