// Records every exception that reaches the unhandled-exception report while it lives.
#pragma once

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
      std::lock_guard<std::mutex> lock(mutex_);
      reported_.push_back(e);
    });
  }
  ~ReportedExceptions() { testing_seams::SetExceptionReporter({}); }
  ReportedExceptions(const ReportedExceptions&) = delete;
  ReportedExceptions& operator=(const ReportedExceptions&) = delete;

  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reported_.size();
  }
  // "ClassName: message" of report `i`.
  std::string Describe(size_t i) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return DescribeException(reported_.at(i));
  }

 private:
  mutable std::mutex mutex_;  // guards reported_: written by the reporter, read by the test
  std::vector<std::exception_ptr> reported_;
};
