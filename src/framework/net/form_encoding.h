// The body of a URL-encoded form post: each key and value escaped, pairs joined by "&".
// Pure functions: no I/O. On a worker's thread a long text is encoded a block at a time, and a
// worker that has been killed stops between blocks (Thread::YieldPoint).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "framework/core/dictionary.h"

// The bytes of an encoded form. They are allocated once, at their final size, and written
// once, without being filled with anything first; the body moves, it is never copied.
class FormBody {
 public:
  FormBody() = default;
  // A body moved from is empty.
  FormBody(FormBody&& other) noexcept
      : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}
  FormBody& operator=(FormBody&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  std::string_view View() const { return std::string_view(data(), size_); }
  const char* data() const { return bytes_ ? bytes_.get() : ""; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const FormBody& body, std::string_view bytes) {
    return body.View() == bytes;
  }

 private:
  friend FormBody EncodeForm(const class Dictionary& form);
  friend std::string EscapeFormValue(std::string_view text);
  explicit FormBody(size_t size);  // room for `size` bytes and the encoder's slack, unwritten

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
};

// The 27 reserved characters (percent sign first) become "%" and two upper-case hex digits,
// then each space becomes "+"; every other byte passes unchanged, including tab and the bytes
// of non-ASCII UTF-8 characters.
std::string EscapeFormValue(std::string_view text);

// "key=value" for each entry in the form's order, joined by "&"; empty for an empty form.
FormBody EncodeForm(const Dictionary& form);
