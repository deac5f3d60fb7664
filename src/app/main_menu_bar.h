// The tool's one menu bar: File (Quit) and Edit (Undo, Cut, Copy, Paste, Delete, Select All).
// One shared instance serves as the application's and the main window's menu bar.
#pragma once

#include <memory>

#include "framework/controls/menu_bar.h"

class MainMenuBar : public Subclass<MainMenuBar, MenuBar> {
 public:
  static const ClassInfo& StaticClass();

  void Untitled0();  // builds the File menu
  void Untitled1();  // builds the Edit menu
  void Constructor();
};

// The shared instance, built on the first call (main thread only).
std::shared_ptr<class MainMenuBar> MainMenuBar();
// Shutdown: empties the shared reference, then lets go of the bar.
void ReleaseMainMenuBar();
