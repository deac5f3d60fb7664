// Inside the framework: the seams that tests may have installed (testing.h). Each accessor
// returns an empty function when no seam is installed.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "framework/seams/testing.h"

namespace seams {

// What tests have installed: testing.h's setters write it, the accessors below read it.
struct Installed {
  std::mutex mutex;  // guards the five functions: written by tests, read on any thread
  testing_seams::Resolver resolver;
  testing_seams::DialogAnswerer dialog_answerer;
  std::function<void(const std::string&)> show_url_recorder;
  std::function<void(std::exception_ptr)> exception_reporter;
  std::function<void()> exchange_end_observer;
  // Written by tests, read by the platform clock on any thread.
  std::atomic<int64_t> clock_offset_us{0};
};
Installed& TheInstalled();

// Replaces one of the installed functions.
template <class T>
void Install(T Installed::*field, T value) {
  Installed& installed = TheInstalled();
  std::lock_guard<std::mutex> lock(installed.mutex);
  installed.*field = std::move(value);
}

testing_seams::Resolver Resolver();
testing_seams::DialogAnswerer DialogAnswerer();
std::function<void(const std::string&)> ShowURLRecorder();
std::function<void(std::exception_ptr)> ExceptionReporter();
std::function<void()> ExchangeEndObserver();
int64_t ClockOffsetMicroseconds();

}  // namespace seams
