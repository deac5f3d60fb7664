// A String that two threads share, held as one buffer that is never changed once written. A
// write replaces the buffer under a mutex; a reader takes the buffer itself (Share) or a copy of
// it (Get). No reader ever sees half a string, and a large text can pass to another owner
// without being copied.
#pragma once

#include <atomic>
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
    return *this;  // the old buffer goes with `buffer`, after the lock
  }

  // The current buffer, shared: no copy is made.
  SharedText Share() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }
  // A copy of the current text.
  std::string Get() const { return *Share(); }
  operator std::string() const { return Get(); }
  bool Empty() const { return Share()->empty(); }

  // Moves the text out and leaves the empty string. The bytes are copied only when another
  // owner still shares the buffer; otherwise they move.
  std::string Take() {
    auto empty = std::make_shared<std::string>();
    std::shared_ptr<std::string> taken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      taken = std::exchange(value_, std::move(empty));
    }
    // A count of 1 here means nobody else holds the buffer, and nobody can reach it any more:
    // the only way to it was value_. The fence orders the last other owner's reads (before its
    // release of the count) ahead of the move.
    if (taken.use_count() == 1) {
      std::atomic_thread_fence(std::memory_order_acquire);
      return std::move(*taken);
    }
    return *taken;
  }

  friend bool operator==(const SharedString& a, const std::string& b) { return *a.Share() == b; }

 private:
  mutable std::mutex mutex_;
  // Replaced whole, never written through once shared.
  std::shared_ptr<std::string> value_ = std::make_shared<std::string>();
};
