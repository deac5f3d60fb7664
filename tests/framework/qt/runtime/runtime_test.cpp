// The runtime's toolkit half: start-up and shutdown around an existing QApplication, the late
// start-up call, the event loop and quitting it, the exit status, and the default report of an
// unhandled exception.
#include "framework/runtime/runtime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <string>
#include <thread>

#include "framework/qt/desktop_test_support.h"
#include "framework/runtime/application.h"

namespace {

using desktop_test::DesktopTest;
using desktop_test::ReportedExceptions;
using desktop_test::RunEventsUntil;
using desktop_test::RunLoop;

using Runtime = DesktopTest;

// CountLateStartup takes no arguments and returns nothing, so its results go into these globals.
// They outlive a single test, so the test sets the count back to 0 before it starts.
int late_calls = 0;
bool late_on_main_thread = false;
void CountLateStartup() {
  ++late_calls;
  late_on_main_thread = IsMainThread();
}
void FailingLateStartup() { throw NilObjectException("no window"); }

}  // namespace

TEST_F(Runtime, InitKeepsTheRunningApplicationAndShutdownLeavesIt) {
  QCoreApplication* running = QCoreApplication::instance();
  char name[] = "pressling";
  char* argv[] = {name, nullptr};
  RuntimeInit(1, argv);
  EXPECT_EQ(QCoreApplication::instance(), running);
  EXPECT_TRUE(IsMainThread());
  RuntimeShutdown();
  EXPECT_EQ(QCoreApplication::instance(), running) << "it was not the runtime's to delete";
}

TEST_F(Runtime, LateStartupIsCalledOnceOnTheMainThreadAndItsExceptionsPassOn) {
  late_calls = 0;
  RunFrameworkInitialization(&CountLateStartup);
  EXPECT_EQ(late_calls, 1);
  EXPECT_TRUE(late_on_main_thread);
  // The exception comes out of RunFrameworkInitialization itself, so the caller can catch it by
  // its own class.
  EXPECT_THROW(RunFrameworkInitialization(&FailingLateStartup), NilObjectException);
}

TEST_F(Runtime, AStartUpFailureMakesTheExitStatusNonZero) {
  // Collects the reports while it is in scope. The default report is a modal box, which would wait
  // here for an answer.
  ReportedExceptions reported;
  RuntimeShutdown();  // a fresh run
  auto app = std::make_shared<Application>();
  RuntimeRegisterAppObject(app);
  // Reported before any loop has run, which is what makes the status 1. The next test reports from
  // inside the loop and gets 0.
  UnhandledException(std::make_exception_ptr(RuntimeException("no menu bar")));
  ASSERT_EQ(reported.Count(), 1u);
  // The local `app` still owns the object, so a null AppObject() shows that the runtime dropped
  // its own reference, not that the object died.
  ReleaseFrameworkState();
  EXPECT_EQ(AppObject(), nullptr) << "released with the platform's state";
  EXPECT_EQ(RuntimeShutdown(), 1);
  EXPECT_EQ(RuntimeShutdown(), 0) << "the next run starts clean";
}

TEST_F(Runtime, AnExceptionReportedWhileTheLoopRunsKeepsTheExitStatusZero) {
  ReportedExceptions reported;
  RuntimeShutdown();
  ASSERT_TRUE(RunLoop([] {
    // CallProgramCode turns the throw into a report and returns, so control still reaches
    // QuitApplication and the loop can end.
    CallProgramCode([] { throw IOException("cannot read", 5); });
    QuitApplication();
  }));
  EXPECT_EQ(reported.Count(), 1u);
  EXPECT_EQ(RuntimeShutdown(), 0);
}

TEST_F(Runtime, AQuitBeforeTheLoopEndsTheLoopAtOnce) {
  RuntimeShutdown();
  QuitApplication();
  bool ran = false;
  // A timer of 0 ms fires as soon as events are processed, so `ran` tells whether the loop turned
  // at all.
  QTimer::singleShot(0, [&] { ran = true; });
  RuntimeRun();  // returns without running: the quit came first
  EXPECT_FALSE(ran);
  // The timer is still pending and holds `ran` by reference, so it has to fire before this scope
  // ends.
  EXPECT_TRUE(RunEventsUntil([&] { return ran; })) << "events still flow afterwards";
  EXPECT_EQ(RuntimeShutdown(), 0);
}

TEST_F(Runtime, AQuitFromAnotherThreadEndsTheLoop) {
  RuntimeShutdown();
  ASSERT_TRUE(RunLoop([] {
    std::thread quitter([] { QuitApplication(); });
    // The join blocks the main thread inside the loop, so QuitApplication must return on the
    // worker without waiting for the main thread; otherwise both would hang.
    quitter.join();
  }));
  RuntimeShutdown();
}

TEST_F(Runtime, TheDefaultReportIsAMessageBoxNamingTheClassAndMessage) {
  QString shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // Before the box is up there is no active modal widget, the cast gives null, and the next tick
    // 5 ms later tries again.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->informativeText();
      box->done(QMessageBox::Ok);
    }
  });
  // Started before the report, because on the main thread UnhandledException returns only after
  // the box is closed. The timer fires in the box's own event loop and is what closes it.
  closer.start(5);
  UnhandledException(std::make_exception_ptr(IOException("cannot open \"a.js\"", 2)));
  EXPECT_EQ(shown, "IOException: cannot open \"a.js\"");

  // From a worker thread the box is posted to the main thread; the worker goes on at once.
  shown.clear();
  std::thread worker(
      [] { UnhandledException(std::make_exception_ptr(NilObjectException("Result is nil"))); });
  worker.join();
  // The main thread has processed no events since the post, so the box cannot have appeared yet;
  // RunEventsUntil below lets it open and lets the timer close it.
  EXPECT_TRUE(shown.isEmpty());
  ASSERT_TRUE(RunEventsUntil([&] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, "NilObjectException: Result is nil");
  RuntimeShutdown();
}
