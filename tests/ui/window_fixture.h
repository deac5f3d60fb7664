// What the program's window tests share: the program's classes and file types set up as at
// start-up, one main window, the test seams, and a way to let the event loop run until a
// condition holds.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ft_css.h"
#include "app/ft_javascript.h"
#include "app/main_menu_bar.h"
#include "app/startup.h"
#include "engine/minifier.h"
#include "framework/exceptions.h"
#include "framework/runtime.h"
#include "framework/testing.h"
#include "ui/window1.h"

// Lets the event loop run until `done` holds; false when `timeout` passed first.
inline bool RunEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  QDeadlineTimer deadline(timeout.count());
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// Records every exception that reaches the unhandled-exception report.
class ReportedExceptions {
 public:
  ReportedExceptions() {
    testing_seams::SetExceptionReporter([this](std::exception_ptr e) {
      std::lock_guard<std::mutex> lock(mutex_);
      reported_.push_back(e);
    });
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reported_.size();
  }
  // The class name and message of report `i` ("IOException: cannot open ...").
  std::string Describe(size_t i) const {
    std::exception_ptr e;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      e = reported_.at(i);
    }
    try {
      std::rethrow_exception(e);
    } catch (const RuntimeException& r) {
      return std::string(r.ClassName()) + ": " + r.what();
    } catch (const std::exception& other) {
      return std::string("std::exception: ") + other.what();
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::exception_ptr> reported_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlatformClasses();
    RegisterProgramClasses();
    InitFileTypes();
    window = Window1();
    ASSERT_TRUE(window);
  }

  void TearDown() override {
    if (window) {
      if (auto worker = window->Minifier1()) worker->Kill();
      window->Close();
      window.reset();
    }
    ReleaseFrameworkState();
    ReleaseMainMenuBar();
    ftJavaScript::Release();
    ftCSS::Release();
    testing_seams::ResetSeams();
  }

  std::shared_ptr<class Window1> window;
};
