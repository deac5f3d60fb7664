/*
 * Keeps the runtime's shared state in one static object, and each function here takes its mutex
 * before touching a field. That mutex is not recursive, so none of them but State may be called
 * while it is held.
 */
#include "framework/runtime/runtime_internal.h"

#include <utility>

namespace runtime_internal {

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

void RecordMainThread() {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.main_thread = std::this_thread::get_id();
}

void SetDefaultReport(std::function<void(std::exception_ptr)> report) {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.default_report = std::move(report);
}

bool FailedBeforeEventLoop() {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.failed_before_loop;
}

void MarkEventLoopStarted() {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.loop_started = true;
}

void ResetRunState() {
  RuntimeState& state = State();
  // Declared outside the locked block: if this is the last reference, the application object is
  // destroyed after the mutex is released.
  std::shared_ptr<Application> app;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    app = std::move(state.app);
    state.loop_started = false;
    state.failed_before_loop = false;
  }
}

}  // namespace runtime_internal
