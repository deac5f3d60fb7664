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
#include "framework/core/exceptions.h"
#include "framework/runtime/platform_classes.h"
#include "framework/runtime/runtime.h"
#include "framework/seams/testing.h"
#include "support/qt/run_events.h"
#include "support/reported_exceptions.h"
#include "ui/window1.h"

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
