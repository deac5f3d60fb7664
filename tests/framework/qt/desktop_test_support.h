// What the desktop layer's tests share: letting the event loop run until a condition holds, a
// record of reported exceptions, and a window class whose construction runs what a test gives
// it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/controls/window.h"
#include "framework/core/exceptions.h"
#include "framework/runtime/runtime.h"
#include "framework/seams/testing.h"
#include "support/qt/run_events.h"
#include "support/reported_exceptions.h"

namespace desktop_test {

using ::ReportedExceptions;

// Runs the event loop; `whileRunning` is called once it runs and is to quit it. A guard ends
// a loop that does not quit, so that the test fails instead of hanging. False on the guard.
inline bool RunLoop(const std::function<void()>& whileRunning) {
  bool timed_out = false;
  QTimer::singleShot(0, whileRunning);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timed_out = true;
    QCoreApplication::exit(1);
  });
  guard.start(30000);
  RuntimeRun();
  return !timed_out;
}
using ::RunEventsUntil;

// A window whose Layout and CreateControls run what the test sets, and which notes the order
// of its construction events.
class TestWindow : public Window {
 public:
  static const ClassInfo& StaticClass() {
    static const ClassInfo info("TestWindow", &Window::StaticClass());
    return info;
  }
  const ClassInfo& Class() const override { return StaticClass(); }

  std::function<void(TestWindow&)> onLayout;
  std::function<void(TestWindow&)> onCreateControls;
  std::vector<std::string> events;

  // New<T> made public, for the tests that build controls themselves.
  template <class T>
  std::shared_ptr<T> Make() {
    return New<T>();
  }

 protected:
  void Layout() override {
    events.push_back("Layout");
    if (onLayout) onLayout(*this);
  }
  void CreateControls() override {
    events.push_back("CreateControls");
    if (onCreateControls) onCreateControls(*this);
  }
};

// Makes a control of class T for `window`, builds it, registers it under `name` and returns it.
template <class T>
std::shared_ptr<T> AddBuilt(TestWindow& window, const std::string& name) {
  std::shared_ptr<T> control = window.Make<T>();
  control->Constructor();
  control->SetName(name);
  window.AddControl(name, control);
  return control;
}

// Every test leaves no window, no seam and no application object behind.
class DesktopTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseFrameworkState();
    testing_seams::ResetSeams();
  }

  // A built window of 400 by 300 whose controls CreateControls makes.
  std::shared_ptr<TestWindow> BuildWindow(std::function<void(TestWindow&)> createControls = {}) {
    auto window = std::make_shared<TestWindow>();
    window->onLayout = [](TestWindow& w) {
      w.SetTitle("Test");
      w.SetWidth(400);
      w.SetHeight(300);
    };
    window->onCreateControls = std::move(createControls);
    window->Constructor();
    return window;
  }
};

}  // namespace desktop_test
