// The toolkit-free half of the runtime: the main thread, the class registry, the exception
// helper and the path of unhandled exceptions. The rest is in framework/qt/runtime/runtime.cpp.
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

using runtime_internal::RuntimeState;
using runtime_internal::State;

namespace {

// The caller must hold state.mutex. The lock is taken in RegisterClass and not here because this
// function calls itself, and a std::mutex cannot be locked twice by one thread.
void RegisterLocked(RuntimeState& state, const ClassInfo& info) {
  // Compares addresses, not names: two ClassInfo objects with the same name would both be kept.
  if (std::find(state.classes.begin(), state.classes.end(), &info) != state.classes.end()) return;
  if (info.Base() != nullptr) RegisterLocked(state, *info.Base());
  state.classes.push_back(&info);
}

// Gives a std::function the plain function-and-pointer shape that an ExceptionHelper takes; `code`
// must point to a live std::function<void()>.
void CallStdFunction(void* code) { (*static_cast<const std::function<void()>*>(code))(); }

}  // namespace

// Rethrows the exception to find its type, so the pointer must not be null. RuntimeException is
// tried first so that its own class name leads the text.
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
    // Copied so that the lock is released before the program's code runs; that code may call
    // RegisterClass or IsMainThread, which take the same mutex.
    helper = state.helper;
  }
  std::exception_ptr escaped;
  try {
    if (helper != nullptr) {
      // The helper hands back the exception it caught, or null when the code ended normally. The
      // const_cast only fits the void* parameter; CallStdFunction restores the const.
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
    // Recorded even when a reporter handles the exception, since a failure during start-up decides
    // the status RuntimeShutdown returns.
    if (!state.loop_started) state.failed_before_loop = true;
    // A reporter from the seams wins over the default one; stderr is used when neither is set.
    if (!report) report = state.default_report;
  }
  if (report) {
    // Called with the lock released, because the message box report calls IsMainThread, which
    // locks the same mutex.
    report(exception);
    return;
  }
  std::fprintf(stderr, "Unhandled %s\n", DescribeException(exception).c_str());
}

// Takes state.mutex, so it must not be called by code that already holds it.
bool IsMainThread() {
  RuntimeState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return std::this_thread::get_id() == state.main_thread;
}

void CheckMainThread(const char* operation) {
  if (IsMainThread()) return;
  // For "Application.MenuBar" the message reads "Application.MenuBar can only be used on the main
  // thread".
  throw ThreadAccessingUIException(std::string(operation) + " can only be used on the main thread");
}
