// The application object: one per run, registered with the runtime, holding the menu bar.
#pragma once

#include <memory>

#include "framework/core/object.h"

class MenuBar;

class Application : public Subclass<Application, Object> {
 public:
  static const ClassInfo& StaticClass();

  std::shared_ptr<::MenuBar> MenuBar() const;
  void SetMenuBar(std::shared_ptr<::MenuBar> bar);  // main thread only

 private:
  std::shared_ptr<::MenuBar> menu_bar_;
};
