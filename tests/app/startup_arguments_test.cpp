// A start given the toolkit's own command-line options, in a process of its own, so that the
// runtime makes the QApplication as it does for the real program. None of the options changes
// anything: the toolkit is given only the program's name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "framework/qt/runtime/native.h"
#include "framework/runtime/platform_classes.h"
#include "framework/runtime/runtime.h"
#include "support/qt/run_events.h"
#include "ui/window1.h"

TEST(StartupArguments, TheToolkitsOwnOptionsChangeNothing) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::vector<std::string> arguments = {"pressling",   "-reverse",         "-qwindowtitle",
                                        "Other title", "-qwindowgeometry", "300x200+5+5",
                                        "-style",      "windows",          "--no-such-option"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Main's steps, with a look at the window once the event loop runs.
  RuntimeInit(static_cast<int>(arguments.size()), argv.data());
  RegisterPlatformClasses();
  RegisterProgramClasses();
  EarlyStartup();
  RunFrameworkInitialization(&LateStartup);
  bool looked = false;
  QTimer::singleShot(0, [&] {
    looked = true;
    EXPECT_EQ(QCoreApplication::arguments().join(' ').toStdString(), "pressling");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << "-reverse";
    EXPECT_NE(QApplication::style()->name().toStdString(), "windows") << "-style";
    std::shared_ptr<class Window1> window = Window1();
    QWidget* top = NativeWindow(*window);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(RunEventsUntil([top] { return top->isVisible(); }));
    EXPECT_EQ(top->windowTitle().toStdString(), "Pressling") << "-qwindowtitle";
    EXPECT_EQ(top->layoutDirection(), Qt::LeftToRight) << "-reverse";
    EXPECT_EQ(NativeContent(*window)->size(), QSize(600, 428)) << "-qwindowgeometry";
    EXPECT_EQ(window->Width(), 600);
    EXPECT_EQ(window->Height(), 428);
    QuitApplication();
  });
  RuntimeRun();
  EXPECT_TRUE(looked);
  ReleaseModuleState();
  EXPECT_EQ(RuntimeShutdown(), 0);
}
