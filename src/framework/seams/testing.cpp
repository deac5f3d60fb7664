/*
 * Installs the seams that tests use: each setter replaces one function under the shared mutex,
 * while the clock offset is an atomic changed directly. Passing an empty function removes a seam,
 * which is how ResetSeams clears them.
 */
#include "framework/seams/testing.h"

#include <utility>

#include "framework/seams/seams.h"

namespace testing_seams {

using seams::Install;
using seams::Installed;

void SetResolver(Resolver resolver) { Install(&Installed::resolver, std::move(resolver)); }
void SetDialogAnswerer(DialogAnswerer answerer) {
  Install(&Installed::dialog_answerer, std::move(answerer));
}
void SetShowURLRecorder(std::function<void(const std::string&)> recorder) {
  Install(&Installed::show_url_recorder, std::move(recorder));
}
void SetExceptionReporter(std::function<void(std::exception_ptr)> reporter) {
  Install(&Installed::exception_reporter, std::move(reporter));
}
void SetExchangeEndObserver(std::function<void()> observer) {
  Install(&Installed::exchange_end_observer, std::move(observer));
}
void AdvanceClock(std::chrono::milliseconds by) {
  // Calls add up, in microseconds: 1500 ms and then 500 ms give 2000000.
  seams::TheInstalled().clock_offset_us +=
      std::chrono::duration_cast<std::chrono::microseconds>(by).count();
}
void ResetSeams() {
  SetResolver({});
  SetDialogAnswerer({});
  SetShowURLRecorder({});
  SetExceptionReporter({});
  SetExchangeEndObserver({});
  seams::TheInstalled().clock_offset_us = 0;
}

}  // namespace testing_seams
