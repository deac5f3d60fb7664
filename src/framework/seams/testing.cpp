#include "framework/seams/testing.h"

#include <atomic>
#include <mutex>

#include "framework/seams/seams.h"

namespace {

struct Seams {
  std::mutex mutex;
  testing_seams::Resolver resolver;
  testing_seams::DialogAnswerer dialog_answerer;
  std::function<void(const std::string&)> show_url_recorder;
  std::function<void(std::exception_ptr)> exception_reporter;
};

Seams& TheSeams() {
  static Seams seams;
  return seams;
}

std::atomic<int64_t> clock_offset_us{0};

template <class T>
T Read(T Seams::*field) {
  Seams& s = TheSeams();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.*field;
}

template <class T>
void Write(T Seams::*field, T value) {
  Seams& s = TheSeams();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.*field = std::move(value);
}

}  // namespace

namespace testing_seams {

void SetResolver(Resolver resolver) { Write(&Seams::resolver, std::move(resolver)); }
void SetDialogAnswerer(DialogAnswerer answerer) {
  Write(&Seams::dialog_answerer, std::move(answerer));
}
void SetShowURLRecorder(std::function<void(const std::string&)> recorder) {
  Write(&Seams::show_url_recorder, std::move(recorder));
}
void SetExceptionReporter(std::function<void(std::exception_ptr)> reporter) {
  Write(&Seams::exception_reporter, std::move(reporter));
}
void AdvanceClock(std::chrono::milliseconds by) {
  clock_offset_us += std::chrono::duration_cast<std::chrono::microseconds>(by).count();
}
void ResetSeams() {
  SetResolver({});
  SetDialogAnswerer({});
  SetShowURLRecorder({});
  SetExceptionReporter({});
  clock_offset_us = 0;
}

}  // namespace testing_seams

namespace seams {

testing_seams::Resolver Resolver() { return Read(&Seams::resolver); }
testing_seams::DialogAnswerer DialogAnswerer() { return Read(&Seams::dialog_answerer); }
std::function<void(const std::string&)> ShowURLRecorder() {
  return Read(&Seams::show_url_recorder);
}
std::function<void(std::exception_ptr)> ExceptionReporter() {
  return Read(&Seams::exception_reporter);
}
int64_t ClockOffsetMicroseconds() { return clock_offset_us; }

}  // namespace seams
