// The run from the entry point to the exit status: what exists once start-up is over, what is
// gone at the end, and what a failure during start-up does. (Each test runs in a process of its
// own under ctest, so the class registry starts empty; run in one process, the program's
// classes have been registered in the same order by the other tests.)
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "framework/controls/window.h"
#include "framework/files/file_type.h"
#include "framework/runtime/application.h"
#include "framework/runtime/platform_classes.h"
#include "ui/window_fixture.h"

namespace {

std::vector<std::string> Names(const std::vector<const ClassInfo*>& classes) {
  std::vector<std::string> names;
  for (const ClassInfo* info : classes) names.push_back(info->Name());
  return names;
}

size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Runs the whole program; `whileRunning` is called once the event loop has started, then the
// application quits.
int RunProgramAndQuit(const std::function<void()>& whileRunning) {
  QTimer::singleShot(0, [&] {
    whileRunning();
    QuitApplication();
  });
  char name[] = "pressling";
  char extra[] = "--ignored-argument";
  char* argv[] = {name, extra, nullptr};
  return RunProgram(2, argv);
}

}  // namespace

TEST(Startup, BuildsOneAppOneMenuBarAndOneWindowThenReleasesThemInOrder) {
  ReportedExceptions reported;
  const size_t earlier_log_entries = FileTypeRegistryLog().size();
  bool checked = false;
  const int status = RunProgramAndQuit([&] {
    checked = true;
    std::shared_ptr<Application> app = AppObject();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Class().Name(), "App");
    ASSERT_TRUE(app->MenuBar());
    EXPECT_EQ(app->MenuBar(), MainMenuBar()) << "the application holds the shared bar";

    std::vector<std::shared_ptr<Window>> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->Class().Name(), "Window1.Window1");
    EXPECT_EQ(windows[0], GetImplicitWindow("Window1.Window1"));
    EXPECT_EQ(windows[0]->MenuBar(), app->MenuBar()) << "the window takes the same bar";
    EXPECT_TRUE(windows[0]->Visible());

    std::vector<RegisteredFileType> types = RegisteredFileTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, "JavaScript Files");
    EXPECT_EQ(types[1].name, "CSS Files");
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(reported.Count(), 0u);

  // Classes: the platform's first, then the program's, each base before its subclasses.
  const std::vector<std::string> names = Names(RegisteredClasses());
  const std::vector<std::string> program = {
      "App",         "Window1.Window1", "Minifier", "Window1.Minifier1", "Window1.Timer1",
      "MainMenuBar", "sckMinify"};
  for (size_t i = 1; i < program.size(); ++i) {
    EXPECT_LT(IndexOf(names, program[i - 1]), IndexOf(names, program[i]))
        << program[i - 1] << " before " << program[i];
  }
  EXPECT_LT(IndexOf(names, "HTTPSocket"), IndexOf(names, "App"));
  EXPECT_LT(IndexOf(names, "Window"), IndexOf(names, "App"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "Minifier"), 1) << "registered once";

  // Shutdown let go of everything, the JavaScript type before the CSS type.
  EXPECT_TRUE(OpenWindows().empty());
  EXPECT_FALSE(AppObject());
  EXPECT_TRUE(RegisteredFileTypes().empty());
  const std::vector<std::string> whole_log = FileTypeRegistryLog();
  const std::vector<std::string> log(whole_log.begin() + earlier_log_entries, whole_log.end());
  const std::vector<std::string> expected = {"register JavaScript Files", "register CSS Files",
                                             "deregister JavaScript Files", "deregister CSS Files"};
  EXPECT_EQ(log, expected);
  testing_seams::ResetSeams();
}

TEST(Startup, AFailureInEarlyStartupIsReportedAndTheRunShutsDownWithoutAnEventLoop) {
  ReportedExceptions reported;
  RegisterPlatformClasses();
  RegisterProgramClasses();
  // Off the main thread, building the menu bar inside the application object's set-up is
  // refused, after the file types exist.
  std::thread starter([] { Main(); });
  starter.join();
  ASSERT_EQ(reported.Count(), 1u);
  EXPECT_NE(reported.Describe(0).find("ThreadAccessingUIException"), std::string::npos)
      << reported.Describe(0);
  EXPECT_TRUE(OpenWindows().empty()) << "no window was built";
  EXPECT_EQ(RegisteredFileTypes().size(), 2u);

  ReleaseModuleState();
  EXPECT_TRUE(RegisteredFileTypes().empty()) << "what start-up made is released as usual";
  EXPECT_NE(RuntimeShutdown(), 0) << "a run that failed to start does not exit cleanly";
  testing_seams::ResetSeams();
}

TEST(Startup, TheWindowAccessorReturnsTheOpenWindowInsteadOfMakingASecond) {
  RegisterPlatformClasses();
  RegisterProgramClasses();
  InitFileTypes();
  std::shared_ptr<class Window1> first = Window1();
  std::shared_ptr<class Window1> again = Window1();
  EXPECT_EQ(first, again);
  EXPECT_EQ(OpenWindows().size(), 1u);
  first->Close();
  ReleaseModuleState();
}
