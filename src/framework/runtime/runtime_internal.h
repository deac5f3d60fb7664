// Inside the framework: the runtime's state, which its toolkit-free half (runtime.cpp) and its
// toolkit half (framework/qt/runtime/runtime.cpp) share.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/runtime/runtime.h"

namespace runtime_internal {

struct RuntimeState {
  std::mutex mutex;  // guards everything below
  std::thread::id main_thread = std::this_thread::get_id();
  std::vector<const ClassInfo*> classes;
  ExceptionHelper helper = nullptr;
  std::shared_ptr<Application> app;
  std::function<void(std::exception_ptr)> default_report;
  bool loop_started = false;
  bool failed_before_loop = false;
};
// The process's one RuntimeState, made on first use.
RuntimeState& State();

// Makes the calling thread the main thread.
void RecordMainThread();
// How an unhandled exception is shown when no test has installed a reporter.
void SetDefaultReport(std::function<void(std::exception_ptr)> report);
// Start-up failures: true once an exception has been reported before the event loop ran.
bool FailedBeforeEventLoop();
void MarkEventLoopStarted();
// Forgets the application object and the start-up failure (shutdown).
void ResetRunState();

}  // namespace runtime_internal
