/*
 * Holds the one set of installed seams and hands out copies of its functions, each taken under the
 * mutex. The caller runs its copy after the lock is released, so a seam may itself install or
 * reset seams without deadlock.
 */
#include "framework/seams/seams.h"

namespace seams {
namespace {

template <class T>
T Read(T Installed::*field) {
  Installed& installed = TheInstalled();
  std::lock_guard<std::mutex> lock(installed.mutex);
  return installed.*field;
}

}  // namespace

Installed& TheInstalled() {
  static Installed installed;
  return installed;
}

testing_seams::Resolver Resolver() { return Read(&Installed::resolver); }
testing_seams::DialogAnswerer DialogAnswerer() { return Read(&Installed::dialog_answerer); }
std::function<void(const std::string&)> ShowURLRecorder() {
  return Read(&Installed::show_url_recorder);
}
std::function<void(std::exception_ptr)> ExceptionReporter() {
  return Read(&Installed::exception_reporter);
}
std::function<void()> ExchangeEndObserver() { return Read(&Installed::exchange_end_observer); }
// An atomic, so it is read without the mutex.
int64_t ClockOffsetMicroseconds() { return TheInstalled().clock_offset_us; }

}  // namespace seams
