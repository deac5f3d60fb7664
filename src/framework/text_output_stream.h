// Writes a new text file in one piece. Create writes to a new file beside the target and
// Close puts it in place with one rename, so a failed write never destroys a file that was
// already there; a stream released without Close removes its partial file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/folder_item.h"
#include "framework/object.h"

class TextOutputStream : public Object {
 public:
  ~TextOutputStream() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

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
  TextOutputStream(int fd, std::string target, std::string temporary);
  int fd_;
  std::string target_;
  std::string temporary_;
  int last_error_ = 0;
};
