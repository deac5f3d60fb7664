// The toolkit half of the runtime: the QApplication, the event loop, the default report of
// unhandled exceptions and the release of the platform's state.
#include "framework/runtime/runtime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <string>

#include "framework/controls/window.h"
#include "framework/core/exceptions.h"
#include "framework/qt/runtime/delete_later.h"
#include "framework/runtime/open_windows.h"
#include "framework/runtime/runtime_internal.h"
#include "framework/thread/thread.h"

namespace {

// The QApplication that RuntimeInit made, if it made one; main thread only.
std::unique_ptr<QApplication> owned_application;
// The command line the QApplication is given: the program's name alone, so that the toolkit's
// own options (-reverse, -qwindowtitle, -style…) change nothing. QApplication keeps references
// to its argc and argv for its whole life. Main thread only.
std::string application_name;
int application_argc = 0;
char* application_argv[] = {nullptr, nullptr};

// Set by QuitApplication while no event loop runs, so that the next RuntimeRun returns at
// once. Written and read on the main thread, and by QuitApplication from any thread.
std::atomic<bool> quit_requested{false};

void ShowReportBox(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  QStringLiteral("An exception was not handled."), QMessageBox::Ok);
  box.setInformativeText(text);
  box.exec();
}

// The default report: a modal message box on the main thread; from another thread the box is
// posted to the main thread and the caller goes on.
void ReportInMessageBox(std::exception_ptr exception) {
  const QString text = QString::fromStdString(DescribeException(exception));
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) {
    std::fprintf(stderr, "Unhandled %s\n", text.toLocal8Bit().constData());
    return;
  }
  if (IsMainThread()) {
    ShowReportBox(text);
    return;
  }
  QMetaObject::invokeMethod(
      application, [text] { ShowReportBox(text); }, Qt::QueuedConnection);
}

QApplication& TheApplication(const char* operation) {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (application == nullptr) {
    throw RuntimeException(std::string(operation) +
                           ": the desktop toolkit is not up (RuntimeInit has not run)");
  }
  return *application;
}

}  // namespace

void RuntimeInit(int argc, char** argv) {
  runtime_internal::RecordMainThread();
  if (QCoreApplication::instance() == nullptr) {
    application_name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "pressling";
    application_argv[0] = application_name.data();
    application_argc = 1;
    owned_application = std::make_unique<QApplication>(application_argc, application_argv);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    throw RuntimeException("RuntimeInit: the running Qt application has no widgets");
  }
  runtime_internal::SetDefaultReport(&ReportInMessageBox);
}

int RuntimeShutdown() {
  const int status = runtime_internal::FailedBeforeEventLoop() ? 1 : 0;
  DeliverDeferredDeletes();
  owned_application.reset();
  runtime_internal::ResetRunState();
  quit_requested = false;
  return status;
}

void RunFrameworkInitialization(void (*lateStartup)()) {
  CheckMainThread("RunFrameworkInitialization");
  QApplication& application = TheApplication("RunFrameworkInitialization");
  application.setQuitOnLastWindowClosed(true);
  if (lateStartup != nullptr) lateStartup();
}

void RuntimeRun() {
  CheckMainThread("RuntimeRun");
  QApplication& application = TheApplication("RuntimeRun");
  runtime_internal::MarkEventLoopStarted();
  if (quit_requested.exchange(false)) return;
  application.exec();
}

void QuitApplication() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  if (!IsMainThread()) {
    QMetaObject::invokeMethod(
        application, [] { QuitApplication(); }, Qt::QueuedConnection);
    return;
  }
  // exit() ends every event loop that runs (a modal box's too); with none running yet, the
  // request is kept for the next RuntimeRun.
  if (QThread::currentThread()->loopLevel() == 0) {
    quit_requested = true;
    return;
  }
  QCoreApplication::exit(0);
}

std::shared_ptr<Window> GetImplicitWindow(std::string_view className) {
  const std::vector<std::shared_ptr<Window>> windows = open_windows::All();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->Class().Name() == className) return *it;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Window>> OpenWindows() { return open_windows::All(); }

void ReleaseFrameworkState() {
  Thread::KillAndJoinAll();
  std::vector<std::shared_ptr<Window>> windows = open_windows::All();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Close();
  windows.clear();
  // The application object goes; a start-up failure stays on record for RuntimeShutdown.
  RuntimeRegisterAppObject(nullptr);
  DeliverDeferredDeletes();
}
