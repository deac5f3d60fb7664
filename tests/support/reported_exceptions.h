// Records every exception that reaches the unhandled-exception report while it lives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "framework/runtime/runtime.h"
#include "framework/seams/testing.h"

class ReportedExceptions {
 public:
  ReportedExceptions() {
    testing_seams::SetExceptionReporter([this](std::exception_ptr e) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        reported_.push_back(e);
      }
      changed_.notify_all();
    });
  }
  ~ReportedExceptions() { testing_seams::SetExceptionReporter({}); }
  ReportedExceptions(const ReportedExceptions&) = delete;
  ReportedExceptions& operator=(const ReportedExceptions&) = delete;

  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reported_.size();
  }
  // Waits until `count` exceptions have been reported; false when `timeout` passes first.
  bool WaitForCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return reported_.size() >= count; });
  }
  // "ClassName: message" of report `i`.
  std::string Describe(size_t i) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return DescribeException(reported_.at(i));
  }
  // "ClassName: message" of every report so far, in order.
  std::vector<std::string> Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> messages;
    for (const std::exception_ptr& e : reported_) messages.push_back(DescribeException(e));
    return messages;
  }

 private:
  // Guards reported_: written by the reporter, on any thread; read by the test.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::exception_ptr> reported_;
};
