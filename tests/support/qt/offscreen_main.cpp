// The main of the Qt-backed test binaries: one QApplication on the offscreen platform for the
// whole run, with the runtime brought up on this thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "framework/runtime/runtime.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  RuntimeInit(argc, argv);
  return RUN_ALL_TESTS();
}
