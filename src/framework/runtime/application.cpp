/*
 * Holds the menu bar as a shared reference. Both accessors throw off the main thread, which is why
 * menu_bar_ has no lock of its own.
 */
#include "framework/runtime/application.h"

#include "framework/controls/menu_bar.h"
#include "framework/runtime/runtime.h"

const ClassInfo& Application::StaticClass() {
  static const ClassInfo info("Application", &Object::StaticClass());
  return info;
}

std::shared_ptr<MenuBar> Application::MenuBar() const {
  CheckMainThread("Application.MenuBar");
  return menu_bar_;
}

void Application::SetMenuBar(std::shared_ptr<::MenuBar> bar) {
  CheckMainThread("Application.MenuBar");
  menu_bar_ = std::move(bar);
}
