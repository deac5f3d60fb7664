// Inside the framework: what the runtime's toolkit half (framework/qt) shares with its core.
#pragma once

#include <exception>
#include <functional>

namespace runtime_internal {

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
