// A String that two threads share: every read copies it and every write replaces it under
// one mutex, so no reader ever sees half a string.
#pragma once

#include <mutex>
#include <string>
#include <utility>

class SharedString {
 public:
  SharedString() = default;
  SharedString(const SharedString&) = delete;

  SharedString& operator=(std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = std::move(value);
    return *this;
  }
  std::string Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }
  operator std::string() const { return Get(); }
  // Hands the whole string to `edit` under the lock (for an in-place rewrite).
  template <class F>
  void Edit(F&& edit) {
    std::lock_guard<std::mutex> lock(mutex_);
    edit(value_);
  }
  friend bool operator==(const SharedString& a, const std::string& b) { return a.Get() == b; }

 private:
  mutable std::mutex mutex_;
  std::string value_;
};
