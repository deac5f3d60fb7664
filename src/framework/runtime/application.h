// The application object: one per run, registered with the runtime, holding the menu bar.
#pragma once

#include <memory>

#include "framework/core/object.h"

class MenuBar;

class Application : public Object {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  std::shared_ptr<::MenuBar> MenuBar() const;
  void SetMenuBar(std::shared_ptr<::MenuBar> bar);  // main thread only

 private:
  std::shared_ptr<::MenuBar> menu_bar_;
};
