// The toolkit-free half of the runtime: the main thread, the class registry, the exception
// helper and the path of unhandled exceptions. The rest is in framework/qt/runtime_qt.cpp.
#include "framework/runtime/runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/runtime/application.h"
#include "framework/runtime/runtime_internal.h"
#include "framework/seams/seams.h"

namespace {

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

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

void RegisterLocked(RuntimeState& state, const ClassInfo& info) {
  if (std::find(state.classes.begin(), state.classes.end(), &info) != state.classes.end()) return;
  if (info.Base() != nullptr) RegisterLocked(state, *info.Base());
  state.classes.push_back(&info);
}

void CallStdFunction(void* code) { (*static_cast<const std::function<void()>*>(code))(); }

}  // namespace

std::string DescribeException(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const RuntimeException& e) {
    return std::string(e.ClassName()) + ": " + e.what();
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  } catch (...) {
    return "an exception of an unknown class";
  }
}

void RegisterClass(const ClassInfo& info) {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  RegisterLocked(state, info);
}

std::vector<const ClassInfo*> RegisteredClasses() {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.classes;
}

void RuntimeSetExceptionHelper(ExceptionHelper helper) {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.helper = helper;
}

void CallProgramCode(const std::function<void()>& code) {
  ExceptionHelper helper;
  {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    helper = state.helper;
  }
  std::exception_ptr escaped;
  try {
    if (helper != nullptr) {
      escaped = helper(&CallStdFunction, const_cast<std::function<void()>*>(&code));
    } else {
      code();
    }
  } catch (...) {
    // Not a RuntimeException (or no helper installed): the platform reports it all the same
    // rather than let it unwind through the toolkit.
    escaped = std::current_exception();
  }
  if (escaped) UnhandledException(escaped);
}

void RuntimeInitExternalClasses() {}
void InitPluginEntrypoints() {}

void RuntimeRegisterAppObject(std::shared_ptr<Application> app) {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.app = std::move(app);
}

std::shared_ptr<Application> AppObject() {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.app;
}

void UnhandledException(std::exception_ptr exception) {
  if (!exception) return;
  std::function<void(std::exception_ptr)> report = seams::ExceptionReporter();
  {
    RuntimeState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.loop_started) state.failed_before_loop = true;
    if (!report) report = state.default_report;
  }
  if (report) {
    report(exception);
    return;
  }
  std::fprintf(stderr, "Unhandled %s\n", DescribeException(exception).c_str());
}

bool IsMainThread() {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return std::this_thread::get_id() == state.main_thread;
}

void CheckMainThread(const char* operation) {
  if (IsMainThread()) return;
  throw ThreadAccessingUIException(std::string(operation) + " can only be used on the main thread");
}

namespace runtime_internal {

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
  std::shared_ptr<Application> app;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    app = std::move(state.app);
    state.loop_started = false;
    state.failed_before_loop = false;
  }
}

}  // namespace runtime_internal
