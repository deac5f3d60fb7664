// A String that two threads share, held as one buffer that is never changed once written. A
// write replaces the buffer under a mutex; a reader takes the buffer itself (Share) or a copy of
// it (Get). No reader ever sees half a string, and a large text can pass to another owner
// without being copied.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

// An immutable text that several owners may hold at once; never null where it is handed out.
using SharedText = std::shared_ptr<const std::string>;

class SharedString {
 public:
  SharedString() = default;
  SharedString(const SharedString&) = delete;
  SharedString& operator=(const SharedString&) = delete;

  SharedString& operator=(std::string value) {
    auto buffer = std::make_shared<std::string>(std::move(value));
    std::lock_guard<std::mutex> lock(mutex_);
    value_.swap(buffer);
    handed_out_ = false;
    return *this;  // the old buffer goes with `buffer`, after the lock
  }

  // The current buffer, shared: no copy is made.
  SharedText Share() const {
    std::lock_guard<std::mutex> lock(mutex_);
    handed_out_ = true;
    return value_;
  }
  // A copy of the current text.
  std::string Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return *value_;
  }
  operator std::string() const { return Get(); }
  bool Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_->empty();
  }

  // Moves the text out and leaves the empty string. The bytes move when the buffer has not
  // been shared since it was written; otherwise another owner may still read them, and they
  // are copied.
  std::string Take() {
    std::shared_ptr<std::string> taken = std::make_shared<std::string>();
    bool shared;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      taken.swap(value_);
      shared = std::exchange(handed_out_, false);
    }
    if (shared) return *taken;
    return std::move(*taken);
  }

  friend bool operator==(const SharedString& a, const std::string& b) { return a.Get() == b; }

 private:
  mutable std::mutex mutex_;
  // Replaced whole, never written through once handed out.
  std::shared_ptr<std::string> value_ = std::make_shared<std::string>();
  mutable bool handed_out_ = false;  // Share has given value_ away since it was written
};
